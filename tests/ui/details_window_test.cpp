/*
 * Tests the details window on a main-window fixture that holds four entries, with the clock fixed
 * to noon on 11 December 2026 and a document recorder that catches every opened address and
 * message box. Each test calls ShowDetails with an entry id and then drives the window through
 * clicks, keys or its handlers. It then checks the labels, the button captions, the main window's
 * enabled state, entries.ini or the recorded boxes. In picture mode the three bottom buttons take
 * new roles: Delete saves a copy, Change opens the picture and Close goes back to the details. A
 * separate test checks how TQtMessages passes addresses and paths to the QDesktopServices
 * handlers.
 */
#include "ui/details_window.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/languages/languages.h"
#include "core/test_support.h"
#include "platform/qt_messages.h"
#include "ui/add_change_window.h"
#include "ui/mail_text_window.h"
#include "ui/translation.h"
#include "ui/ui_fixture.h"
#include "ui/widgets/image_label.h"
#include "ui/widgets/status_panels.h"

namespace tw::test {
namespace {

// Four entries of every kind on Friday 11 December 2026; Dora has a picture.
class DetailsWindow : public ::testing::Test {
  protected:
    // The picture must exist before the fixture is built, because Dora's entry stores its path.
    // The fixture comes before the window, since TfDetails takes the fixture's app and main
    // window.
    DetailsWindow() {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        EXPECT_TRUE(picture.save(QString::fromStdString(picture_), "JPG"));
        // The entries get ids 0 to 3 in this order, which the tests rely on: Anna is 0, Carl is 2
        // and Dora is 3.
        fixture_ = std::make_unique<TMainWindowFixture>(std::vector<TFixtureEntry>{
            {"Anna", "21.01.1990",
             [](TTWEntry& e) {
                 e.EMail = "anna@example.org";
                 e.Remark = "Kollegin";
             }},
            {"Bruno und Berta", "12.06.1985", [](TTWEntry& e) { e.Event = 1; }},
            {"Carl", "24.12.9999",
             [](TTWEntry& e) {
                 e.Event = 2;
                 e.UserEvent = "Firmenjubiläum";
             }},
            {"Dora", "20.01.1970", [this](TTWEntry& e) { e.Image = picture_; }},
        });
        // The recorder is created after the fixture and before the window, so the window's opened
        // documents and boxes go to it.
        recorder_ = std::make_unique<TDocumentRecorder>();
        window_ = std::make_unique<TfDetails>(fixture_->App(), fixture_->Window());
        TranslateForm("fDetails");
    }
    // Reset in reverse order: the window holds references into the fixture, so it must go before
    // the fixture does.
    ~DetailsWindow() override {
        window_.reset();
        recorder_.reset();
        fixture_.reset();
    }

    std::string Text(const char* label) const {
        return window_->findChild<QLabel*>(QString::fromLatin1(label))->text().toStdString();
    }
    QLabel* Label(const char* name) const { return window_->findChild<QLabel*>(QString::fromLatin1(name)); }
    QPushButton* Button(const char* name) const {
        return window_->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // The captions are in button order Delete, Change, Close; they are texts 179 to 181 normally
    // and 183, 182, 184 in picture mode.
    std::vector<std::string> Captions() const {
        return {Button("Unten_Delete")->text().toStdString(), Button("Unten_Change")->text().toStdString(),
                Button("Unten_Close")->text().toStdString()};
    }
    TfMain& Main() { return fixture_->Window(); }

    // D(...) + 0.5 is noon of that day, so date sums below count whole days from 11.12.2026.
    TScopedClock clock_{D(11, 12, 2026) + 0.5};
    TTempDir pictures_;
    std::string picture_ = pictures_.File("Dora.jpg");
    std::unique_ptr<TMainWindowFixture> fixture_;
    std::unique_ptr<TDocumentRecorder> recorder_;
    std::unique_ptr<TfDetails> window_;
};

TEST_F(DetailsWindow, ShowsTheEntryAndLocksTheMainWindow) {
    window_->ShowDetails(0);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_FALSE(window_->isModal());
    EXPECT_EQ(window_->size(), QSize(425, 319));
    // The window is not modal; it locks the main window by disabling it while it is shown.
    EXPECT_FALSE(Main().isEnabled());
    EXPECT_EQ(Text("eName"), "Anna");
    EXPECT_EQ(Text("eKommentar"), "Kollegin");
    EXPECT_EQ(Text("eEreignis"), "Geburtstag");
    // 1990 to 2026 is 36 years, and 21 January to 11 December is 10 months and 20 days, so the
    // text reads 36 years and 10 months.
    EXPECT_EQ(Text("eAlter"), "36 Jahre und 10 Monate");
    // From 11.12.2026 there are 20 days to 31 December, plus 21 days in January, which makes 41.
    EXPECT_EQ(Text("eNextTime"), "Donnerstag, den 21.01.2027 (in 41 Tagen)");
    EXPECT_EQ(Text("eOptionen"), "Standard");
    EXPECT_EQ(Text("eZeiten"), "Standard");
    EXPECT_FALSE(Label("eEmail")->isHidden());
    EXPECT_EQ(Text("eEmail"), "anna@example.org");
    EXPECT_EQ(Captions(), (std::vector<std::string>{GetText(179), GetText(180), GetText(181)}));
    EXPECT_TRUE(window_->findChild<TImageLabel*>(QStringLiteral("iImage"))->isHidden());
}

TEST_F(DetailsWindow, DateLineOfEachKindAndWithoutAYear) {
    const struct {
        int id;
        const char* line;
    } cases[] = {
        {0, "Sonntag, den 21.01.1990 (Sternzeichen: Wassermann)"},
        {3, "Dienstag, den 20.01.1970 (Sternzeichen: Steinbock)"},  // the day before the sign changes
        {1, "Mittwoch, den 12.06.1985"},
        {2, "Wochentag unbekannt, den 24.12.9999"},
    };
    // Only the two entries with the default Event get a star sign; year 9999 yields an unknown
    // weekday.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        window_->ShowDetails(c.id);
        EXPECT_EQ(Text("eDatum"), c.line);
    }
}

TEST_F(DetailsWindow, EMailOpensTheMailProgramAndIsAbsentWithoutAnAddress) {
    window_->ShowDetails(0);
    window_->show();
    // A click on the label opens the address with a mailto: prefix through the recorder.
    QTest::mouseClick(Label("eEmail"), Qt::LeftButton);
    EXPECT_EQ(recorder_->Opened, std::vector<std::string>{"mailto:anna@example.org"});

    // Bruno has no address, so the label is hidden, and calling the handler directly opens nothing
    // more.
    window_->ShowDetails(1);
    EXPECT_TRUE(Label("eEmail")->isHidden());
    window_->eEmailClick();
    EXPECT_EQ(recorder_->Opened.size(), 1u);
}

// Takes the addresses the desktop would open.
class TUrlRecorder : public QObject {
    Q_OBJECT
  public:
    // The URLs are kept in the order the desktop would open them.
    std::vector<QUrl> Urls;
  public slots:
    void Open(const QUrl& url) { Urls.push_back(url); }
};

TEST(DesktopOpening, AMailAddressGoesToTheMailProgramAndAPictureToItsViewer) {
    TUrlRecorder recorder;
    // The handlers are process-wide and point at a local object, so both are removed again before
    // the checks.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
    TQtMessages messages;
    messages.OpenDocument("mailto:anna@example.org");
    messages.OpenDocument("/data/images/3.jpg");
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // A plain path reaches the handler as a file URL.
    EXPECT_EQ(recorder.Urls, (std::vector<QUrl>{QUrl(QStringLiteral("mailto:anna@example.org")),
                                                QUrl::fromLocalFile(QStringLiteral("/data/images/3.jpg"))}));
}

TEST_F(DetailsWindow, PictureModeOpensTheViewerAndCloseGoesBack) {
    window_->ShowDetails(1);
    // Bruno has no picture, so this leaves picture mode off.
    window_->iImageClick();  // no picture: nothing to enlarge
    EXPECT_FALSE(window_->PictureMode());

    window_->ShowDetails(3);
    auto* image = window_->findChild<TImageLabel*>(QStringLiteral("iImage"));
    ASSERT_FALSE(image->isHidden());
    QTest::mouseClick(image, Qt::LeftButton);
    ASSERT_TRUE(window_->PictureMode());
    EXPECT_FALSE(Label("iImageBig")->pixmap().isNull());
    EXPECT_EQ(Captions(), (std::vector<std::string>{GetText(183), GetText(182), GetText(184)}));

    // In picture mode Change opens the picture file itself, and the window stays open.
    QTest::mouseClick(Button("Unten_Change"), Qt::LeftButton);
    EXPECT_EQ(recorder_->Opened, std::vector<std::string>{picture_});
    EXPECT_TRUE(window_->isVisible());

    // The first Close only leaves picture mode; the second hides the window and unlocks the main
    // window.
    QTest::mouseClick(Button("Unten_Close"), Qt::LeftButton);
    EXPECT_FALSE(window_->PictureMode());
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(Captions(), (std::vector<std::string>{GetText(179), GetText(180), GetText(181)}));
    QTest::mouseClick(Button("Unten_Close"), Qt::LeftButton);
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(Main().isEnabled());
}

TEST_F(DetailsWindow, SavingACopyAddsThePicturesExtensionAndReplacesOnlyTheTarget) {
    TTempDir target;
    QString offered_filter;
    QString chosen;
    // The chooser stands in for the save dialog: it records the filter it is offered and returns
    // the chosen path, where an empty path means the dialog was cancelled.
    window_->SetSaveFileChooser([&](const QString& filter) {
        offered_filter = filter;
        return chosen;
    });
    const std::string bytes = ReadFile(picture_);
    WriteFile(target.File("Kopie"), "a file the copy is not meant for");
    WriteFile(target.File("Kopie.jpg"), "older copy");
    window_->ShowDetails(3);
    window_->iImageClick();
    ASSERT_TRUE(window_->PictureMode());

    // For example, Kopie has no extension and becomes Kopie.jpg, replacing the older copy;
    // Zweite.JPG keeps its name, so the extension match ignores case; Dritte.png gets .jpg
    // appended.
    const struct {
        std::string chosen;
        std::string written;
    } cases[] = {
        {target.File("Kopie"), target.File("Kopie.jpg")},
        {target.File("Zweite.JPG"), target.File("Zweite.JPG")},
        {target.File("Dritte.png"), target.File("Dritte.png.jpg")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        chosen = QString::fromStdString(c.chosen);
        QTest::mouseClick(Button("Unten_Delete"), Qt::LeftButton);
        EXPECT_EQ(ReadFile(c.written), bytes);
        EXPECT_EQ(recorder_->Boxes.back(), GetText(187));
        EXPECT_EQ(recorder_->Icons.back(), TMsgIcon::Information);
    }
    // The filter is a description, then the pattern in brackets, then a bar and the bare pattern.
    EXPECT_EQ(offered_filter.toStdString(), GetText(185) + " (*.jpg)|*.jpg");
    // The file named exactly as chosen, without the extension, stays untouched.
    EXPECT_EQ(ReadFile(target.File("Kopie")), "a file the copy is not meant for");

    // The folder does not exist, so the copy fails with the error box 186.
    chosen = QString::fromStdString(target.File("missing/Kopie"));
    window_->Unten_DeleteClick();
    EXPECT_EQ(recorder_->Boxes.back(), GetText(186));
    EXPECT_EQ(recorder_->Icons.back(), TMsgIcon::Error);

    // Cancelling the dialog writes nothing and says nothing.
    const size_t boxes = recorder_->Boxes.size();
    // After a cancel, picture mode stays on so the user can try again.
    chosen.clear();
    window_->Unten_DeleteClick();
    EXPECT_EQ(recorder_->Boxes.size(), boxes);
    EXPECT_TRUE(window_->PictureMode());
}

TEST_F(DetailsWindow, DeleteAsksThenRemovesExactlyItsRowAndTheFilesAtOnce) {
    // Sorting by name descending puts Carl (id 2) in row 1, so deleting by row position would
    // remove the wrong entry.
    Main().ColumnClick(1);  // names descending: the row's position differs from its id
    const std::vector<std::string> before = fixture_->ListedNames();
    ASSERT_EQ(before, (std::vector<std::string>{"Dora", "Carl", "Bruno und Berta", "Anna"}));

    window_->ShowDetails(2);
    // The recorder answers the question box with the queued answers; No leaves the list and the
    // window as they were.
    recorder_->Answers = {TMsgAnswer::No};
    QTest::mouseClick(Button("Unten_Delete"), Qt::LeftButton);
    EXPECT_EQ(recorder_->Boxes, std::vector<std::string>{GetText(120)});
    EXPECT_EQ(recorder_->Icons, std::vector<TMsgIcon>{TMsgIcon::Question});
    EXPECT_EQ(fixture_->ListedNames(), before);
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(window_->isEnabled());

    recorder_->Answers = {TMsgAnswer::Yes};
    // On Yes, the entry leaves the list, the entry store and entries.ini at once, and the count in
    // status panel 3 drops to 3.
    QTest::mouseClick(Button("Unten_Delete"), Qt::LeftButton);
    EXPECT_EQ(fixture_->ListedNames(), (std::vector<std::string>{"Dora", "Bruno und Berta", "Anna"}));
    EXPECT_EQ(fixture_->App().Entries().IndexOfId(2), -1);
    const std::string entries = ReadFile(fixture_->DataDir().File("entries.ini"));
    EXPECT_EQ(entries.find("Carl"), std::string::npos);
    EXPECT_NE(entries.find("Bruno und Berta"), std::string::npos);
    EXPECT_EQ(Main().Status()->PanelText(3).toStdString(), "3 " + GetText(28));
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(Main().isEnabled());
}

TEST_F(DetailsWindow, ChangeClosesAndHandsTheIdToTheWizard) {
    std::vector<int> handed;
    bool main_enabled_at_hand_over = false;
    // The callback records whether the main window is already unlocked when the id is handed over,
    // that is, whether the details window releases its lock before calling.
    window_->SetEditEntry([&](int id) {
        handed.push_back(id);
        main_enabled_at_hand_over = Main().isEnabled();
    });
    window_->ShowDetails(1);
    QTest::mouseClick(Button("Unten_Change"), Qt::LeftButton);
    EXPECT_EQ(handed, std::vector<int>{1});
    EXPECT_FALSE(window_->isVisible());
    EXPECT_TRUE(main_enabled_at_hand_over);
}

TEST_F(DetailsWindow, ChangeOpensTheWizardOnTheEntry) {
    // A real wizard checks that the handed id opens it on Carl's data and that the wizard locks
    // the main window again.
    TfMailText mail_text;
    TfAddChange wizard(fixture_->App(), Main(), mail_text);
    window_->SetEditEntry([&](int id) { wizard.OpenWizard(TWizardMode::ChangeEntry, id); });
    window_->ShowDetails(2);
    window_->Unten_ChangeClick();
    ASSERT_TRUE(wizard.isVisible());
    EXPECT_TRUE(wizard.Editing());
    EXPECT_EQ(wizard.findChild<QLineEdit*>(QStringLiteral("Step0_Name"))->text().toStdString(), "Carl");
    EXPECT_FALSE(Main().isEnabled());
    wizard.close();
}

TEST_F(DetailsWindow, EveryWayOfClosingUnlocksTheMainWindow) {
    // The button, a window close and Escape each hide the window, and each must unlock the main
    // window.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"Unten_Close", [this] { QTest::mouseClick(Button("Unten_Close"), Qt::LeftButton); }},
        {"system menu", [this] { window_->close(); }},
        {"Escape", [this] { QTest::keyClick(window_.get(), Qt::Key_Escape); }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        window_->ShowDetails(0);
        ASSERT_FALSE(Main().isEnabled());
        close();
        EXPECT_FALSE(window_->isVisible());
        EXPECT_TRUE(Main().isEnabled());
    }
}

TEST_F(DetailsWindow, TheMainWindowsDetailsCommandOpensIt) {
    TMainWindowHooks hooks;
    // The menu command reaches the details window only through this hook; the test then compares
    // the shown entry by name with the third listed row.
    hooks.OpenDetails = [this](int id) { window_->ShowDetails(id); };
    Main().SetHooks(hooks);
    fixture_->Highlight({2});
    Main().Action(QStringLiteral("MainMenu_Eintrag_Details"))->trigger();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(window_->Entry().Name, fixture_->ListedNames()[2]);
}

}  // namespace
}  // namespace tw::test

#include "details_window_test.moc"
