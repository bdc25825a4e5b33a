/*
 * Drives the add/change wizard through the real main window. TWizardRun builds a main-window
 * fixture under a fixed clock, plus a mail-text editor and the wizard, and routes the window's
 * open-wizard hook to the wizard. Tests fill controls found by object name, step with the Weiter
 * and Zurück handlers, and answer message boxes from a queue on the recording messages. They then
 * check the wizard state, the application's entries, and the ini and picture files in the data
 * folder. Validation, duplicate-name questions, cancelling, pictures, the shared mail-text editor,
 * translations and screen-reader names are each covered.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <map>

#include "core/entries/entry_files.h"
#include "core/ini/ini_files.h"
#include "core/languages/languages.h"
#include "core/operations/entry_operations.h"
#include "core/text/date_text.h"
#include "core/text/files.h"
#include "ui/add_change_window.h"
#include "ui/mail_text_window.h"
#include "ui/translation.h"
#include "ui/ui_fixture.h"
#include "ui/widgets/file_dialog_filter.h"

namespace tw::test {
namespace {

// The shipped language's correction message for these texts.
std::string Correction(const std::vector<int>& texts) {
    // Builds header text 8 followed by each text on its own line, each after CRLF and a dash.
    // Tests compare whole strings, so the texts must be listed in the order the message gives
    // them.
    std::string message = GetText(8) + ":";
    for (int text : texts) message += "\r\n-" + GetText(text);
    return message;
}

// Every file under the folder with its bytes.
std::map<QString, QByteArray> Snapshot(const std::string& folder) {
    std::map<QString, QByteArray> files;
    // Hidden files and files in subfolders are included, so any file the wizard writes or changes
    // shows up in the comparison.
    QDirIterator it(QString::fromStdString(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // .lock files are skipped so they do not count as a change to the data.
        if (file.fileName().endsWith(QStringLiteral(".lock"))) continue;
        // A file that cannot be opened fails the test but is still stored, with the empty bytes
        // readAll returns.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        files[file.fileName()] = file.readAll();
    }
    return files;
}

// A picture file of the given format.
void WritePicture(const std::string& path, const char* format, Qt::GlobalColor colour) {
    // A 40x60 image filled with one colour. The explicit format argument sets the file type,
    // whatever the extension says.
    QImage image(40, 60, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path), format)) << path;
}

// The main window with the wizard and the mail-text editor wired as start-up wires them.
class TWizardRun {
  public:
    // Members are built in declaration order: the clock first, so everything after it sees the
    // fixed time, then fixture_, mail_text_ and wizard_. wizard_ takes references to the fixture's
    // application and window and to mail_text_, so it must stay declared after them.
    explicit TWizardRun(const std::vector<TFixtureEntry>& entries = {})
        : fixture_(entries), wizard_(fixture_.App(), fixture_.Window(), mail_text_) {
        TMainWindowHooks hooks;
        // This hook is what the main window's new, edit and double-click commands call to open the
        // wizard.
        hooks.OpenAddChange = [this](TWizardMode mode, int id) { wizard_.OpenWizard(mode, id); };
        fixture_.Window().SetHooks(hooks);
        fixture_.Window().show();
    }

    TMainWindowFixture& Fixture() { return fixture_; }
    TfAddChange& Wizard() { return wizard_; }
    TfMailText& MailText() { return mail_text_; }
    TfMain& Main() { return fixture_.Window(); }
    TRecordingMessages& Messages() { return fixture_.Messages(); }
    std::string Data(const std::string& name) const { return fixture_.DataDir().File(name); }

    template <typename T>
    T* Find(const char* name) {
        // Controls are looked up among the wizard's children by object name. A missing one fails
        // the test and yields null.
        T* control = wizard_.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QLineEdit* Edit(const char* name) { return Find<QLineEdit>(name); }
    QCheckBox* Box(const char* name) { return Find<QCheckBox>(name); }
    // The named control must be a QLabel, because the returned pointer is used at once.
    QString Text(const char* name) { return Find<QLabel>(name)->text(); }

    /// Fills the first step of a new entry and goes on.
    void Basics(const QString& name, const QString& date) {
        Edit("Step0_Name")->setText(name);
        Edit("Step0_Date")->setText(date);
        // Moving on goes through the Weiter handler, which validates step 0 first.
        wizard_.Unten_WeiterClick();
    }
    /// Step 2: reminds by e-mail of its own, to that address.
    void OwnMail(const QString& to) {
        // The standard box is cleared first, because the own channel boxes are enabled only while
        // it is off.
        Box("Step2_Standard")->setChecked(false);
        Box("Step2_EMail")->setChecked(true);
        Edit("Step2_EMail_To")->setText(to);
        Edit("Step2_EMail_From")->setText(QStringLiteral("ich@example.org"));
    }
    /// "Bearbeiten" of the main window on the row of that entry.
    void EditEntry(int id) {
        // The id is looked up in the displayed order, because the row shown need not equal the id.
        // That row is highlighted and the Edit command is run on it.
        const std::vector<int> ids = fixture_.Window().DisplayedIds();
        const auto row = std::find(ids.begin(), ids.end(), id);
        ASSERT_NE(row, ids.end()) << id;
        fixture_.Highlight({static_cast<int>(row - ids.begin())});
        fixture_.Window().EditExecute();
    }
    /// Fires the wizard's re-enabling timer now.
    void FireCheckTimer() {
        // An interval of 1 is expected. The timeout signal is invoked by name through the
        // meta-object, so nothing waits for the event loop.
        QTimer& timer = wizard_.CheckTimer();
        EXPECT_EQ(timer.interval(), 1);
        EXPECT_TRUE(QMetaObject::invokeMethod(&timer, "timeout"));
    }

  private:
    // A fixed clock for the whole run. It is declared first so it is in place before the fixture
    // and the wizard are built.
    TScopedClock clock_{D(1, 6, 2024) + 0.5};
    TMainWindowFixture fixture_;
    TfMailText mail_text_;
    TfAddChange wizard_;
};

// In fixture order these become ids 0 and 1, so later tests find Anna Berg by id 0 and Clara by id
// 1.
const std::vector<TFixtureEntry> kTwo = {{"Anna Berg", "10.05.1990"}, {"Clara", "11.12.2000"}};

TEST(AddChangeWindow, NewEntryOpensDisablingTheMainWindowWithTheFirstStep) {
    TWizardRun run;
    run.Main().NewExecute();
    TfAddChange& wizard = run.Wizard();
    ASSERT_TRUE(wizard.isVisible());
    // Opening the wizard disables the main window until the wizard is closed.
    EXPECT_FALSE(run.Main().isEnabled());
    EXPECT_EQ(wizard.CurrentStep(), 0);
    EXPECT_FALSE(wizard.Editing());
    // An Id of -1 marks an entry that has not been saved yet.
    EXPECT_EQ(wizard.WorkingEntry().Id, -1);
    EXPECT_EQ(run.Text("Oben_Titel").toStdString(), GetText(10));
    EXPECT_EQ(run.Text("Oben_Caption").toStdString(), GetText(18));
    EXPECT_EQ(run.Text("Oben_Remark").toStdString(), "* = " + GetText(19) + " ");
    // The step label counts step 1 of 5.
    EXPECT_EQ(run.Text("Unten_Schritt").toStdString(), GetText(16) + " 1 " + GetText(17) + " 5");
    EXPECT_EQ(run.Find<QPushButton>("Unten_Zurueck")->text().toStdString(), GetText(12));
    EXPECT_EQ(run.Find<QPushButton>("Unten_Weiter")->text().toStdString(), GetText(15) + " -->");
    // No sex is chosen yet: index -1 shows the combo box's placeholder.
    EXPECT_EQ(run.Find<QComboBox>("Step0_Sex")->currentIndex(), -1);
    EXPECT_TRUE(run.Find<QRadioButton>("Step0_Birthday")->isChecked());
    EXPECT_FALSE(run.Edit("Step0_UserEvent")->isEnabled());
    EXPECT_TRUE(run.Messages().Boxes.empty());
}

TEST(AddChangeWindow, DateIsCompletedIntoTheFieldAndABlankYearRefused) {
    TWizardRun run;
    run.Main().NewExecute();
    // The date field's blank form, with no year, is refused with correction text 2 alone.
    run.Basics(QStringLiteral("Anna"), QStringLiteral("  .  .    "));
    EXPECT_EQ(run.Messages().Boxes, std::vector<std::string>{Correction({2})});
    EXPECT_EQ(run.Messages().Icons.back(), TMsgIcon::None);
    EXPECT_EQ(run.Wizard().CurrentStep(), 0);

    // Day and month are padded and the two-digit year 80 is completed to 1980, in the field itself
    // as well as in the entry.
    run.Basics(QStringLiteral("Anna"), QStringLiteral(" 5. 3.  80"));
    EXPECT_EQ(run.Wizard().CurrentStep(), 1);
    EXPECT_EQ(run.Edit("Step0_Date")->text(), QStringLiteral("05.03.1980"));
    EXPECT_EQ(run.Wizard().WorkingEntry().Date, D(5, 3, 1980));
    EXPECT_EQ(run.Find<QPushButton>("Unten_Zurueck")->text().toStdString(), "<-- " + GetText(13));
}

TEST(AddChangeWindow, EveryFailedCheckOfAStepIsListedInOneMessage) {
    TWizardRun run;
    run.Main().NewExecute();
    run.Find<QRadioButton>("Step0_User")->setChecked(true);
    EXPECT_TRUE(run.Edit("Step0_UserEvent")->isEnabled());
    run.Edit("Step0_UserEvent")->setText(QStringLiteral("ab"));
    run.Edit("Step0_Email")->setText(QStringLiteral("kein at"));
    // A one-letter name, a two-letter user event, an address without an at sign and this date fail
    // together, in a single box listing texts 0 to 3.
    run.Basics(QStringLiteral("A"), QStringLiteral("29.02.9999"));
    EXPECT_EQ(run.Messages().Boxes, std::vector<std::string>{Correction({0, 1, 2, 3})});
    EXPECT_EQ(run.Wizard().CurrentStep(), 0);

    // Reminder times without the standard and without a day.
    run.Edit("Step0_UserEvent")->setText(QStringLiteral("Dienstjubiläum"));
    run.Edit("Step0_Email")->clear();
    run.Basics(QStringLiteral("Anna"), QStringLiteral("05.03.9999"));
    ASSERT_EQ(run.Wizard().CurrentStep(), 1);
    QCheckBox* day = run.Box("Step1_d7");
    // The day boxes stay disabled while the standard reminder times are on.
    EXPECT_FALSE(day->isEnabled());
    run.Box("Step1_Standard")->setChecked(false);
    EXPECT_TRUE(day->isEnabled());
    run.Wizard().Unten_WeiterClick();
    // With no day checked, step 1 is refused with text 4.
    EXPECT_EQ(run.Messages().Boxes.back(), Correction({4}));
    day->setChecked(true);
    run.Wizard().Unten_WeiterClick();
    ASSERT_EQ(run.Wizard().CurrentStep(), 2);

    // Channels: the e-mail fields follow the two boxes; a short recipient is named.
    QLineEdit* to = run.Edit("Step2_EMail_To");
    // Sound and the address fields stay off while the standard channels are on. The address fields
    // also need the e-mail box checked.
    EXPECT_FALSE(run.Box("Step2_Sound")->isEnabled());
    EXPECT_FALSE(to->isEnabled());
    run.Box("Step2_Standard")->setChecked(false);
    EXPECT_TRUE(run.Box("Step2_Sound")->isEnabled());
    EXPECT_FALSE(to->isEnabled());
    run.Box("Step2_EMail")->setChecked(true);
    EXPECT_TRUE(to->isEnabled());
    EXPECT_TRUE(run.Find<QPushButton>("Step2_bEdit")->isEnabled());
    to->setText(QStringLiteral("a@b.c"));
    run.Edit("Step2_EMail_From")->setText(QStringLiteral("ich@example.org"));
    // A mail text is set, so the box that follows is about the short recipient.
    run.MailText().SetLines({"Alles Gute, %name%!"});
    const size_t boxes = run.Messages().Boxes.size();
    run.Wizard().Unten_WeiterClick();
    EXPECT_EQ(run.Messages().Boxes.back(), Correction({5}));

    // Back to step 1 is not validated, and what was typed stays.
    run.Wizard().Unten_ZurueckClick();
    EXPECT_EQ(run.Wizard().CurrentStep(), 1);
    // Going back added no box: Zurück does not validate.
    EXPECT_EQ(run.Messages().Boxes.size(), boxes + 1);
    EXPECT_EQ(run.Wizard().WorkingEntry().EmailTo, "a@b.c");
    run.Wizard().Unten_WeiterClick();
    EXPECT_EQ(run.Wizard().CurrentStep(), 2);
    EXPECT_EQ(to->text(), QStringLiteral("a@b.c"));
    EXPECT_TRUE(run.Box("Step2_EMail")->isChecked());
}

TEST(AddChangeWindow, AnExistingNameIsAskedAboutForNewEntriesRenamesAndCaseChanges) {
    TWizardRun run(kTwo);
    TfAddChange& wizard = run.Wizard();

    // A new entry of an existing name, in other letters: No stays on the first step.
    run.Main().NewExecute();
    // Answers are taken from this queue in order. No keeps the wizard on step 0.
    run.Messages().Answers = {TMsgAnswer::No};
    run.Basics(QStringLiteral("anna berg"), QStringLiteral("01.01.2000"));
    // The name matches "Anna Berg" although written in other letter case.
    EXPECT_EQ(run.Messages().Boxes, std::vector<std::string>{GetText(11)});
    EXPECT_EQ(run.Messages().Icons.back(), TMsgIcon::Question);
    EXPECT_EQ(wizard.CurrentStep(), 0);
    run.Messages().Answers = {TMsgAnswer::Yes};
    wizard.Unten_WeiterClick();
    EXPECT_EQ(wizard.CurrentStep(), 1);
    run.Messages().Answers = {TMsgAnswer::Yes};
    // Yes is queued for the question that closing with typed changes asks.
    wizard.close();

    // Changing an entry without renaming it asks nothing.
    run.Messages().Boxes.clear();
    // Id 0 fills step 0 from Anna Berg's stored values.
    wizard.OpenWizard(TWizardMode::ChangeEntry, 0);
    EXPECT_TRUE(wizard.Editing());
    EXPECT_EQ(run.Text("Oben_Titel").toStdString(), GetText(9));
    EXPECT_EQ(run.Edit("Step0_Name")->text(), QStringLiteral("Anna Berg"));
    EXPECT_EQ(run.Edit("Step0_Date")->text(), QStringLiteral("10.05.1990"));
    wizard.Unten_WeiterClick();
    EXPECT_TRUE(run.Messages().Boxes.empty());
    EXPECT_EQ(wizard.CurrentStep(), 1);

    // Renamed onto the other entry: asked.
    wizard.Unten_ZurueckClick();
    run.Edit("Step0_Name")->setText(QStringLiteral("CLARA"));
    run.Messages().Answers = {TMsgAnswer::No};
    wizard.Unten_WeiterClick();
    EXPECT_EQ(run.Messages().Boxes, std::vector<std::string>{GetText(11)});
    EXPECT_EQ(wizard.CurrentStep(), 0);

    // Only the letter case of its own name: asked too, the entry itself being the match.
    run.Edit("Step0_Name")->setText(QStringLiteral("anna berg"));
    run.Messages().Answers = {TMsgAnswer::Yes};
    wizard.Unten_WeiterClick();
    // There are two boxes in all: the rename onto Clara and this one.
    EXPECT_EQ(run.Messages().Boxes.size(), 2u);
    EXPECT_EQ(run.Messages().Boxes.back(), GetText(11));
    EXPECT_EQ(wizard.CurrentStep(), 1);
    EXPECT_EQ(wizard.WorkingEntry().Name, "anna berg");
}

TEST(AddChangeWindow, NewEntryWithPictureIsSavedReadBackAndListed) {
    TWizardRun run(std::vector<TFixtureEntry>{{"Anna Berg", "10.05.1990"}});
    TTempDir user;
    WritePicture(user.File("Foto.PNG"), "PNG", Qt::red);
    run.Main().NewExecute();
    // Index 2 is what is stored as Sex 2, and the marriage button becomes Event 1.
    run.Find<QComboBox>("Step0_Sex")->setCurrentIndex(2);
    run.Find<QRadioButton>("Step0_Marriage")->setChecked(true);
    run.Edit("Step0_Remark")->setText(QStringLiteral("Kollegin"));
    run.Edit("Step0_Email")->setText(QStringLiteral("dora@example.org"));
    run.Basics(QStringLiteral("Dora"), QStringLiteral("15.08.1970"));
    run.Box("Step1_Standard")->setChecked(false);
    run.Box("Step1_d0")->setChecked(true);
    run.Box("Step1_d14")->setChecked(true);
    run.Wizard().Unten_WeiterClick();
    // Step 2 is left on its standard channels.
    run.Wizard().Unten_WeiterClick();  // standard channels
    ASSERT_EQ(run.Wizard().CurrentStep(), 3);
    EXPECT_EQ(run.Text("Oben_Caption").toStdString(), GetText(177));
    // The picture chooser is replaced, so no file dialog opens and this file is taken.
    run.Wizard().SetPictureChooser([&user] { return QString::fromStdString(user.File("Foto.PNG")); });
    run.Wizard().Step3_bImageClick();
    EXPECT_FALSE(run.Find<QLabel>("Step3_iImage")->pixmap().isNull());
    run.Wizard().Unten_WeiterClick();

    ASSERT_EQ(run.Wizard().CurrentStep(), 4);
    EXPECT_EQ(run.Text("Step4_Name"), QStringLiteral("Dora"));
    EXPECT_EQ(run.Text("Step4_Date"), QStringLiteral("15.08.1970"));
    EXPECT_EQ(run.Text("Step4_EMail"), QStringLiteral("dora@example.org"));
    EXPECT_EQ(run.Text("Step4_Remark"), QStringLiteral("Kollegin"));
    EXPECT_EQ(run.Text("Step4_Event").toStdString(), GetText(84));
    EXPECT_EQ(run.Text("Step4_RememberOptions").toStdString(), GetText(100));
    // The chosen days are listed in the summary, separated by commas.
    EXPECT_EQ(run.Text("Step4_RememberTimes"), QStringLiteral("0, 14"));
    EXPECT_FALSE(run.Find<QLabel>("Step4_Image")->pixmap().isNull());
    EXPECT_EQ(run.Find<QPushButton>("Unten_Weiter")->text().toStdString(), GetText(14));
    run.Wizard().Unten_WeiterClick();

    EXPECT_TRUE(run.Wizard().Saved());
    EXPECT_FALSE(run.Wizard().isVisible());
    EXPECT_TRUE(run.Main().isEnabled());
    EXPECT_TRUE(run.Messages().Boxes.empty()) << run.Messages().Boxes.front();
    // Two names are listed: the fixture's entry and the new one.
    EXPECT_EQ(run.Fixture().ListedNames().size(), 2u);

    // As a fresh start reads it from disk.
    const std::string picture = run.Data("images/1.png");
    EXPECT_EQ(ReadFile(picture), ReadFile(user.File("Foto.PNG")));
    TTWIniFiles files;
    std::string error;
    // A newly opened ini set reads the entry back as a fresh start would.
    ASSERT_TRUE(files.Open(run.Fixture().DataDir().Path(), &error)) << error;
    TTWEntry saved;
    ASSERT_EQ(ReadEntry(saved, 1, files), TReadEntryResult::Valid);
    EXPECT_EQ(saved.Name, "Dora");
    EXPECT_EQ(saved.Sex, 2);
    EXPECT_EQ(saved.Event, 1);
    EXPECT_EQ(saved.Remark, "Kollegin");
    EXPECT_EQ(saved.Date, D(15, 8, 1970));
    EXPECT_EQ(saved.Image, picture);
    EXPECT_EQ(saved.RememberTimes, (TRememberTimes{rtD0, rtD14}));
    EXPECT_EQ(saved.RememberOptions, (TRememberOptions{roStandard}));
    EXPECT_TRUE(files.EntriesIni.ValueExists("1", "REM_53")) << "this year's occurrence is never caught up";
}

TEST(AddChangeWindow, UnusualCharactersComeBackAsTheSummaryShowedThem) {
    TWizardRun run;
    run.Main().NewExecute();
    run.Edit("Step0_Remark")->setText(QString::fromUtf8("a=b [c] ; 李\r\nzwei"));
    // Line breaks become single spaces, both in the summary and on disk. Brackets, equals signs
    // and semicolons must not start ini sections or keys.
    run.Basics(QString::fromUtf8("[Zoë]=\n€ 🎂"), QStringLiteral("01.02.2003"));
    for (int step = 1; step <= 4; ++step) run.Wizard().Unten_WeiterClick();
    ASSERT_TRUE(run.Wizard().Saved());
    EXPECT_EQ(run.Text("Step4_Name"), QString::fromUtf8("[Zoë]= € 🎂"));

    TTWIniFiles files;
    std::string error;
    ASSERT_TRUE(files.Open(run.Fixture().DataDir().Path(), &error)) << error;
    TTWEntry saved;
    ASSERT_EQ(ReadEntry(saved, 0, files), TReadEntryResult::Valid);
    EXPECT_EQ(saved.Name, "[Zoë]= € 🎂");
    EXPECT_EQ(saved.Remark, "a=b [c] ; 李 zwei");
    EXPECT_EQ(files.EntriesIni.ReadSections(), std::vector<std::string>{"0"}) << "no line became a section";
}

TEST(AddChangeWindow, ChangedEntryWhosePictureIsRemovedLosesTheStoredFile) {
    TWizardRun run(kTwo);
    TTempDir user;
    WritePicture(user.File("anna.jpg"), "JPG", Qt::blue);
    TTWEntry anna = *run.Fixture().App().Entries().FindId(0);
    anna.Image = user.File("anna.jpg");
    // SaveEntry is called directly first, so the entry already has its stored copy in images
    // before the wizard opens.
    ASSERT_EQ(SaveEntry(run.Fixture().App().Session, anna).Result, TSaveEntryResult::Saved);
    const std::string stored = run.Data("images/0.jpg");
    ASSERT_TRUE(FileExists(stored));

    run.EditEntry(0);
    ASSERT_TRUE(run.Wizard().isVisible());
    // Three Weiter clicks reach step 3, the picture page.
    for (int step = 1; step <= 3; ++step) run.Wizard().Unten_WeiterClick();
    ASSERT_EQ(run.Wizard().CurrentStep(), 3);
    EXPECT_EQ(run.Wizard().PicturePath().toStdString(), stored);
    // Loaded before its page was shown, the picture still fills the preview as shown.
    const QLabel* preview = run.Find<QLabel>("Step3_iImage");
    const QPixmap shown = preview->pixmap();
    // Scaled to fit with its aspect kept, the picture must fill either the label's height or its
    // width.
    EXPECT_TRUE(shown.height() == preview->height() || shown.width() == preview->width())
        << shown.width() << "x" << shown.height() << " in " << preview->width() << "x" << preview->height();
    run.Wizard().Step3_bDeleteClick();
    EXPECT_TRUE(run.Find<QLabel>("Step3_iImage")->pixmap().isNull());
    run.Wizard().Unten_WeiterClick();
    EXPECT_TRUE(run.Find<QLabel>("Step4_Image")->pixmap().isNull());
    run.Wizard().Unten_WeiterClick();

    EXPECT_TRUE(run.Wizard().Saved());
    // Only the stored copy is removed; the user's own file remains.
    EXPECT_FALSE(FileExists(stored));
    EXPECT_TRUE(FileExists(user.File("anna.jpg")));
    // The entry itself is kept, now without a picture path.
    EXPECT_EQ(run.Fixture().App().Entries().FindId(0)->Image, "");
    EXPECT_EQ(run.Fixture().App().Entries().Count(), 2u);
}

TEST(AddChangeWindow, PicturesThatCannotBeLoadedOrCopiedAreDroppedAndTheEntryKept) {
    TWizardRun run;
    TTempDir user;
    WriteFile(user.File("kaputt.jpg"), "no picture at all");
    WritePicture(user.File("gut.bmp"), "BMP", Qt::green);
    // Where the pictures folder belongs lies a file: the folder cannot be made.
    WriteFile(run.Data("images"), "in the way");

    run.Main().NewExecute();
    run.Basics(QStringLiteral("Emil"), QStringLiteral("03.03.2003"));
    for (int step = 1; step <= 2; ++step) run.Wizard().Unten_WeiterClick();
    // Bytes that are no picture are refused and leave no path chosen.
    EXPECT_FALSE(run.Wizard().ChoosePicture(QString::fromStdString(user.File("kaputt.jpg"))));
    EXPECT_TRUE(run.Wizard().PicturePath().isEmpty());
    // The valid BMP is accepted here. Its copy fails at saving because images is a file, and the
    // entry is then saved without a picture.
    EXPECT_TRUE(run.Wizard().ChoosePicture(QString::fromStdString(user.File("gut.bmp"))));
    run.Wizard().Unten_WeiterClick();
    run.Wizard().Unten_WeiterClick();

    EXPECT_TRUE(run.Wizard().Saved());
    ASSERT_EQ(run.Fixture().App().Entries().Count(), 1u);
    EXPECT_EQ(run.Fixture().App().Entries()[0].Name, "Emil");
    EXPECT_EQ(run.Fixture().App().Entries()[0].Image, "");
    EXPECT_EQ(ReadFile(run.Data("images")), "in the way");
}

TEST(AddChangeWindow, ClosingUnsavedAsksAndLeavesEveryFileAsItWas) {
    TWizardRun run(kTwo);
    TTempDir user;
    WritePicture(user.File("x.png"), "PNG", Qt::red);
    // A byte snapshot of the data folder, taken before any change and compared after the cancel.
    const std::map<QString, QByteArray> before = Snapshot(run.Fixture().DataDir().Path());
    ASSERT_FALSE(before.empty());

    run.EditEntry(1);
    run.Edit("Step0_Name")->setText(QStringLiteral("Clara Neu"));
    run.Wizard().Unten_WeiterClick();
    run.Wizard().Unten_WeiterClick();
    ASSERT_EQ(run.Wizard().CurrentStep(), 2);
    // No to the close question keeps the wizard open and the main window disabled.
    run.Messages().Answers = {TMsgAnswer::No};
    run.Wizard().close();
    EXPECT_EQ(run.Messages().Boxes, std::vector<std::string>{GetText(23)});
    EXPECT_TRUE(run.Wizard().isVisible());
    EXPECT_FALSE(run.Main().isEnabled());

    run.Wizard().Unten_WeiterClick();
    // The picture is chosen after the refusal, and it is still not written when the wizard is
    // cancelled.
    run.Wizard().ChoosePicture(QString::fromStdString(user.File("x.png")));
    run.Wizard().Unten_WeiterClick();
    ASSERT_EQ(run.Wizard().CurrentStep(), 4);
    run.Messages().Answers = {TMsgAnswer::Yes};
    run.Wizard().close();
    EXPECT_FALSE(run.Wizard().isVisible());
    EXPECT_TRUE(run.Main().isEnabled());
    EXPECT_EQ(Snapshot(run.Fixture().DataDir().Path()), before);
    // The rename was never saved.
    EXPECT_EQ(run.Fixture().App().Entries().FindId(1)->Name, "Clara");

    // "Schließen" on the first step is the same close.
    run.Main().NewExecute();
    run.Messages().Answers = {TMsgAnswer::Yes};
    run.Wizard().Unten_ZurueckClick();
    EXPECT_FALSE(run.Wizard().isVisible());
    EXPECT_TRUE(run.Main().isEnabled());
    // Three questions in all: the two closes above and the Schließen button.
    EXPECT_EQ(run.Messages().Boxes.size(), 3u);
}

TEST(AddChangeWindow, EscapeCancelsAndAsksOnlyWhenSomethingWasTyped) {
    TWizardRun run(kTwo);
    // Opened and left at once: nothing to lose, nothing asked.
    run.Main().NewExecute();
    // Escape goes to the focused widget when there is one, as a real key press would.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &run.Wizard(),
                    Qt::Key_Escape);
    EXPECT_FALSE(run.Wizard().isVisible());
    EXPECT_TRUE(run.Main().isEnabled());
    EXPECT_TRUE(run.Messages().Boxes.empty());

    // Typed in: Escape asks, "No" keeps the wizard with what was typed.
    run.Main().NewExecute();
    QTest::keyClicks(run.Edit("Step0_Name"), QStringLiteral("Greta"));
    run.Messages().Answers = {TMsgAnswer::No};
    QTest::keyClick(run.Edit("Step0_Name"), Qt::Key_Escape);
    EXPECT_EQ(run.Messages().Boxes, std::vector<std::string>{GetText(23)});
    EXPECT_TRUE(run.Wizard().isVisible());
    EXPECT_EQ(run.Edit("Step0_Name")->text(), "Greta");
    run.Messages().Answers = {TMsgAnswer::Yes};
    QTest::keyClick(run.Edit("Step0_Name"), Qt::Key_Escape);
    EXPECT_FALSE(run.Wizard().isVisible());
    EXPECT_TRUE(run.Main().isEnabled());
    EXPECT_EQ(run.Fixture().App().Entries().Count(), 2u);

    // A changed entry asks as soon as a box was clicked, even on a later step.
    run.EditEntry(1);
    run.Wizard().Unten_WeiterClick();
    // A real mouse click on the standard box marks the entry as changed, so Escape asks although
    // no text was typed.
    QTest::mouseClick(run.Box("Step1_Standard"), Qt::LeftButton);
    run.Messages().Boxes.clear();
    run.Messages().Answers = {TMsgAnswer::Yes};
    QTest::keyClick(&run.Wizard(), Qt::Key_Escape);
    EXPECT_EQ(run.Messages().Boxes, std::vector<std::string>{GetText(23)});
    EXPECT_FALSE(run.Wizard().isVisible());
}

TEST(AddChangeWindow, EveryInputHasANameForScreenReaders) {
    TWizardRun run;
    TTWLanguages& languages = *run.Fixture().App().Session.Languages;
    for (const char* file : {"english.twl", "german.twl"}) {
        SCOPED_TRACE(file);
        // The language is switched, its strings are reloaded and the form is translated before the
        // wizard opens, so names are checked in each language.
        languages.SetCurrentLanguage(file);
        languages.LoadStrings();
        TranslateForm("fAddChange");
        run.Main().NewExecute();
        for (int step = 0; step < 5; ++step) {
            const std::vector<std::string> unnamed = test::UnnamedInputs(run.Wizard());
            EXPECT_TRUE(unnamed.empty()) << "step " << step << ": " << ::testing::PrintToString(unnamed);
            // Step 0 needs valid basics to move on; the later steps pass on their defaults.
            if (step == 0)
                run.Basics(QStringLiteral("Greta Garbo"), QStringLiteral("18.09.1905"));
            else
                run.Wizard().Unten_WeiterClick();
        }
        // A window of its own, not the filler of another.
        QAccessibleInterface* wizard = QAccessible::queryAccessibleInterface(&run.Wizard());
        ASSERT_NE(wizard, nullptr);
        EXPECT_EQ(wizard->role(), QAccessible::Dialog);
        // The name is the language's caption, for the controls without a caption too.
        const bool english = std::string(file) == "english.twl";
        EXPECT_EQ(
            QAccessible::queryAccessibleInterface(run.Find<QComboBox>("Step0_Sex"))->text(QAccessible::Name),
            english ? "Sex" : "Geschlecht");
        EXPECT_EQ(QAccessible::queryAccessibleInterface(run.Edit("Step0_Date"))->text(QAccessible::Name),
                  english ? "Date *" : "Datum *");
        // Yes to the close question, so the next language starts with a closed wizard.
        run.Messages().Answers = {TMsgAnswer::Yes};
        run.Wizard().close();
    }
}

TEST(AddChangeWindow, MailTextEditorDisablesTheWizardUntilItIsClosed) {
    TWizardRun run;
    run.MailText().SetLines({"Zuletzt bearbeitet"});
    run.Main().NewExecute();
    run.Basics(QStringLiteral("Anna"), QStringLiteral("01.01.2001"));
    run.Wizard().Unten_WeiterClick();
    run.OwnMail(QStringLiteral("anna@example.org"));
    // Lines set in the editor before the wizard opened are gone once a new entry reaches step 2.
    EXPECT_EQ(run.MailText().Lines(), std::vector<std::string>{})
        << "a new entry starts without the text edited last";

    run.Find<QPushButton>("Step2_bEdit")->click();
    EXPECT_TRUE(run.MailText().isVisible());
    EXPECT_FALSE(run.Wizard().isEnabled());
    // Opening the editor disables the wizard and starts the check timer. The timer re-enables the
    // wizard only once the editor is closed.
    ASSERT_TRUE(run.Wizard().CheckTimer().isActive());
    run.FireCheckTimer();
    EXPECT_FALSE(run.Wizard().isEnabled()) << "the editor is still open";

    run.MailText().Text()->setPlainText(QStringLiteral("Hallo %name%,\nalles Gute!\n"));
    run.MailText().findChild<QPushButton*>(QStringLiteral("bSave"))->click();
    EXPECT_FALSE(run.MailText().isVisible());
    run.FireCheckTimer();
    EXPECT_TRUE(run.Wizard().isEnabled());
    // The timer stops itself once the wizard is enabled again.
    EXPECT_FALSE(run.Wizard().CheckTimer().isActive());

    run.Wizard().Unten_WeiterClick();
    ASSERT_EQ(run.Wizard().CurrentStep(), 3);
    // The text is stored with each newline written as backslash-n and the trailing newline
    // dropped. The editor still holds the text as typed.
    EXPECT_EQ(run.Wizard().WorkingEntry().EmailText, "Hallo %name%,\\nalles Gute!");
    EXPECT_EQ(run.MailText().Text()->toPlainText(), QStringLiteral("Hallo %name%,\nalles Gute!\n"));

    // An owner that is hidden is not enabled by the timer.
    QWidget owner;
    owner.setEnabled(false);
    // An owner widget that was never shown and is disabled is not to be enabled.
    EXPECT_FALSE(OwnerMayBeEnabled(owner, run.MailText()));
}

// The mail-text editor is shared by every entry and the options: Bernd's text must not become
// Carla's, who never opened it, and each entry edited shows its own.
TEST(AddChangeWindow, EachEntryHasItsOwnMailTextAndANewOneStartsWithout) {
    TWizardRun run;
    run.Main().NewExecute();
    run.Basics(QStringLiteral("Bernd"), QStringLiteral("01.01.1980"));
    run.Wizard().Unten_WeiterClick();
    run.OwnMail(QStringLiteral("bernd@example.org"));
    run.Find<QPushButton>("Step2_bEdit")->click();
    run.MailText().Text()->setPlainText(QStringLiteral("Lieber Bernd,\nalles Gute!"));
    run.MailText().findChild<QPushButton*>(QStringLiteral("bSave"))->click();
    run.FireCheckTimer();
    for (int step = 2; step <= 4; ++step) run.Wizard().Unten_WeiterClick();
    // On failure the last message box is printed.
    ASSERT_TRUE(run.Wizard().Saved()) << (run.Messages().Boxes.empty() ? "" : run.Messages().Boxes.back());

    run.Main().NewExecute();
    run.Basics(QStringLiteral("Carla"), QStringLiteral("02.02.1990"));
    run.Wizard().Unten_WeiterClick();
    // Carla starts with no lines, although Bernd's were the editor's last text.
    EXPECT_EQ(run.MailText().Lines(), std::vector<std::string>{});
    for (int step = 2; step <= 4; ++step) run.Wizard().Unten_WeiterClick();
    ASSERT_TRUE(run.Wizard().Saved());

    TIniStore entries;
    ASSERT_TRUE(entries.Open(run.Data("entries.ini")));
    // Bernd got id 0 and Carla id 1. Carla's key exists but is empty, since the default "?" would
    // show a missing key.
    EXPECT_EQ(entries.ReadString("0", "EMAIL_text", ""), "Lieber Bernd,\\nalles Gute!");
    EXPECT_EQ(entries.ReadString("1", "EMAIL_text", "?"), "");

    struct TCase {
        int Id;
        std::vector<std::string> Lines;
    };
    // Id 0 is edited twice with Carla in between. Each entry loads its own text every time, and
    // viewing Carla does not replace Bernd's.
    for (const TCase& c : {TCase{0, {"Lieber Bernd,", "alles Gute!"}}, TCase{1, {}},
                           TCase{0, {"Lieber Bernd,", "alles Gute!"}}}) {
        SCOPED_TRACE(c.Id);
        run.EditEntry(c.Id);
        run.Wizard().Unten_WeiterClick();
        run.Wizard().Unten_WeiterClick();
        ASSERT_EQ(run.Wizard().CurrentStep(), 2);
        EXPECT_EQ(run.MailText().Lines(), c.Lines);
        run.Messages().Answers = {TMsgAnswer::Yes};
        run.Wizard().close();
    }
}

TEST(AddChangeWindow, CalendarDateAndEditOfAnEntryFillTheFirstStep) {
    TWizardRun run(kTwo);
    // Opening on a calendar date fills the date field, leap day included.
    run.Wizard().OpenWizardOnDate(D(29, 2, 2028));
    EXPECT_EQ(run.Edit("Step0_Date")->text(), QStringLiteral("29.02.2028"));
    EXPECT_FALSE(run.Main().isEnabled());
    run.Messages().Answers = {TMsgAnswer::Yes};
    run.Wizard().close();

    // A row whose entry has gone meanwhile opens nothing and leaves the main window usable.
    run.Wizard().OpenWizard(TWizardMode::ChangeEntry, 42);
    EXPECT_FALSE(run.Wizard().isVisible());
    EXPECT_TRUE(run.Main().isEnabled());
}

TEST(AddChangeWindow, MainWindowCommandsAndDoubleClicksOpenTheWizard) {
    TWizardRun run(kTwo);
    TfAddChange& wizard = run.Wizard();
    auto close = [&] {
        run.Messages().Answers = {TMsgAnswer::Yes};
        wizard.close();
        ASSERT_FALSE(wizard.isVisible());
        ASSERT_TRUE(run.Main().isEnabled());
    };
    run.Main().Action("MainMenu_Eintrag_New")->trigger();
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_FALSE(wizard.Editing());
    close();

    run.EditEntry(1);
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_EQ(wizard.WorkingEntry().Id, 1);
    EXPECT_FALSE(run.Main().isEnabled());
    close();

    // With DblList set to 1, a double click edits the entry of the current row.
    run.Fixture().App().Options.ProgramOptions.DblList = 1;
    run.Fixture().Highlight({0, 1});  // the current row counts, not how many are highlighted
    run.Main().ListDoubleClick();
    EXPECT_TRUE(wizard.Editing());
    EXPECT_EQ(wizard.WorkingEntry().Id, run.Main().DisplayedIds().at(0));
    close();

    // With DblEmptyList set to 0 and no current index, a double click opens a new entry instead.
    run.Fixture().App().Options.ProgramOptions.DblEmptyList = 0;
    run.Main().List()->selectionModel()->clearCurrentIndex();
    run.Main().ListDoubleClick();
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_FALSE(wizard.Editing());
    close();
}

TEST(AddChangeWindow, ShippedLanguagesTranslateEveryCaption) {
    TWizardRun run;
    TTWLanguages& languages = *run.Fixture().App().Session.Languages;
    for (const char* file : {"english.twl", "german.twl"}) {
        languages.SetCurrentLanguage(file);
        languages.LoadStrings();
        TranslateForm("fAddChange");
        TranslateForm("fMailText");
        const bool english = std::string(file) == "english.twl";
        // Captions, the placeholder, item texts, the label, the dialog filter and the mail
        // editor's button must all change with the language.
        EXPECT_EQ(run.Find<QCheckBox>("Step1_d7")->text(), english ? "One week before" : "Eine Woche davor");
        EXPECT_EQ(run.Find<QComboBox>("Step0_Sex")->placeholderText(), english ? "Sex" : "Geschlecht");
        EXPECT_EQ(run.Find<QComboBox>("Step0_Sex")->itemText(1),
                  english ? "male" : QString::fromUtf8("männlich"));
        EXPECT_EQ(run.Find<QLabel>("Step0_lUnbekannt")->text(),
                  english ? "Year unknown = 9999 " : "Unbekanntes Jahr = 9999 ");
        EXPECT_EQ(run.Find<TFileDialogFilter>("Step3_OpenDialog")->NameFilters().join(";;"),
                  english ? "Pictures (*.bmp *.jpg *.jpeg *.png)" : "Bilddateien (*.bmp *.jpg *.jpeg *.png)");
        EXPECT_EQ(run.MailText().findChild<QPushButton*>(QStringLiteral("bSave"))->text(),
                  english ? "Back" : QString::fromUtf8("Zurück"));
    }
    EXPECT_TRUE(run.Messages().Boxes.empty()) << run.Messages().Boxes.front();  // every key has its control
}

}  // namespace
}  // namespace tw::test
