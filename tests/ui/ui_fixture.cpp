/*
 * Implements the window-test helpers and the main window fixture. The fixture redirects
 * XDG_CONFIG_HOME to a temporary folder, writes the given entries into a temporary data folder,
 * optionally runs one start to write defaults and switches ThenClose on, calls the before_start
 * hook, then builds the application object and main window and loads the entries. The destructor
 * undoes these steps in reverse and restores the variable. UnnamedInputs walks the accessibility
 * tree to list visible inputs a screen reader cannot name.
 */
#include "ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include <QAccessible>
#include <QApplication>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

#include "core/entries/entry_files.h"
#include "core/ini/ini_files.h"
#include "core/ini/ini_store.h"
#include "core/text/date_text.h"
#include "ui/entry_list_model.h"

namespace tw::test {

namespace {

// An invisible item ends the walk of its whole branch, so inputs inside hidden containers are
// never listed; a null interface ends it too.
void CollectUnnamed(QAccessibleInterface* item, std::vector<std::string>& unnamed) {
    if (!item || item->state().invisible) return;
    static const std::set<QAccessible::Role> kInputs = {
        QAccessible::EditableText, QAccessible::ComboBox, QAccessible::CheckBox,  QAccessible::RadioButton,
        QAccessible::PushButton,   QAccessible::SpinBox,  QAccessible::Table,     QAccessible::List,
        QAccessible::Tree,         QAccessible::Slider,   QAccessible::ButtonMenu};
    // Trimming makes a name of only blanks count as missing.
    if (kInputs.count(item->role()) && item->text(QAccessible::Name).trimmed().isEmpty()) {
        QObject* object = item->object();
        // "?" stands for an accessible item with no QObject behind it.
        unnamed.push_back(object ? object->objectName().toStdString() + " (" +
                                       object->metaObject()->className() + ")"
                                 : std::string("?"));
    }
    // The cells of a list are its rows, named by their text.
    if (item->role() == QAccessible::Table || item->role() == QAccessible::List) return;
    for (int i = 0; i < item->childCount(); ++i) CollectUnnamed(item->child(i), unnamed);
}

}  // namespace

// The closure copies the file name; a failing ASSERT inside it only leaves the closure, so the
// fixture goes on starting.
std::function<void(const std::string& data_dir)> StartIn(const std::string& language_file) {
    return [language_file](const std::string& data_dir) {
        TIniStore options;
        ASSERT_TRUE(options.Open(data_dir + "/options.ini"));
        options.WriteString("Language", "CurrentLang", language_file);
        ASSERT_TRUE(options.UpdateFile());
    };
}

// Compares with the exact window, unlike Qt's own wait, and gives up after 20 seconds.
bool WaitUntilActive(QWidget& window) {
    return QTest::qWaitFor([&window] { return QApplication::activeWindow() == &window; }, 20000);
}

std::vector<std::string> UnnamedInputs(QWidget& window) {
    std::vector<std::string> unnamed;
    CollectUnnamed(QAccessible::queryAccessibleInterface(&window), unnamed);
    return unnamed;
}

TMainWindowFixture::TMainWindowFixture(const std::vector<TFixtureEntry>& entries, bool then_close,
                                       bool autostart_argument,
                                       const std::function<void(const std::string& data_dir)>& before_start) {
    if (const char* home = std::getenv("XDG_CONFIG_HOME")) old_config_home_ = home;
    // Set before any application object exists, so nothing reads or writes the real user
    // configuration.
    setenv("XDG_CONFIG_HOME", config_.Path().c_str(), 1);
    {
        TTWIniFiles files;
        std::string error;
        EXPECT_TRUE(files.Open(data_.Path(), &error)) << error;
        // Ids follow the order of the entries, starting at 0.
        int id = 0;
        for (const TFixtureEntry& fixture : entries) {
            TTWEntry entry;
            entry.Id = id++;
            entry.Name = fixture.Name;
            // A date text that does not parse is stored as 0.
            entry.Date = FixedTextToDate(fixture.Date).value_or(0);
            entry.RememberTimes = {rtStandard};
            entry.RememberOptions = {roStandard};
            if (fixture.Change) fixture.Change(entry);
            WriteEntry(entry, files);
            // Deletes the mark for the entry's current age before Marks are written, so that mark
            // exists only when Marks lists it.
            if (fixture.OnlyTheseMarks)
                files.EntriesIni.DeleteKey(std::to_string(entry.Id), "REM_" + std::to_string(entry.Age()));
            for (const std::string& mark : fixture.Marks)
                files.EntriesIni.WriteBool(std::to_string(entry.Id), mark, true);
            for (const auto& [key, value] : fixture.Keys)
                files.EntriesIni.WriteString(std::to_string(entry.Id), key, value);
        }
        EXPECT_TRUE(files.WriteAll(&error)) << error;
    }
    TStartupSettings settings;
    settings.ProgramDir = TAGWACHT_RESOURCE_DIR;
    settings.DataDir = data_.Path();
    settings.ExecutablePath = data_.File("tagwacht");
    settings.FirstArgumentIsAutostart = autostart_argument;
    std::string error;
    // The first instance lives in its own scope so its files are closed before they are reopened
    // to switch ThenClose on.
    if (then_close) {
        // A first start writes the defaults; the user then switched "ThenClose" on.
        {
            TTagwacht first;
            EXPECT_TRUE(first.Construct(settings, {}, DesignLayout(), &error)) << error;
        }
        TTWIniFiles files;
        EXPECT_TRUE(files.Open(data_.Path(), &error)) << error;
        files.OptionsIni.WriteBool("Program", "ThenClose", true);
        EXPECT_TRUE(files.WriteAll(&error)) << error;
    }
    if (before_start) before_start(data_.Path());
    app_ = std::make_unique<TTagwacht>();
    // The application is made current before the main window is built on it, and the window exists
    // before Construct runs.
    SetApp(app_.get());
    window_ = std::make_unique<TfMain>(*app_);
    EXPECT_TRUE(app_->Construct(settings, {}, DesignLayout(), &error)) << error;
    EXPECT_TRUE(window_->LoadEntriesAtStart());
}

TMainWindowFixture::~TMainWindowFixture() {
    // The window goes first because it refers to the application, which is cleared as current
    // before it is destroyed.
    window_.reset();
    SetApp(nullptr);
    app_.reset();
    if (old_config_home_.empty())
        unsetenv("XDG_CONFIG_HOME");
    else
        setenv("XDG_CONFIG_HOME", old_config_home_.c_str(), 1);
}

std::vector<std::string> TMainWindowFixture::ListedNames() const {
    std::vector<std::string> names;
    const TEntryListModel& model = *window_->ListModel();
    // Column 1 of the list model holds the entry's name.
    for (int row = 0; row < model.rowCount(); ++row) names.push_back(model.Cell(row, 1));
    return names;
}

// The first row is set through setCurrentIndex so it becomes the current row; later rows are only
// added. An empty vector leaves nothing selected.
void TMainWindowFixture::Highlight(const std::vector<int>& rows) {
    QItemSelectionModel* selection = window_->List()->selectionModel();
    selection->clearSelection();
    for (size_t i = 0; i < rows.size(); ++i) {
        const QModelIndex index = window_->ListModel()->index(rows[i], 1);
        const auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        if (i == 0)
            selection->setCurrentIndex(index, flags);
        else
            selection->select(index, flags);
    }
}

}  // namespace tw::test
