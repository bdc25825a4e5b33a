/*
 * Builds the named controls and window frames the program's windows share: labels, caption panels
 * used as bands, dialog headers, stacked bands, caption-and-value grids and the reminder-mail
 * field grid. Each control gets an object name through Named so that translation can find it.
 * SetUpFormWindow marks a window with a dynamic property and, on its first call, installs an
 * accessibility factory that presents marked windows which are not dialogs as dialogs. The
 * builders return layouts or widgets that the caller places; they keep no state between calls.
 */
#include "ui/widgets/form_parts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QIcon>

#include "ui/widgets/caption_panel.h"
#include "ui/widgets/image_label.h"

namespace tw {

namespace {

// Dynamic property set by SetUpFormWindow and read by the accessibility factory to recognise
// program windows.
constexpr const char* kFormWindow = "tw_form_window";

// A program window that is a plain widget would reach screen readers as a filler, the role of a
// widget's inner area; it is a dialog.
QAccessibleInterface* FormWindowAccessible(const QString& class_name, QObject* object) {
    (void)class_name;
    auto* widget = qobject_cast<QWidget*>(object);
    // Anything that is not a marked top-level window, or that derives from QDialog, gets nullptr
    // so Qt uses its own interface.
    if (!widget || !widget->isWindow() || !widget->property(kFormWindow).toBool() ||
        widget->inherits("QDialog"))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Dialog);
}

}  // namespace

QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption) {
    return Named(new QLabel(caption, parent), name);
}

QLabel* NewBuddyLabel(QWidget* parent, const char* name, const QString& caption, QWidget* control) {
    QLabel* label = NewLabel(parent, name, caption);
    // The label's mnemonic moves focus to control, and the label names it for screen readers.
    label->setBuddy(control);
    return label;
}

TCaptionPanel* NewPanel(QWidget* parent, const char* name, bool white, QLayout* content) {
    auto* panel = Named(new TCaptionPanel(parent), name);
    panel->setFrameShape(QFrame::NoFrame);
    panel->layout()->setContentsMargins(0, 0, 0, 0);
    // These panels show no caption of their own; an empty caption line would only take room.
    if (auto* caption = panel->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) caption->hide();
    if (white) {
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, Qt::white);
        panel->setPalette(palette);
    }
    auto* holder = new QWidget(panel);
    holder->setLayout(content);
    // The holder carries the content layout and takes stretch 1, so the content fills the panel.
    static_cast<QBoxLayout*>(panel->layout())->addWidget(holder, 1);
    return panel;
}

QHBoxLayout* NewDialogHeader(QWidget* parent, const char* title_name, const QString& title,
                             const char* subtitle_name, const QString& subtitle, const char* logo_name,
                             int title_points) {
    auto* title_label = NewLabel(parent, title_name, title);
    QFont bold = title_label->font();
    bold.setBold(true);
    // A title_points of zero or below keeps the label's default size.
    if (title_points > 0) bold.setPointSize(title_points);
    title_label->setFont(bold);
    auto* subtitle_label = NewLabel(parent, subtitle_name, subtitle);
    auto* logo = Named(new TImageLabel(parent), logo_name);
    logo->setFixedSize(40, 40);
    const QIcon icon = QApplication::windowIcon();
    // Without a window icon the logo stays empty but still takes its 40 by 40 place.
    if (!icon.isNull()) logo->setPixmap(icon.pixmap(40, 40));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(title_label);
    texts->addWidget(subtitle_label);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 4, 6, 4);
    header->addLayout(texts, 1);
    header->addWidget(logo);
    return header;
}

void SetUpFormWindow(QWidget* window, const char* form_name, Qt::WindowType kind, bool minimize_button) {
    // A function-local static runs its initialiser once, so the factory is installed on the first
    // call only.
    static const bool factory_installed = [] {
        QAccessible::installFactory(FormWindowAccessible);
        return true;
    }();
    (void)factory_installed;
    window->setProperty(kFormWindow, true);
    window->setObjectName(QString::fromLatin1(form_name));
    window->setWindowTitle(QStringLiteral("Tagwacht"));
    // CustomizeWindowHint makes only the listed hints appear, so there is no maximise button and,
    // unless asked, no minimise button.
    Qt::WindowFlags flags = kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    if (minimize_button) flags |= Qt::WindowMinimizeButtonHint;
    window->setWindowFlags(flags);
}

QVBoxLayout* StackBands(QWidget* window, std::initializer_list<QWidget*> bands, int stretch_index) {
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    int index = 0;
    // For bands {header, body, footer} with stretch_index 1, only the body gets stretch 1; an
    // index outside the list gives every band stretch 0.
    for (QWidget* band : bands) layout->addWidget(band, index++ == stretch_index ? 1 : 0);
    return layout;
}

int AddValueRows(QGridLayout* grid, QWidget* parent, std::initializer_list<TValueRow> rows,
                 const std::function<QLabel*(QWidget* parent, const char* name)>& make_value,
                 Qt::Alignment alignment, int wide_from) {
    int row = 0;
    for (const TValueRow& line : rows) {
        grid->addWidget(NewLabel(parent, line.caption_name, QString::fromUtf8(line.caption)), row, 0,
                        alignment);
        *line.value = make_value(parent, line.value_name);
        // With wide_from 2, rows 0 and 1 use column 1 only and rows from 2 on span columns 1 and
        // 2; -1 never widens.
        const int columns = wide_from >= 0 && row >= wide_from ? 2 : 1;
        grid->addWidget(*line.value, row, 1, 1, columns, alignment);
        ++row;
    }
    return row;
}

QGridLayout* NewMailFieldsGrid(QWidget* parent, QWidget* mail_to, QWidget* mail_from, QWidget* subject,
                               QWidget* edit_mail_text, QWidget* hints) {
    auto* mail = new QGridLayout;
    mail->setVerticalSpacing(3);
    mail->addWidget(NewBuddyLabel(parent, "Step2_lTo", QStringLiteral("E-Mail an"), mail_to), 0, 0);
    mail->addWidget(mail_to, 0, 1, 1, 2);
    mail->addWidget(NewBuddyLabel(parent, "Step2_lFrom", QStringLiteral("E-Mail von"), mail_from), 1, 0);
    mail->addWidget(mail_from, 1, 1, 1, 2);
    mail->addWidget(NewBuddyLabel(parent, "Step2_lSubject", QStringLiteral("Betreff"), subject), 2, 0);
    mail->addWidget(subject, 2, 1, 1, 2);
    mail->addWidget(NewLabel(parent, "Step2_lMailtext", QStringLiteral("Mailtext")), 3, 0);
    mail->addWidget(edit_mail_text, 3, 1);
    mail->addWidget(hints, 3, 2, Qt::AlignRight);
    // Column 2 takes spare width and the empty row 4 takes spare height, so the fields stay at the
    // top left.
    mail->setColumnStretch(2, 1);
    mail->setRowStretch(4, 1);
    return mail;
}

}  // namespace tw
