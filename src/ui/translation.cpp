/*
 * Applies a language file's section to an open window, changing captions, hints, headings, list
 * entries and accessible names of its controls. TranslateForm picks the current language's file
 * and passes each key of the window's section to TranslateEntry. TranslateEntry finds the window
 * by name, handles the three main-menu keys, splits the key at its first dot into a component name
 * and a property, finds the component among the window's descendants without regard to case, and
 * dispatches through kClassRules by exact class. RegisterForm and FindFormByName share a registry
 * of guarded window pointers, so a later window of the same name wins.
 */
#include "ui/translation.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "core/languages/languages.h"
#include "core/text/messages.h"
#include "core/text/text_helpers.h"
#include "ui/tagwacht.h"
#include "ui/widgets/caption_panel.h"
#include "ui/widgets/file_dialog_filter.h"
#include "ui/widgets/image_label.h"
#include "ui/widgets/radio_group.h"
#include "ui/widgets/status_panels.h"

namespace tw {

namespace {

// Text number passed to GetText for the message about a component the window lacks.
constexpr int kUnknownComponentText = 51;

// Created on first use; each QPointer turns null when its window is destroyed, and RegisterForm
// prunes such entries.
std::vector<QPointer<QWidget>>& Registry() {
    static std::vector<QPointer<QWidget>> forms;
    return forms;
}

// Blanks and control characters at both ends go, as the language files were always read.
std::string Trim(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    // For example, "  bDo \r" becomes "bDo"; a text made only of blanks becomes empty.
    return std::string(text.substr(begin, end - begin));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr clamps to the text, so a text shorter than the prefix compares unequal; an empty
    // prefix matches any text.
    return text.substr(0, prefix.size()) == prefix;
}

// The decimal number between "[" and "]" of a property such as "column[3]"; nothing when the
// brackets or the number are missing or malformed.
std::optional<int> PropertyIndex(std::string_view property) {
    const size_t open = property.find('[');
    if (open == std::string_view::npos) return std::nullopt;
    // The closing bracket is searched after the opening one, so "]x[" yields nothing.
    const size_t close = property.find(']', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view digits = property.substr(open + 1, close - open - 1);
    int index = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // For example, "column[3]" gives 3; "column[]", "column[3a]" and "column[-1]" give nothing, as
    // does a number too large for int, which from_chars reports as an error.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || index < 0)
        return std::nullopt;
    return index;
}

// An index applies only to an element that exists.
std::optional<int> IndexBelow(std::string_view property, int count) {
    std::optional<int> index = PropertyIndex(property);
    // With a count of zero or below, no index passes.
    if (!index || *index >= count) return std::nullopt;
    return index;
}

void ApplyCaptionAndHint(QObject* component, const std::string& property, const QString& value) {
    // kClassRules sends only QPushButton, QLabel and QCheckBox here; any property other than
    // caption or hint is ignored.
    auto* widget = static_cast<QWidget*>(component);
    if (property == "caption") {
        // Buttons, labels and check boxes share no base with setText, so ask each.
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(value);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(value);
    } else if (property == "hint") {
        widget->setToolTip(value);
    }
}

void ApplyAction(QObject* component, const std::string& property, const QString& value) {
    auto* action = static_cast<QAction*>(component);
    if (property == "caption") {
        action->setText(value);
    } else if (property == "hint") {
        action->setToolTip(value);
        // A menu item's hint is also shown in the status bar while it is highlighted.
        action->setStatusTip(value);
    }
}

void ApplyGroupBox(QObject* component, const std::string& property, const QString& value) {
    if (property == "caption") static_cast<QGroupBox*>(component)->setTitle(value);
}

void ApplyPanel(QObject* component, const std::string& property, const QString& value) {
    if (property == "caption") static_cast<TCaptionPanel*>(component)->SetCaption(value);
}

void ApplyRadioButton(QObject* component, const std::string& property, const QString& value) {
    if (property == "caption") static_cast<QRadioButton*>(component)->setText(value);
}

// A tab page is a plain widget that a QTabWidget holds in its page stack.
void ApplyTabPage(QObject* component, const std::string& property, const QString& value) {
    if (property != "caption") return;
    auto* page = static_cast<QWidget*>(component);
    // Any plain QWidget is routed here by its exact class; the page's parent is the tab widget's
    // page stack, whose parent is the tab widget. A widget not held by a QTabWidget gets index -1
    // and is left alone.
    QWidget* stack = page->parentWidget();
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    const int index = tabs ? tabs->indexOf(page) : -1;
    if (index >= 0) tabs->setTabText(index, value);
}

void ApplyImage(QObject* component, const std::string& property, const QString& value) {
    if (property == "hint") static_cast<QWidget*>(component)->setToolTip(value);
}

// Column 0 of a list is a spacer, so column[N] names the heading of column N+1.
void ApplyListView(QObject* component, const std::string& property, const QString& value) {
    if (!StartsWith(property, "column")) return;
    QAbstractItemModel* model = static_cast<QAbstractItemView*>(component)->model();
    if (!model) return;
    // Excluding the spacer column: with 4 columns, column[2] sets heading 3 and column[3] is
    // ignored.
    std::optional<int> index = IndexBelow(property, model->columnCount() - 1);
    if (index) model->setHeaderData(*index + 1, Qt::Horizontal, value, Qt::DisplayRole);
}

void ApplyStatusBar(QObject* component, const std::string& property, const QString& value) {
    if (!StartsWith(property, "panels")) return;
    auto* status = static_cast<TStatusPanels*>(component);
    // An index at or above PanelCount, or a malformed one, is ignored.
    if (std::optional<int> index = IndexBelow(property, status->PanelCount()))
        status->SetPanelText(*index, value);
}

void ApplyRadioGroup(QObject* component, const std::string& property, const QString& value) {
    auto* group = static_cast<TRadioGroup*>(component);
    if (property == "caption") {
        group->setTitle(value);
    } else if (StartsWith(property, "items")) {
        if (std::optional<int> index = IndexBelow(property, group->ItemCount()))
            group->SetItemText(*index, value);
    }
}

void ApplyComboBox(QObject* component, const std::string& property, const QString& value) {
    auto* combo = static_cast<QComboBox*>(component);
    if (StartsWith(property, "text")) {
        // A list-only combo box has no free text: the matching entry is chosen, if there is one;
        // any other text is what it shows while nothing is chosen.
        if (combo->isEditable())
            combo->setEditText(value);
        else if (combo->findText(value) >= 0)
            combo->setCurrentText(value);
        else
            combo->setPlaceholderText(value);
    } else if (StartsWith(property, "items")) {
        // Only existing entries are renamed; none are added.
        if (std::optional<int> index = IndexBelow(property, combo->count()))
            combo->setItemText(*index, value);
    }
}

void ApplyMemo(QObject* component, const std::string& property, const QString& value) {
    if (property == "caption") static_cast<QPlainTextEdit*>(component)->setPlainText(value);
}

void ApplyFileDialog(QObject* component, const std::string& property, const QString& value) {
    if (property == "filter") static_cast<TFileDialogFilter*>(component)->SetFilter(value);
}

// Pairs a class's meta-object with the function that applies a property to an object of exactly
// that class.
struct TClassRule {
    const QMetaObject* Class;
    void (*Apply)(QObject* component, const std::string& property, const QString& value);
};

// The window classes that take translations, matched by their exact class.
const TClassRule kClassRules[] = {
    {&QPushButton::staticMetaObject, ApplyCaptionAndHint},    // button
    {&QLabel::staticMetaObject, ApplyCaptionAndHint},         // label
    {&QCheckBox::staticMetaObject, ApplyCaptionAndHint},      // check box
    {&QAction::staticMetaObject, ApplyAction},                // menu item, action
    {&QGroupBox::staticMetaObject, ApplyGroupBox},            // group box
    {&TCaptionPanel::staticMetaObject, ApplyPanel},           // panel
    {&QRadioButton::staticMetaObject, ApplyRadioButton},      // radio button
    {&QWidget::staticMetaObject, ApplyTabPage},               // tab sheet
    {&TImageLabel::staticMetaObject, ApplyImage},             // image
    {&QTreeWidget::staticMetaObject, ApplyListView},          // list view
    {&QTreeView::staticMetaObject, ApplyListView},            // list view over a model
    {&QTableView::staticMetaObject, ApplyListView},           // list view over a model
    {&TStatusPanels::staticMetaObject, ApplyStatusBar},       // status bar
    {&TRadioGroup::staticMetaObject, ApplyRadioGroup},        // radio group
    {&QComboBox::staticMetaObject, ApplyComboBox},            // combo box
    {&QPlainTextEdit::staticMetaObject, ApplyMemo},           // memo
    {&TFileDialogFilter::staticMetaObject, ApplyFileDialog},  // open and save dialogs
};

void ApplyProperty(QObject* component, const std::string& property, const QString& value) {
    // What a screen reader calls a control that shows no caption of its own.
    if (property == "accessiblename") {
        // Handled before the class rules, so any widget takes an accessible name whatever its
        // class; a non-widget such as a QAction ignores it.
        if (auto* widget = qobject_cast<QWidget*>(component)) widget->setAccessibleName(value);
        return;
    }
    for (const TClassRule& rule : kClassRules) {
        // Meta-object pointers are compared, so a subclass does not match its base's rule; the
        // first matching rule in table order is used.
        if (component->metaObject() == rule.Class) {
            rule.Apply(component, property, value);
            return;
        }
    }
}

// The first descendant of the window whose name equals the lower-case name; Qt's names are
// compared with regard to case, the language files' without.
QObject* FindComponent(QWidget* form, const std::string& lower_name) {
    // Many objects have no name; without this check an empty name would match the first unnamed
    // descendant.
    if (lower_name.empty()) return nullptr;
    // Searches all descendants, not only direct children, and returns the first match in
    // findChildren's order.
    for (QObject* child : form->findChildren<QObject*>()) {
        if (LowerAscii(child->objectName().toStdString()) == lower_name) return child;
    }
    return nullptr;
}

void SetMainMenuCaption(int index, const QString& value) {
    QWidget* main = FindFormByName(QStringLiteral("fMain"));
    if (!main) return;
    QMenuBar* bar = nullptr;
    // The QMainWindow's own menu bar is preferred; otherwise any menu-bar descendant of the window
    // is used.
    if (auto* main_window = qobject_cast<QMainWindow*>(main))
        bar = qobject_cast<QMenuBar*>(main_window->menuWidget());
    if (!bar) bar = main->findChild<QMenuBar*>();
    if (!bar) return;
    const QList<QAction*> entries = bar->actions();
    // Indexes beyond the menu bar's entries are ignored.
    if (index < entries.size()) entries[index]->setText(value);
}

}  // namespace

void TranslateForm(const std::string& form_name) {
    TTagwacht* app = App();
    // Without an application object or before its languages are loaded, nothing happens.
    if (app && app->Session.Languages) TranslateForm(*app->Session.Languages, form_name);
}

void TranslateForm(const TTWLanguages& languages, const std::string& form_name) {
    const int index = languages.IndexOfLanguage(languages.Current);
    // A current language that is not in the list gives -1 and nothing is applied.
    if (index < 0) return;
    const TIniStore* file = languages.Languages[static_cast<size_t>(index)].IniFile.get();
    if (!file) return;
    // Comment keys are skipped here; TranslateEntry checks them again for direct callers.
    for (const std::string& key : file->ReadSection(form_name)) {
        if (StartsWith(key, "#")) continue;
        TranslateEntry(form_name, key, file->ReadString(form_name, key, ""));
    }
}

void TranslateEntry(const std::string& form_name, const std::string& key, const std::string& value) {
    // The first nine characters are compared lower-cased, so "Protected_Text" and "protectedX" are
    // both skipped.
    if (StartsWith(key, "#") || LowerAscii(std::string_view(key).substr(0, 9)) == "protected") return;
    const QString text = QString::fromStdString(ReplaceAll(value, "&nbsp;", " "));
    // The window is looked up for every key; if it is not open the key is dropped without a
    // message.
    QWidget* form = FindFormByName(QString::fromStdString(form_name));
    if (!form) return;

    static const char* const kMainMenuKeys[] = {"MainMenu_Programm", "MainMenu_Eintrag", "MainMenu_Hilfe"};
    // These keys are compared with regard to case, before lower-casing, and their position gives
    // the menu-bar entry: "MainMenu_Eintrag" sets entry 1.
    for (int i = 0; i < 3; ++i) {
        if (key == kMainMenuKeys[i]) {
            SetMainMenuCaption(i, text);
            return;
        }
    }

    // For example, "  bDo.Caption " becomes "bdo.caption": component "bdo", property "caption".
    const std::string lower = Trim(LowerAscii(key));
    const size_t dot = lower.find('.');
    QObject* component = nullptr;
    std::string property;
    if (dot != std::string::npos) {
        component = FindComponent(form, Trim(std::string_view(lower).substr(0, dot)));
        property = Trim(std::string_view(lower).substr(dot + 1));
    }
    // Reached when the key has no dot or the part before it names nothing; the whole key is then
    // taken as a component name, so "lName" or an object named "a.b" gets a caption.
    if (!component) {
        // A key without a property names the component's caption.
        component = FindComponent(form, lower);
        property = "caption";
    }
    if (!component) {
        // One box is shown for each key whose component is missing, naming the lower-cased key.
        Messages().MsgBox(Format(GetText(kUnknownComponentText), {TFormatArg{lower}}), TMsgButtons::Ok,
                          TMsgIcon::Information);
        return;
    }
    ApplyProperty(component, property, text);
}

void RegisterForm(QWidget* form) {
    std::vector<QPointer<QWidget>>& forms = Registry();
    // Destroyed windows are pruned first, so a null entry never blocks or shadows a match; a
    // window registered twice keeps its first place, and a null form is not added.
    std::erase_if(forms, [](const QPointer<QWidget>& known) { return known.isNull(); });
    for (const QPointer<QWidget>& known : forms)
        if (known == form) return;
    if (form) forms.emplace_back(form);
}

QWidget* FindFormByName(const QString& name) {
    const auto matches = [&name](const QWidget* form) {
        return form->isWindow() && form->objectName().compare(name, Qt::CaseInsensitive) == 0;
    };
    const std::vector<QPointer<QWidget>>& forms = Registry();
    // Searched from the end so the window registered last wins among those sharing a name.
    for (auto it = forms.rbegin(); it != forms.rend(); ++it)
        if (*it && matches(*it)) return *it;
    QWidget* found = nullptr;
    for (QWidget* form : QApplication::topLevelWidgets())
        if (matches(form)) found = form;
    return found;
}

}  // namespace tw
