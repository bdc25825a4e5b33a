/*
 * Exercises the calendar and about windows, mostly with a bare QWidget as parent, whose enabled
 * state shows whether an open window locks it. Each window disables its parent when shown, even
 * though it is not modal, and every way of closing must enable the parent again. The calendar
 * hands the selected date to a callback given by SetNewEntryOnDate; one test wires that callback
 * to the add/change wizard. Other tests cover the about window's version line, folder wrapping and
 * site link, main window menu actions that stay disabled until SetHooks supplies handlers, and the
 * shipped language files.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/languages/languages.h"
#include "core/net/site_url.h"
#include "core/test_support.h"
#include "core/text/date_text.h"
#include "ui/about_window.h"
#include "ui/add_change_window.h"
#include "ui/calendar_window.h"
#include "ui/details_window.h"
#include "ui/mail_text_window.h"
#include "ui/tagwacht.h"
#include "ui/translation.h"
#include "ui/ui_fixture.h"

namespace tw::test {
namespace {

// Looks a descendant up by object name; a wrong name gives null, so a caller's later dereference
// fails there.
template <typename T>
T* Child(QWidget& window, const char* name) {
    return window.findChild<T*>(QString::fromLatin1(name));
}

// Every way of closing the window, each after opening it anew.
void ExpectEveryCloseUnlocks(QWidget& window, QWidget& main, const char* close_button,
                             const std::function<void()>& open) {
    // Covers the window's own close button, a direct close() as the title bar would call, and the
    // Escape key; each one hides the window, so open() runs again before each.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {close_button, [&] { QTest::mouseClick(Child<QPushButton>(window, close_button), Qt::LeftButton); }},
        {"system menu", [&] { window.close(); }},
        {"Escape", [&] { QTest::keyClick(&window, Qt::Key_Escape); }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        open();
        ASSERT_TRUE(window.isVisible());
        // The parent must be locked first; otherwise the enabled check after closing would prove
        // nothing.
        ASSERT_FALSE(main.isEnabled());
        close();
        EXPECT_FALSE(window.isVisible());
        EXPECT_TRUE(main.isEnabled());
    }
}

class CalendarWindow : public ::testing::Test {
  protected:
    TScopedClock clock_{D(11, 12, 2026) + 0.75};
    TRecordingMessages messages_;
    QWidget main_;
    // Declared after main_ so it is destroyed first; Qt then detaches it from main_, and main_'s
    // own destruction does not delete it a second time.
    TfCalendar window_{&main_};
};

TEST_F(CalendarWindow, OpensOnTodayWithWeekNumbersAndLocksTheMainWindow) {
    window_.ShowCalendar();
    // The fixed clock makes today 11 December 2026, so the calendar preselects that day.
    EXPECT_EQ(window_.Calendar()->selectedDate(), QDate(2026, 12, 11));
    EXPECT_EQ(window_.Calendar()->monthShown(), 12);
    EXPECT_EQ(window_.Calendar()->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    EXPECT_EQ(window_.size(), QSize(406, 334));
    // Locking works by disabling the parent, not through modality.
    EXPECT_FALSE(window_.isModal());
    EXPECT_FALSE(main_.isEnabled());
}

TEST_F(CalendarWindow, AddHandsTheChosenDateToTheWizard) {
    std::vector<std::string> handed;
    bool main_enabled_at_hand_over = false;
    // Also records the parent's state at the moment of hand-over; it must already be enabled, so
    // that whatever the callback opens can lock the main window itself.
    window_.SetNewEntryOnDate([&](const TDateTime& date) {
        handed.push_back(DateToText(date));
        main_enabled_at_hand_over = main_.isEnabled();
    });
    window_.ShowCalendar();
    // A leap day in a later year, to show the date reaches the callback unchanged as 29.02.2028.
    window_.Calendar()->setSelectedDate(QDate(2028, 2, 29));
    QTest::mouseClick(Child<QPushButton>(window_, "bAdd"), Qt::LeftButton);
    EXPECT_EQ(handed, std::vector<std::string>{"29.02.2028"});
    EXPECT_FALSE(window_.isVisible());
    EXPECT_TRUE(main_enabled_at_hand_over);
}

TEST_F(CalendarWindow, EveryWayOfClosingUnlocksTheMainWindow) {
    ExpectEveryCloseUnlocks(window_, main_, "bClose", [this] { window_.ShowCalendar(); });
}

TEST(CalendarToWizard, TheTwentyNinthOfFebruaryOpensANewEntryOnThatDate) {
    TScopedClock clock(D(11, 12, 2026) + 0.5);
    TMainWindowFixture fixture(std::vector<TFixtureEntry>{{"Anna", "21.01.1990"}});
    TfMailText mail_text;
    TfAddChange wizard(fixture.App(), fixture.Window(), mail_text);
    TfCalendar calendar(&fixture.Window());
    calendar.SetNewEntryOnDate([&](const TDateTime& date) { wizard.OpenWizardOnDate(date); });
    calendar.ShowCalendar();
    calendar.Calendar()->setSelectedDate(QDate(2028, 2, 29));
    QTest::mouseClick(Child<QPushButton>(calendar, "bAdd"), Qt::LeftButton);
    EXPECT_FALSE(calendar.isVisible());
    ASSERT_TRUE(wizard.isVisible());
    EXPECT_FALSE(wizard.Editing());
    EXPECT_EQ(Child<QLineEdit>(wizard, "Step0_Date")->text().toStdString(), "29.02.2028");
    // After the hand-over the wizard, not the calendar, keeps the main window locked.
    EXPECT_FALSE(fixture.Window().isEnabled());
    wizard.close();
}

class AboutWindow : public ::testing::Test {
  protected:
    TDocumentRecorder messages_;
    QWidget main_;
};

TEST_F(AboutWindow, ShowsVersionAndBreaksOnlyADataFolderLongerThanSeventyCharacters) {
    // Six characters of "/home/" plus 64 make exactly 70. With one more "y", the expected text
    // keeps the first 69 characters, then a line break, then the last "x" and the "y".
    const std::string seventy = "/home/" + std::string(64, 'x');
    for (const std::string& folder : {seventy, seventy + "y"}) {
        SCOPED_TRACE(folder.size());
        TfAbout window(&main_, folder);
        window.ShowAbout();
        EXPECT_EQ(Child<QLabel>(window, "lVersion")->text().toStdString(), "Version 6.3.2");
        const std::string shown = Child<QLabel>(window, "eSaveDir")->text().toStdString();
        EXPECT_EQ(shown, folder.size() == 70 ? folder : seventy.substr(0, 69) + "\n" + "xy");
        EXPECT_EQ(window.size(), QSize(417, 355));
        EXPECT_FALSE(main_.isEnabled());
        window.close();
        EXPECT_TRUE(main_.isEnabled());
    }
}

TEST_F(AboutWindow, SiteLinkUnderlinesUnderTheMouseAndOpensTheSite) {
    const char* before = std::getenv("TAGWACHT_SITE_URL");
    const std::string saved = before ? before : "";
    // Points the about window at a loopback address; the link text shown follows this variable.
    setenv("TAGWACHT_SITE_URL", "http://127.0.0.1:9", 1);
    TfAbout window(&main_, "/data");
    window.ShowAbout();
    QLabel* link = Child<QLabel>(window, "protectedLabel2");
    EXPECT_EQ(link->text().toStdString(), "http://127.0.0.1:9");
    EXPECT_FALSE(link->font().underline());

    // A synthetic enter event at local point (2,2), with its global position mapped from the
    // label, stands in for the mouse moving onto the link.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(link, &enter);
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(link, &leave);
    EXPECT_FALSE(link->font().underline());
    EXPECT_EQ(link->cursor().shape(), Qt::ArrowCursor);

    // The click is recorded in messages_.Opened. The variable is restored first, so later tests
    // see its old value even if the check below fails.
    QTest::mouseClick(link, Qt::LeftButton);
    if (before)
        setenv("TAGWACHT_SITE_URL", saved.c_str(), 1);
    else
        unsetenv("TAGWACHT_SITE_URL");
    EXPECT_EQ(messages_.Opened, std::vector<std::string>{"http://127.0.0.1:9"});
}

TEST_F(AboutWindow, EveryWayOfClosingUnlocksTheMainWindow) {
    TfAbout window(&main_, "/data");
    ExpectEveryCloseUnlocks(window, main_, "Unten_Close", [&] { window.ShowAbout(); });
}

TEST(CalendarAndAboutCommands, MainWindowCommandsOpenThemOnceHooked) {
    TMainWindowFixture fixture(std::vector<TFixtureEntry>{{"Anna", "21.01.1990"}});
    TfMain& main = fixture.Window();
    QAction* calendar = main.Action(QStringLiteral("MainMenu_Programm_Calendar"));
    QAction* about = main.Action(QStringLiteral("MainMenu_Hilfe_About"));
    // Both commands stay disabled while no hook handles them; SetHooks is what enables them.
    EXPECT_FALSE(calendar->isEnabled());
    EXPECT_FALSE(about->isEnabled());

    TfCalendar calendar_window(&main);
    TfAbout about_window(&main, fixture.App().DataDir());
    TMainWindowHooks hooks;
    hooks.ShowCalendar = [&] { calendar_window.ShowCalendar(); };
    hooks.ShowAbout = [&] { about_window.ShowAbout(); };
    main.SetHooks(hooks);
    ASSERT_TRUE(calendar->isEnabled());
    ASSERT_TRUE(about->isEnabled());
    calendar->trigger();
    EXPECT_TRUE(calendar_window.isVisible());
    calendar_window.close();
    about->trigger();
    EXPECT_TRUE(about_window.isVisible());
    about_window.close();
    EXPECT_TRUE(main.isEnabled());
}

// The shipped language files name only controls the three windows have.
TEST(CalendarDetailsAboutShipped, LanguageFilesTranslateTheWindowsWithoutComplaint) {
    // Per shipped language, the expected caption of one control in each window and the December
    // month name.
    const struct {
        const char* File;
        const char* Add;
        const char* NextTime;
        const char* Credits;
        const char* December;
    } shipped[] = {
        {"german.twl", "Eintrag mit diesem Datum anlegen",
         "Nächstes Mal:", "Tagwacht verwendet:", "Dezember"},
        {"english.twl", "Add an entry on this date", "Next time:", "Tagwacht is built with:", "December"}};
    for (const auto& language : shipped) {
        SCOPED_TRACE(language.File);
        TMainWindowFixture fixture(std::vector<TFixtureEntry>{{"Anna", "21.01.1990"}});
        fixture.App().Session.Languages->SetCurrentLanguage(language.File);
        fixture.App().Session.Languages->LoadStrings();
        TfCalendar calendar(&fixture.Window());
        TfDetails details(fixture.App(), fixture.Window());
        TfAbout about(&fixture.Window(), "/data");
        // Translation runs after the strings are loaded; a key naming a control a form lacks would
        // raise a message box, which the check below expects not to happen.
        for (const char* form : {"fCalendar", "fDetails", "fAbout"}) TranslateForm(form);
        // The month names follow the texts, not the desktop's locale.
        calendar.SetLanguageLocale(fixture.App().Session.Languages->CurrentLocale());
        EXPECT_EQ(calendar.Calendar()->locale().monthName(12).toStdString(), language.December);
        // The failure text shows the first box only when one exists, since front() on an empty
        // list is undefined.
        EXPECT_TRUE(fixture.Messages().Boxes.empty())
            << (fixture.Messages().Boxes.empty() ? "" : fixture.Messages().Boxes.front());
        EXPECT_EQ(Child<QPushButton>(calendar, "bAdd")->text().toStdString(), language.Add);
        EXPECT_EQ(Child<QLabel>(details, "lNextTime")->text().toStdString(), language.NextTime);
        EXPECT_EQ(Child<QLabel>(about, "lCredits")->text().toStdString(), language.Credits);
    }
}

}  // namespace
}  // namespace tw::test
