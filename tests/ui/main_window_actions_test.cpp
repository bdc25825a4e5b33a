// Walks every command of the main window as the program wires it: each is enabled, and each
// reaches its window, its file dialog, the print dialog, the browser or its message.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QPrinter>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include "core/entries/list_view.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/net/site_url.h"
#include "core/text/files.h"
#include "ui/program_windows.h"
#include "ui/translation.h"
#include "ui/ui_fixture.h"

namespace tw::test {
namespace {

// What a command is expected to do when nothing is chosen in the dialogs it opens.
struct TCommand {
    const char* Action;
    const char* Window = nullptr;   ///< the window it opens (its form name)
    const char* Filter = nullptr;   ///< the file dialog it asks, with this filter
    bool Save = false;              ///< ... as a save dialog
    bool Printer = false;           ///< it asks for a printer
    const char* Address = nullptr;  ///< the site page it opens (after the site's address)
    std::optional<int> Text = {};   ///< the message it shows
};

TCommand Opens(const char* action, const char* window) { return {.Action = action, .Window = window}; }
TCommand AsksForFile(const char* action, const char* filter, bool save) {
    return {.Action = action, .Filter = filter, .Save = save};
}
TCommand AsksForPrinter(const char* action) { return {.Action = action, .Printer = true}; }
TCommand Shows(const char* action, int text) { return {.Action = action, .Text = text}; }
TCommand OpensPage(const char* action, const char* address) { return {.Action = action, .Address = address}; }

const std::vector<TCommand> kCommands = {
    Opens("MainMenu_Programm_Options", "fOptions"),
    Opens("MainMenu_Programm_RememberNow", "fRemember"),
    Opens("MainMenu_Programm_Calendar", "fCalendar"),
    AsksForFile("MainMenu_Programm_Export_Archive", "Tagwacht - Datei (*.twf)|*.twf", true),
    Opens("MainMenu_Programm_Export_CSV", "fExportCSV"),
    AsksForFile("MainMenu_Programm_Export_PDF", "PDF-Dokument (*.pdf)|*.pdf", true),
    AsksForFile("MainMenu_Programm_Export_HTML", "HTML-Datei (*.html;*.htm)|*.html;*.htm", true),
    AsksForFile("MainMenu_Programm_Export_Birthday2000", "Birthday2000 - Backup (*.geb)|*.geb", true),
    AsksForFile("MainMenu_Programm_Export_ICal", "iCalendar-Kalender (*.ics)|*.ics", true),
    AsksForFile("MainMenu_Programm_Export_VCard", "vCard-Kontakte (*.vcf)|*.vcf", true),
    AsksForFile("MainMenu_Programm_Export_VCard3", "vCard-Kontakte (*.vcf)|*.vcf", true),
    AsksForFile("MainMenu_Programm_Import_Archive", "Tagwacht-Datei (*.twf)|*.twf", false),
    AsksForFile("MainMenu_Programm_Import_OldDataFile", "Tagwacht-Datei <= Version 5.5 (*.twd)|*.twd", false),
    Opens("MainMenu_Programm_Import_CSV", "fImportCSV"),
    Opens("MainMenu_Programm_Import_Outlook", "fImportOutlook"),
    AsksForFile("MainMenu_Programm_Import_WinRemind", "WinRemind 2000 - Backup (*bkp)|*.bkp", false),
    AsksForFile("MainMenu_Programm_Import_Birthday2000", "Birthday2000 - Backup (*.geb)|*.geb", false),
    Opens("MainMenu_Programm_Language", "fLanguage"),
    AsksForPrinter("MainMenu_Programm_Print"),
    Shows("MainMenu_Programm_Update", kTextUpdateNotFetched),
    Opens("MainMenu_Programm_TimeSync", "fTime"),
    Opens("MainMenu_Eintrag_Details", "fDetails"),
    Opens("MainMenu_Eintrag_New", "fAddChange"),
    Opens("MainMenu_Eintrag_Edit", "fAddChange"),
    Shows("MainMenu_Eintrag_Delete", kTextDeleteOne),
    Opens("MainMenu_Eintrag_Search", "fSearch"),
    OpensPage("MainMenu_Hilfe_Support", "/index.php?option=com_contact&Itemid=3"),
    OpensPage("MainMenu_Hilfe_Website", ""),
    OpensPage("MainMenu_Hilfe_Donate", "/index.php?option=com_content&task=view&id=32&Itemid=25"),
    Opens("MainMenu_Hilfe_About", "fAbout"),
};

// Commands checked on their own below: the submenu parents do nothing, selecting and the help
// have effects of their own, and "Beenden" ends the walk.
const std::set<QString> kCheckedApart = {"MainMenu_Programm_Export", "MainMenu_Programm_Import",
                                         "MainMenu_Eintrag_SelectAll", "MainMenu_Hilfe_Contents",
                                         "MainMenu_Programm_Exit",
                                         // a choice of the imports, tried with them
                                         "MainMenu_Programm_Import_SkipExisting"};

std::vector<QWidget*> OtherVisibleWindows(const QWidget& main_window) {
    std::vector<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != &main_window && widget->isVisible() && widget->isWindow()) windows.push_back(widget);
    return windows;
}

// Sets an environment variable for the lifetime of the object.
class TScopedEnvironment {
  public:
    TScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~TScopedEnvironment() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// Triggers the command through its shortcut where it has one, as a user would, else as a
// click on its menu entry does.
void Trigger(TfMain& window, QAction& action) {
    if (action.shortcut().isEmpty()) return action.trigger();
    // A closed window hands the focus back to the main window only through the window manager.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keySequence(&window, action.shortcut());
}

TEST(MainWindowCommandsTest, EveryCommandIsEnabledAndReachesWhatItOpens) {
    TScopedClock clock(D(11, 12, 2026) + 0.5);
    // The update check asks a port of this machine nobody listens on.
    TScopedEnvironment site("TAGWACHT_SITE_URL", "http://127.0.0.1:1");
    const std::vector<TFixtureEntry> entries = {{"Später", "30.12.1980"}, {"Heute", "11.12.1980"}};
    TMainWindowFixture fixture(entries);
    TfMain& window = fixture.Window();
    TProgramWindows windows(fixture.App(), window, [] { FAIL() << "the language was not changed"; });

    struct TFileAsked {
        bool Save;
        QString Filter;
    };
    std::vector<TFileAsked> files_asked;
    window.SetFileChooser([&](bool save, const QString& filter) {
        files_asked.push_back({save, filter});
        return QString();  // cancelled
    });
    int printers_asked = 0;
    window.SetPrinterChooser([&](QPrinter&) {
        ++printers_asked;
        return false;
    });
    window.show();
    fixture.Highlight({0});

    std::set<QString> walked;
    for (const TCommand& command : kCommands) {
        SCOPED_TRACE(command.Action);
        QAction* action = window.Action(QString::fromLatin1(command.Action));
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        walked.insert(action->objectName());
        files_asked.clear();
        printers_asked = 0;
        fixture.Messages().Boxes.clear();
        fixture.Messages().Opened.clear();
        fixture.Messages().Answers = {TMsgAnswer::No};  // a question is not agreed to

        Trigger(window, *action);

        const std::vector<QWidget*> opened = OtherVisibleWindows(window);
        if (command.Window) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened.front()->objectName(), command.Window);
            // In front of the main window it belongs to, with the keyboard in it.
            EXPECT_TRUE(WaitUntilActive(*opened.front()));
            ASSERT_NE(opened.front()->windowHandle(), nullptr);
            EXPECT_EQ(opened.front()->windowHandle()->transientParent(), window.windowHandle());
            EXPECT_FALSE(window.isEnabled());                // the window it opened holds the main window
            fixture.Messages().Answers = {TMsgAnswer::Yes};  // closing without saving is fine
            // The reminder window refuses to close until its light show has started.
            QTRY_VERIFY(opened.front()->close());
            EXPECT_TRUE(window.isEnabled());
        } else {
            EXPECT_TRUE(opened.empty());
        }
        if (command.Filter) {
            ASSERT_EQ(files_asked.size(), 1u);
            EXPECT_EQ(files_asked.front().Filter, QString::fromUtf8(command.Filter));
            EXPECT_EQ(files_asked.front().Save, command.Save);
        } else {
            EXPECT_TRUE(files_asked.empty());
        }
        EXPECT_EQ(printers_asked, command.Printer ? 1 : 0);
        if (command.Address) {
            EXPECT_EQ(fixture.Messages().Opened, std::vector<std::string>{SiteUrl() + command.Address});
        }
        if (command.Text) {
            EXPECT_EQ(fixture.Messages().Boxes, std::vector<std::string>{GetText(*command.Text)});
        } else if (!command.Window) {  // closing the wizard asks a question of its own
            EXPECT_EQ(fixture.Messages().Boxes, std::vector<std::string>{});
        }
        EXPECT_TRUE(window.isEnabled());
    }
    EXPECT_EQ(fixture.App().Entries().Count(), 2u);  // the deletion was not agreed to

    // Selecting everything, the help (or the word that it is missing), then the end.
    Trigger(window, *window.Action(QStringLiteral("MainMenu_Eintrag_SelectAll")));
    EXPECT_EQ(window.List()->selectionModel()->selectedRows().size(), 2);
    fixture.Messages().Boxes.clear();
    Trigger(window, *window.Action(QStringLiteral("MainMenu_Hilfe_Contents")));
    if (FileExists(fixture.App().HelpFile)) {
        EXPECT_EQ(fixture.Messages().Opened.back(), fixture.App().HelpFile);
    } else {
        EXPECT_EQ(fixture.Messages().Boxes, std::vector<std::string>{"Die Hilfe wurde nicht gefunden."});
    }
    window.Action(QStringLiteral("MainMenu_Programm_Exit"))->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(fixture.App().IsShutDown());

    // Every command of the window was walked, and every one is in a menu.
    for (QAction* action : window.findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (!name.startsWith(QStringLiteral("MainMenu_"))) continue;
        EXPECT_TRUE(walked.count(name) || kCheckedApart.count(name)) << name.toStdString() << " not walked";
        EXPECT_TRUE(action->isEnabled()) << name.toStdString();
        EXPECT_FALSE(action->associatedObjects().isEmpty()) << name.toStdString() << " is in no menu";
    }
}

// Shortcuts reach one command each: two commands on one key would make Qt refuse both.
TEST(MainWindowCommandsTest, NoTwoCommandsShareAShortcut) {
    TScopedClock clock(D(11, 12, 2026) + 0.5);
    const std::vector<TFixtureEntry> entries = {{"Später", "30.12.1980"}};
    TMainWindowFixture fixture(entries);
    std::map<QKeySequence, QString> owners;
    for (QAction* action : fixture.Window().findChildren<QAction*>()) {
        if (action->shortcut().isEmpty()) continue;
        const auto [it, added] = owners.emplace(action->shortcut(), action->objectName());
        EXPECT_TRUE(added) << action->shortcut().toString().toStdString() << ": " << it->second.toStdString()
                           << " and " << action->objectName().toStdString();
    }
    EXPECT_GE(owners.size(), 10u);
}

TEST(MainWindowCommandsTest, PrintingWithoutAPrinterSaysSoInsteadOfAnEmptyDialog) {
    TMainWindowFixture fixture(std::vector<TFixtureEntry>{{"Anna", "21.01.1990"}});
    TfMain& window = fixture.Window();
    window.SetPrintersAvailable([] { return false; });
    window.show();
    Trigger(window, *window.Action(QStringLiteral("MainMenu_Programm_Print")));
    EXPECT_EQ(fixture.Messages().Boxes, std::vector<std::string>{GetText(kTextNoPrinter)});
    EXPECT_TRUE(OtherVisibleWindows(window).empty());
}

TEST(MainWindowCommandsTest, ListAndViewsHaveNamesForScreenReaders) {
    for (const char* file : {"english.twl", "german.twl"}) {
        SCOPED_TRACE(file);
        TMainWindowFixture fixture(std::vector<TFixtureEntry>{{"Anna", "21.01.1990"}}, false, false,
                                   StartIn(file));
        // As the program's start translates it.
        TranslateForm("fMain");
        fixture.Window().show();
        const bool english = std::string(file) == "english.twl";
        auto name = [](QObject* widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        EXPECT_EQ(name(fixture.Window().List()), english ? "Entries" : QString::fromUtf8("Einträge"));
        EXPECT_EQ(name(fixture.Window().GiftTipsView()), english ? "Gift tips" : "Geschenktipps");
        const std::vector<std::string> unnamed = UnnamedInputs(fixture.Window());
        EXPECT_TRUE(unnamed.empty()) << ::testing::PrintToString(unnamed);
    }
}

// The texts a screen reader reads out of the list: its captions, then each row's cells.
std::vector<std::string> ReadOut(QAccessibleInterface& list) {
    std::vector<std::string> texts;
    for (int i = 0; i < list.childCount(); ++i) {
        QAccessibleInterface* cell = list.child(i);
        texts.push_back(cell->text(QAccessible::Name).toStdString());
        // Each cell is found again where it was read, as screen readers walk a table.
        EXPECT_EQ(list.indexOfChild(cell), i);
    }
    return texts;
}

TEST(MainWindowCommandsTest, ScreenReadersReadTheListWithoutItsIdColumn) {
    TMainWindowFixture fixture(std::vector<TFixtureEntry>{{"Anna", "21.01.1990"}, {"Bernd", "02.03.1985"}});
    TfMain& window = fixture.Window();
    window.show();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window.List());
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->tableInterface(), nullptr);
    const int columns = kListColumns - 1;
    EXPECT_EQ(list->tableInterface()->columnCount(), columns);
    EXPECT_EQ(list->tableInterface()->rowCount(), 2);
    EXPECT_EQ(list->tableInterface()->columnDescription(0), "Name");

    std::vector<std::string> texts = ReadOut(*list);
    ASSERT_EQ(texts.size(), 3u * columns);
    // The captions first, none of them the id column's empty one; no row numbers.
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 3),
              (std::vector<std::string>{"Name", "Datum", "Ereignis"}));
    EXPECT_EQ(std::count(texts.begin(), texts.begin() + columns, std::string()), 0);
    EXPECT_EQ(texts[columns], "Anna");
    EXPECT_EQ(texts[columns + 1], "21.01.1990");
    EXPECT_EQ(texts[2 * columns], "Bernd");
    EXPECT_EQ(list->child(0)->role(), QAccessible::ColumnHeader);
    QAccessibleInterface* anna = list->tableInterface()->cellAt(0, 0);
    EXPECT_EQ(anna->role(), QAccessible::Cell);
    EXPECT_EQ(anna->tableCellInterface()->columnHeaderCells().value(0), list->child(0));

    // Selection and the current row reach the reader as the user sets them.
    fixture.Highlight({1});
    EXPECT_EQ(list->tableInterface()->selectedRows(), QList<int>{1});
    EXPECT_TRUE(list->tableInterface()->cellAt(1, 0)->state().selected);
    EXPECT_FALSE(anna->state().selected);
    EXPECT_EQ(list->focusChild(), list->tableInterface()->cellAt(1, 0));

    // A row gone: the reader's table follows the list.
    fixture.Messages().Answers = {TMsgAnswer::Yes};
    window.DeleteExecute();
    ASSERT_EQ(fixture.ListedNames(), std::vector<std::string>{"Anna"});
    EXPECT_EQ(list->tableInterface()->rowCount(), 1);
    texts = ReadOut(*list);
    ASSERT_EQ(texts.size(), 2u * columns);
    EXPECT_EQ(texts[columns], "Anna");
    EXPECT_EQ(list->tableInterface()->cellAt(1, 0), nullptr);
}

}  // namespace
}  // namespace tw::test
