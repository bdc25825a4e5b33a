/*
 * Tests of the reminder window run it through the main window fixture's daily check, with sound,
 * speech, lock-key lights and desktop notifier each replaced by a fake that appends to one shared
 * TChannelLog. TReminderRun owns the fixture, the window and the fakes, and makes the window the
 * check's reminder starter. Its Settle and Fire run posted events and timers at once, so no test
 * waits for real time. Tests step with Next and Back, then read labels, buttons, the log and the
 * ini files on disk. RememberWindowMail adds a recording SMTP server script on loopback, whose
 * messages are read back from numbered files.
 */
#include "ui/remember_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ini/ini_store.h"
#include "core/languages/languages.h"
#include "core/net/server_process.h"
#include "core/reminders/light_show.h"
#include "core/test_support.h"
#include "core/text/files.h"
#include "platform/sound_player.h"
#include "platform/speech.h"
#include "ui/background_check.h"
#include "ui/remember.h"
#include "ui/translation.h"
#include "ui/ui_fixture.h"

namespace tw {
namespace {

using test::D;
using test::TFixtureEntry;
using test::TMainWindowFixture;
using test::TScopedClock;
using test::TServerProcess;
using test::TTempDir;

// What the channels were asked to do, in order.
struct TChannelLog {
    // Each path passed to Play, in call order, whether or not the fake reported a start.
    std::vector<std::string> Sounds;
    std::vector<std::string> Spoken;
    // Counts every Stop on any control the fake engine handed out, including a repeated Stop on
    // the same control.
    int SpeechStops = 0;
    // Counts each read of the Num lock key; the tests compare it with the number of light shows
    // they expect to have started.
    int Shows = 0;
    std::vector<std::string> Notifications;  // title + "|" + text
};

// Records each sound request and answers with one fixed result, so a test can make the sound fail
// to start without any audio device.
class TFakeSound : public TSoundPlayer {
  public:
    TFakeSound(TChannelLog& log, bool starts) : log_(log), starts_(starts) {}
    // The path is logged before the result is returned, so a failed start still counts in Sounds.
    bool Play(const std::string& wav_file) override {
        log_.Sounds.push_back(wav_file);
        return starts_;
    }

  private:
    TChannelLog& log_;
    bool starts_;
};

// Reports a sentence as still being spoken until the first Stop; later Stops still count in the
// log.
class TFakeSpeechControl : public TSpeechControl {
  public:
    explicit TFakeSpeechControl(TChannelLog& log) : log_(log) {}
    bool Speaking() const override { return speaking_; }
    void Stop() override {
        speaking_ = false;
        ++log_.SpeechStops;
    }

  private:
    TChannelLog& log_;
    // Starts true, so a freshly spoken sentence counts as running until something stops it.
    bool speaking_ = true;
};

// Logs each text, runs OnSpeak synchronously inside Speak, and returns a new control bound to the
// same log.
class TFakeSpeech : public TSpeechEngine {
  public:
    explicit TFakeSpeech(TChannelLog& log) : log_(log) {}
    std::unique_ptr<TSpeechControl> Speak(const std::string& text) override {
        log_.Spoken.push_back(text);
        if (OnSpeak) OnSpeak();
        return std::make_unique<TFakeSpeechControl>(log_);
    }
    // Optional; it runs after the text is logged and before Speak returns, so a test can close the
    // window in the middle of a step.
    std::function<void()> OnSpeak;

  private:
    TChannelLog& log_;
};

// Keeps the lock keys in a map instead of the real keyboard, counts every SetLockKey call, and
// passes the running count to OnChange so a test can act at a chosen change.
class TFakeLights : public TLockLights {
  public:
    explicit TFakeLights(TChannelLog& log) : log_(log) {}
    bool GetLockKey(TLockKey key) override {
        if (key == TLockKey::Num) ++log_.Shows;
        // For a key missing from the map, operator[] inserts it as off and returns false.
        return state_[key];
    }
    void SetLockKey(TLockKey key, bool on) override {
        state_[key] = on;
        ++changes_;
        if (OnChange) OnChange(changes_);
    }
    // Num and Scroll on and Caps off, a mixed start, so a restore can be told apart from all-on or
    // all-off; public so tests can read the final state.
    std::map<TLockKey, bool> state_{{TLockKey::Num, true}, {TLockKey::Caps, false}, {TLockKey::Scroll, true}};
    // Receives the count including the current change, e.g. 5 on the fifth SetLockKey of the run.
    std::function<void(int changes)> OnChange;

  private:
    TChannelLog& log_;
    // Never reset, so the count runs on across every show of one TReminderRun.
    int changes_ = 0;
};

// Always reports success and records "title|text"; OnNotify runs inside Notify, while the window
// is still sending.
class TFakeNotifier : public TDesktopNotifier {
  public:
    explicit TFakeNotifier(TChannelLog& log) : log_(log) {}
    bool Notify(const std::string& title, const std::string& text) override {
        log_.Notifications.push_back(title + "|" + text);
        if (OnNotify) OnNotify();
        return true;
    }
    std::function<void()> OnNotify;

  private:
    TChannelLog& log_;
};

// Friday, 3 May 2024, 10:00. The options' standard times are the first start's: on the day and
// 1, 5, 7, 14 and 21 days before.
TDateTime Now() { return D(3, 5, 2024) + 10.0 / 24; }

// The main window loaded on the entries, the reminder window wired to its check, and every
// channel replaced by a recording fake. The sound file is a temporary one.
class TReminderRun {
  public:
    // then_close is given for both of the fixture's flags; the auto-advance test uses it to get an
    // app with CheckAndClose set.
    explicit TReminderRun(const std::vector<TFixtureEntry>& entries, bool then_close = false)
        : fixture_(entries, then_close, then_close), window_(fixture_.App(), fixture_.Window()) {
        // The channels are replaced before any check runs; Remember owns the fakes, and Speech and
        // Lights keep raw pointers that hold only while those fakes stay installed.
        TTWRemember& remember = *fixture_.App().Remember;
        remember.SetSoundPlayer(std::make_unique<TFakeSound>(Log, true));
        auto speech = std::make_unique<TFakeSpeech>(Log);
        Speech = speech.get();
        remember.SetSpeechEngine(std::move(speech));
        auto lights = std::make_unique<TFakeLights>(Log);
        Lights = lights.get();
        remember.SetLockLights(std::move(lights));
        // The engine gets a pointer to a member it does not own, which is why the destructor
        // clears it again.
        fixture_.App().Engine.SetDesktopNotifier(&Notifier);
        // The file only has to exist: a path that does not exist is never played (see
        // UnusableSoundFileStaysSilent).
        test::WriteFile(sound_dir_.File("chime.wav"), "RIFF");
        Options().ProgramOptions.RememberSound = sound_dir_.File("chime.wav");
        // Standard channels for the tests: sound, speech and the lock-key light show; mail is off
        // unless a test sets it.
        Options().RememberOptions = {roSound, roSpeech, roKeyboard};
        fixture_.Window().Check().SetReminderStarter(&window_);
        // Counts the program end instead of quitting the test process.
        window_.SetEndProgram([this] { ++ProgramEnds; });
    }
    // The destructor body runs before any member is destroyed, so the engine never holds a pointer
    // to the destroyed Notifier while the fixture is torn down.
    ~TReminderRun() { fixture_.App().Engine.SetDesktopNotifier(nullptr); }

    TTagwacht& App() { return fixture_.App(); }
    TTWOptions& Options() { return fixture_.App().Options; }
    TfRemember& Window() { return window_; }
    TfMain& Main() { return fixture_.Window(); }
    test::TRecordingMessages& Messages() { return fixture_.Messages(); }
    const TTempDir& DataDir() const { return fixture_.DataDir(); }

    /// The daily check; lets the light-show timer fire.
    void Check() {
        // With due entries, the check opens this window on step one; Settle then lets that step's
        // light show run.
        fixture_.Window().Check().CheckTick();
        Settle();
    }
    /// Delivers the window's posted events and fires the light show's timer (1 ms after a
    /// finished step) if it runs, instead of waiting for it; nothing here waits for real time,
    /// so the one-second auto-advance timer never fires by itself.
    void Settle() {
        QCoreApplication::sendPostedEvents();
        QTimer& show = window_.KeyboardTimer();
        // The light-show timer is active only while a step's show is pending; otherwise nothing is
        // fired.
        if (show.isActive()) {
            // A 1 ms interval confirms it is the pending show and not some other state of the
            // timer.
            EXPECT_EQ(show.interval(), 1);
            Fire(show);
        }
    }
    /// What the timer's end does, now.
    void Fire(QTimer& timer) {
        // Invoking the signal by name runs the connected slots now; the timer's own schedule is
        // untouched. On failure the timer's objectName is printed.
        EXPECT_TRUE(QMetaObject::invokeMethod(&timer, "timeout")) << timer.objectName().toStdString();
        QCoreApplication::sendPostedEvents();
    }
    void Next() {
        // Same handler as the "Weiter" button: on the last step it closes the window.
        window_.Unten_WeiterClick();
        Settle();
    }
    void Back() {
        // Same handler as the "Zurück" button: on the first step it closes the window.
        window_.Unten_ZurueckClick();
        Settle();
    }
    // name must be an existing QLabel child of the window; findChild returns null otherwise.
    QString Text(const char* name) const { return window_.findChild<QLabel*>(name)->text(); }
    QPushButton* Button(const char* name) const { return window_.findChild<QPushButton*>(name); }

    /// Whether the file on disk holds the key in the entry's section.
    bool FileHas(const char* file, int id, const std::string& key) const {
        // A fresh store each call reads what is on disk, not the app's memory; sections are named
        // by the entry's id in decimal, 0 for the first fixture entry.
        TIniStore store;
        EXPECT_TRUE(store.Open(fixture_.DataDir().File(file)));
        return store.ValueExists(std::to_string(id), key);
    }

    // Shared by reference with every fake; declared first, so it exists before Notifier binds to
    // it.
    TChannelLog Log;
    TFakeSpeech* Speech = nullptr;
    TFakeLights* Lights = nullptr;
    // Incremented by the end-program callback set in the constructor.
    int ProgramEnds = 0;

  private:
    // Members are built in declaration order, so the clock already reads Now() while the fixture
    // loads and the window is built.
    TScopedClock clock_{Now()};
    TTempDir sound_dir_;
    // Built before window_, which takes the app and the main window from it in the initializer
    // list.
    TMainWindowFixture fixture_;
    TfRemember window_;

  public:
    // Declared last, so it is destroyed first, after the destructor body has already detached it
    // from the engine.
    TFakeNotifier Notifier{Log};
};

// Due on 3 May 2024: Anna on her day (occurrence 33 already marked from last year's reminder),
// Bernd's anniversary in 7 days; Clara in 48 days is not due.
std::vector<TFixtureEntry> TwoDue() {
    // Two are due: Anna at 0 days and Bernd at 10.05 − 03.05 = 7 days, both standard offsets;
    // Clara's 48 days matches none of 0, 1, 5, 7, 14, 21.
    return {
        {"Anna Berger", "03.05.1990", {}, {"REM_33"}},
        {"Bernd Krause", "10.05.2000", [](TTWEntry& e) { e.Event = 1; }, {"REM_23"}},
        {"Clara Dietz", "20.06.1980", {}, {"REM_43"}},
    };
}

TEST(RememberWindow, StepsThroughTwoEntriesWithLabelsWordingsAndMarks) {
    TReminderRun run(TwoDue());
    run.Check();

    ASSERT_TRUE(run.Window().isVisible());
    EXPECT_FALSE(run.Main().isEnabled());
    // Two steps, because Clara is not due.
    EXPECT_EQ(run.Text("Unten_Schritt"), "Erinnerung 1 von 2");
    // On the first step the back button closes instead of going back.
    EXPECT_EQ(run.Button("Unten_Zurueck")->text(), "Schließen");
    EXPECT_EQ(run.Button("Unten_Weiter")->text(), "Weiter -->");
    EXPECT_EQ(run.Text("Mitte_Name"), "Anna Berger");
    EXPECT_EQ(run.Text("Mitte_Datum"), "Donnerstag, den 03.05.1990 (Sternzeichen: Stier)");
    EXPECT_TRUE(run.Text("Mitte_Wann").endsWith("den 03.05.2024")) << run.Text("Mitte_Wann").toStdString();
    ASSERT_EQ(run.Log.Spoken.size(), 1u);
    EXPECT_EQ(run.Log.Spoken[0].rfind("Anna Berger hat ", 0), 0u) << run.Log.Spoken[0];
    // On the day the occurrence celebrated today counts as handled; the day mark goes to rem.ini.
    EXPECT_TRUE(run.FileHas("entries.ini", 0, "REM_34"));
    EXPECT_TRUE(run.FileHas("rem.ini", 0, "03.05.2024"));

    run.Next();
    EXPECT_EQ(run.Text("Unten_Schritt"), "Erinnerung 2 von 2");
    EXPECT_EQ(run.Button("Unten_Zurueck")->text(), "<-- Zurück");
    EXPECT_EQ(run.Button("Unten_Weiter")->text(), "Fertig");
    EXPECT_EQ(run.Text("Mitte_Name"), "Bernd Krause");
    // No zodiac sign for an anniversary.
    EXPECT_EQ(run.Text("Mitte_Datum"), "Mittwoch, den 10.05.2000");
    EXPECT_TRUE(run.Text("Mitte_Wann").endsWith("den 10.05.2024"));
    ASSERT_EQ(run.Log.Spoken.size(), 2u);
    EXPECT_NE(run.Log.Spoken[1].find("Jahrestag"), std::string::npos) << run.Log.Spoken[1];
    // 24 = 2024 − 2000, Bernd's occurrence this year, marked even though his day is a week away.
    EXPECT_TRUE(run.FileHas("entries.ini", 1, "REM_24"));
    EXPECT_TRUE(run.FileHas("rem.ini", 1, "03.05.2024"));
    // Clara (section 2) was never shown, so she gets no day mark.
    EXPECT_FALSE(run.FileHas("rem.ini", 2, "03.05.2024"));

    // "Fertig" on the last step closes the window, re-enables the main window and empties the due
    // list.
    run.Next();
    EXPECT_FALSE(run.Window().isVisible());
    EXPECT_TRUE(run.Main().isEnabled());
    EXPECT_EQ(run.Main().Check().DueEntries().Count(), 0u);
    EXPECT_EQ(run.ProgramEnds, 0);
    EXPECT_TRUE(run.Messages().Boxes.empty());
}

TEST(RememberWindow, ChannelsFireOncePerRunHoweverOftenTheUserStepsBack) {
    TReminderRun run(TwoDue());
    run.Check();
    run.Next();
    run.Back();
    run.Next();
    run.Back();

    // Five step changes but two entries, so two sounds: one per entry per run.
    EXPECT_EQ(run.Log.Sounds.size(), 2u);
    EXPECT_EQ(run.Log.Spoken.size(), 2u);
    EXPECT_EQ(run.Log.Shows, 2);
    // Notified holds the zero-based steps whose channels have already fired in this run.
    EXPECT_EQ(run.Window().Notified(), (std::set<int>{0, 1}));
    // Stepping on or back stops the sentence still being spoken (the first two steps); later
    // steps find the last sentence already stopped.
    EXPECT_EQ(run.Log.SpeechStops, 2);
    // "Zurück" on the first step closes the window.
    run.Back();
    EXPECT_FALSE(run.Window().isVisible());
    EXPECT_TRUE(run.Main().isEnabled());

    // A new run fires them again, starting with the first step.
    run.Main().Check().RemindNow();
    run.Settle();
    EXPECT_EQ(run.Log.Sounds.size(), 3u);
    EXPECT_EQ(run.Log.Shows, 3);
    EXPECT_EQ(run.Window().Notified(), (std::set<int>{0}));
}

TEST(RememberWindow, CaughtUpEntryTurnsToTheNormalWordingWhenShownAgain) {
    // Dora's day passed five days ago and was never reminded.
    TReminderRun run({
        {"Dora Engel", "28.04.1970", {}, {}, {}, true},
        {"Anna Berger", "03.05.1990", {}, {"REM_33"}},
    });
    // Dora's day, 28.04, was five days before 03.05.2024; she is listed first and worded in the
    // past tense ("hatte").
    run.Check();
    ASSERT_EQ(run.Text("Mitte_Name"), "Dora Engel");
    EXPECT_TRUE(run.Text("Mitte_Wann").endsWith("den 28.04.2024")) << run.Text("Mitte_Wann").toStdString();
    ASSERT_EQ(run.Log.Spoken.size(), 1u);
    EXPECT_EQ(run.Log.Spoken[0].rfind("Dora Engel hatte ", 0), 0u) << run.Log.Spoken[0];
    // 54 = 2024 − 1970, marked at her first showing.
    EXPECT_TRUE(run.FileHas("entries.ini", 0, "REM_54"));

    run.Next();
    run.Back();
    // Marked at its first showing: now its next occurrence is told.
    EXPECT_EQ(run.Text("Mitte_Name"), "Dora Engel");
    // With this year's occurrence marked, the next one, in 2025, is told.
    EXPECT_TRUE(run.Text("Mitte_Wann").endsWith("den 28.04.2025")) << run.Text("Mitte_Wann").toStdString();
    // Two sentences, one per entry; coming back to Dora speaks nothing new.
    EXPECT_EQ(run.Log.Spoken.size(), 2u);
}

TEST(RememberWindow, ProblemsOfSoundSpeechAndPictureAreReportedAndTheStepGoesOn) {
    TTempDir pictures;
    test::WriteFile(pictures.File("broken.jpg"), "not a picture");
    const std::string broken = pictures.File("broken.jpg");
    TReminderRun run({{"Anna Berger", "03.05.1990", [&](TTWEntry& e) { e.Image = broken; }, {"REM_33"}}});
    run.App().Remember->SetSoundPlayer(std::make_unique<TFakeSound>(run.Log, false));
    // No speech engine at all: a failure that is reported in a message box.
    run.App().Remember->SetSpeechEngine(nullptr);
    run.Check();

    // The sound's failure stands in the window's status line, not in a box over the reminder.
    ASSERT_EQ(run.Messages().Boxes.size(), 1u);
    EXPECT_NE(run.Messages().Boxes[0].find("Die Sprachausgabe konnte nicht gestartet werden."),
              std::string::npos);
    EXPECT_EQ(run.Text("Unten_Status"), "Der Erinnerungston konnte nicht abgespielt werden.");
    // The step still counts as finished despite the failed sound, speech and picture.
    EXPECT_TRUE(run.Window().StepDone());
    // The light show still runs.
    EXPECT_EQ(run.Log.Shows, 1);
    // The due copy forgets the picture; the entry and its file stay.
    EXPECT_TRUE(run.Main().Check().DueEntries()[0].Image.empty());
    EXPECT_EQ(run.App().Entries()[0].Image, broken);
    EXPECT_EQ(run.Window().findChild<QLabel*>("iImage")->pixmap().isNull(), true);
}

// Only sound is on, so the status line is the only trace of the failure.
TEST(RememberWindow, SoundThatCannotStartIsToldOncePerRunWithoutABox) {
    TReminderRun run(TwoDue());
    run.Options().RememberOptions = {roSound};
    run.App().Remember->SetSoundPlayer(std::make_unique<TFakeSound>(run.Log, false));
    run.Check();
    QLabel* status = run.Window().findChild<QLabel*>("Unten_Status");
    EXPECT_TRUE(status->isVisible());
    run.Next();
    // The sound is tried again on step two and fails again; the line stays and still no box
    // appears.
    EXPECT_EQ(run.Log.Sounds.size(), 2u);
    EXPECT_EQ(status->text(), "Der Erinnerungston konnte nicht abgespielt werden.");
    EXPECT_TRUE(run.Messages().Boxes.empty());
    EXPECT_TRUE(run.Window().isEnabled());

    // A new run starts without the line; a sound that plays now leaves it away.
    run.Next();
    run.App().Remember->SetSoundPlayer(std::make_unique<TFakeSound>(run.Log, true));
    run.Main().Check().RemindNow();
    run.Settle();
    EXPECT_EQ(run.Log.Sounds.size(), 3u);
    // A sound that starts leaves the line hidden and empty in the new run.
    EXPECT_FALSE(status->isVisible());
    EXPECT_TRUE(status->text().isEmpty());
}

TEST(RememberWindow, ComesToTheFrontOverTheMainWindowAndTakesTheKeyboardAtOnce) {
    TReminderRun run(TwoDue());
    run.Options().RememberOptions = {roSound};
    run.Main().show();
    // The main window is made active first, so the reminder has to take the focus away from it.
    run.Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&run.Main()));
    run.Main().Check().RemindNow();
    run.Settle();

    // Waits until the reminder window is the active window.
    ASSERT_TRUE(test::WaitUntilActive(run.Window()));
    // The window manager keeps it above the main window it belongs to.
    EXPECT_EQ(run.Window().windowHandle()->transientParent(), run.Main().windowHandle());
    EXPECT_EQ(run.Window().windowType(), Qt::Dialog);
    // Return is "Weiter" without a click first, Escape closes.
    EXPECT_EQ(QApplication::focusWidget(), run.Button("Unten_Weiter"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    run.Settle();
    EXPECT_EQ(run.Text("Unten_Schritt"), "Erinnerung 2 von 2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(run.Window().isVisible());
    EXPECT_TRUE(run.Main().isEnabled());
}

TEST(RememberWindow, FromTheTrayItIsAWindowOfItsOwnInFront) {
    TReminderRun run(TwoDue());
    run.Options().RememberOptions = {roSound};
    // Hidden main window, as when the program runs from the tray.
    ASSERT_FALSE(run.Main().isVisible());
    run.Check();

    ASSERT_TRUE(test::WaitUntilActive(run.Window()));
    EXPECT_EQ(run.Window().windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(run.Window().windowType(), Qt::Window);
    // The keypad Enter key advances just as Return does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    run.Settle();
    EXPECT_EQ(run.Text("Unten_Schritt"), "Erinnerung 2 von 2");
}

TEST(RememberWindow, LongTextsAndLargeFontsGrowTheWindowInsteadOfBeingCut) {
    // With a picture beside the values, which takes its own room.
    TTempDir pictures;
    QImage image(60, 100, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    const std::string picture_file = pictures.File("greta.png");
    ASSERT_TRUE(image.save(QString::fromStdString(picture_file)));
    TReminderRun run({{"Ägidius Östermann-Überlinger",
                       "10.03.1990",
                       [&](TTWEntry& e) {
                           e.Remark =
                               "Lieblingsfarbe Dunkelgrün, trinkt keinen Kaffee, spielt Cello im "
                               "Kammerorchester am Mittwochabend";
                           e.Image = picture_file;
                       },
                       {"REM_33"},
                       {},
                       true}});
    run.Options().RememberOptions = {roSound};
    // A second clock moves now to the entry's day, 10.03.2024, so the entry is due.
    TScopedClock on_the_day{D(10, 3, 2024) + 10.0 / 24};
    QFont large = QApplication::font();
    // 1.6 times the application's point size, set before the check so the step is laid out with
    // it.
    large.setPointSizeF(large.pointSizeF() * 1.6);
    run.Window().setFont(large);
    run.Check();
    ASSERT_TRUE(run.Window().isVisible());
    const QLabel* picture = run.Window().findChild<QLabel*>("iImage");
    ASSERT_TRUE(picture->isVisible());
    for (const char* name : {"Mitte_Name", "Mitte_Datum", "Mitte_Kommentar", "Mitte_Wann"}) {
        SCOPED_TRACE(name);
        QLabel* label = run.Window().findChild<QLabel*>(name);
        // Every line of the text fits the label's width and every line its height, the dots of
        // capital umlauts included.
        const QFontMetrics metrics(label->font());
        // The wrapped text's bounding box within the label's content rect gives the room it needs;
        // if it is larger than the rect, text is cut.
        const QRect needed = metrics.boundingRect(label->contentsRect(), Qt::TextWordWrap, label->text());
        EXPECT_LE(needed.width(), label->contentsRect().width()) << label->text().toStdString();
        EXPECT_LE(needed.height(), label->contentsRect().height()) << label->text().toStdString();
        // Nothing lies under the picture or outside the window.
        const QRect place(label->mapTo(&run.Window(), QPoint(0, 0)), label->size());
        EXPECT_TRUE(run.Window().rect().contains(place));
        const QRect photo(picture->mapTo(&run.Window(), QPoint(0, 0)), picture->size());
        EXPECT_FALSE(place.intersects(photo)) << label->text().toStdString();
    }
    // The date ends with the zodiac sign's closing parenthesis, so the text was not cut short.
    EXPECT_TRUE(run.Text("Mitte_Datum").endsWith(")")) << run.Text("Mitte_Datum").toStdString();
}

TEST(RememberWindow, UnusableSoundFileStaysSilent) {
    TReminderRun run(TwoDue());
    run.Options().ProgramOptions.RememberSound = "/nonexistent/chime.wav";
    run.Check();
    // A missing file is never passed to Play, and no box is shown.
    EXPECT_TRUE(run.Log.Sounds.empty());
    EXPECT_TRUE(run.Messages().Boxes.empty());
}

TEST(RememberWindow, PictureIsShownAndEnlargedOnClick) {
    TTempDir pictures;
    QImage image(60, 100, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(QString::fromStdString(pictures.File("anna.png"))));
    const std::string path = pictures.File("anna.png");
    TReminderRun run({{"Anna Berger", "03.05.1990", [&](TTWEntry& e) { e.Image = path; }, {"REM_33"}}});
    run.Check();

    auto* picture = run.Window().findChild<QLabel*>("iImage");
    auto* panel = run.Window().findChild<QWidget*>("pPanel");
    ASSERT_FALSE(picture->pixmap().isNull());
    // The enlarged panel starts hidden.
    EXPECT_FALSE(panel->isVisible());
    QTest::mouseClick(picture, Qt::LeftButton);
    EXPECT_TRUE(panel->isVisible());
    // The enlarged copy is taller than the picture in the step.
    EXPECT_GT(run.Window().findChild<QLabel*>("iBig")->pixmap().height(), picture->pixmap().height());
    QTest::mouseClick(run.Window().findChild<QLabel*>("iBig"), Qt::LeftButton);
    // A click on the enlarged picture hides the panel again.
    EXPECT_FALSE(panel->isVisible());
}

TEST(RememberWindow, NetworkMessageBecomesADesktopNotificationForThisMachineOnly) {
    TReminderRun run({
        {"Anna Berger", "03.05.1990", {}, {"REM_33"}, {{"NetSendServer", "localhost"}, {"NetSendRecp", "x"}}},
        {"Bernd Krause",
         "10.05.2000",
         {},
         {"REM_23"},
         {{"NetSendServer", "elsewhere.example"}, {"NetSendRecp", "x"}}},
        {"Clara Dietz", "04.05.1980", {}, {"REM_43"}},
    });
    // The buttons wait while the message goes out.
    std::vector<bool> buttons_while_sending;
    // Records the button states at the moment Notify runs, while the message is being sent.
    run.Notifier.OnNotify = [&] {
        buttons_while_sending = {run.Button("Unten_Zurueck")->isEnabled(),
                                 run.Button("Unten_Weiter")->isEnabled()};
    };
    run.Check();
    EXPECT_EQ(buttons_while_sending, (std::vector<bool>{false, false}));
    ASSERT_EQ(run.Log.Notifications.size(), 1u);
    // The notification's text is the sentence spoken for Anna, under the title "Tagwacht".
    EXPECT_EQ(run.Log.Notifications[0], "Tagwacht|" + run.Log.Spoken[0]);
    EXPECT_EQ(run.Text("Mitte_NetSend"), "Die Netzwerknachricht wurde gesendet.");
    run.Next();
    // Still one: Bernd's server is not this machine, so no notification is sent and the label
    // reports a failure.
    EXPECT_EQ(run.Log.Notifications.size(), 1u);
    EXPECT_EQ(run.Text("Mitte_NetSend"), "Die Netzwerknachricht konnte nicht gesendet werden.");
    run.Next();
    // Clara has no network message, so the label is empty.
    EXPECT_EQ(run.Text("Mitte_NetSend"), "");
    EXPECT_TRUE(run.Button("Unten_Weiter")->isEnabled());
}

// A real SMTP server on loopback records what it receives.
class RememberWindowMail : public ::testing::Test {
  protected:
    void SetUp() override {
        server_ = std::make_unique<TServerProcess>("smtp_server.py",
                                                   std::vector<std::string>{"--record-dir", record_.Path()});
        // An ASSERT in SetUp ends the test before its body runs; the server's log is printed.
        ASSERT_TRUE(server_->Started()) << server_->Log();
    }
    // Plain SMTP to loopback, with no login.
    void PointAt(TTWOptions& options, int port) {
        options.MailServer.Server = "127.0.0.1";
        options.MailServer.Port = port;
        options.MailServer.AuthenticationRequired = false;
    }
    // n counts received messages from 1; a missing file gives an empty string, so "" means there
    // was no n-th message.
    std::string Received(int n, const char* part) const {
        const std::string path = record_.File(std::to_string(n) + "." + part);
        return FileExists(path) ? test::ReadFile(path) : std::string();
    }

    TTempDir record_;
    std::unique_ptr<TServerProcess> server_;
};

// Gives the entry its own mail; the text has %name% and %age%, which the test expects to be filled
// in as "Anna Berger wird 34.".
void OwnMail(TTWEntry& e, const std::string& to, bool only_on_the_day) {
    e.RememberOptions = {roEmail};
    e.EmailTo = to;
    e.EmailFrom = "tagwacht@example.org";
    e.EmailSubject = "Erinnerung an " + e.Name;
    e.EmailText = "Hallo,\\n%name% wird %age%.";
    e.EmailOnly = only_on_the_day;
}

TEST_F(RememberWindowMail, OwnAndStandardMailsGoOutAndOnlyOnTheDayIsObeyed) {
    TReminderRun run({
        // Its day, only on the day: sent.
        {"Anna Berger", "03.05.1990", [](TTWEntry& e) { OwnMail(e, "anna@example.org", true); }, {"REM_33"}},
        // Seven days before, only on the day: not sent.
        {"Franz Graf", "10.05.1975", [](TTWEntry& e) { OwnMail(e, "franz@example.org", true); }, {"REM_48"}},
        // Standard channels: the options' mail; its own fields do not count.
        {"Bernd Krause",
         "04.05.2000",
         [](TTWEntry& e) {
             OwnMail(e, "bernd@example.org", true);
             // Overrides the e-mail channel set by OwnMail, so the entry's own mail fields do not
             // apply.
             e.RememberOptions = {roStandard};
         },
         {"REM_23"}},
    });
    PointAt(run.Options(), server_->Port());
    run.Options().RememberOptions = {roEmail};
    // These defaults are used only for Bernd's standard entry; with EmailOnly false he is mailed
    // one day early.
    run.Options().MailDefaults = {.EmailTo = "standard@example.org",
                                  .EmailFrom = "options@example.org",
                                  .EmailText = "Gruss an %name%\\n",
                                  .EmailSubject = "Gruss von Tagwacht",
                                  .EmailOnly = false};
    run.Check();

    EXPECT_EQ(run.Text("Mitte_SendMail"), "Die E-Mail wurde gesendet.");
    EXPECT_NE(Received(1, "envelope").find("RCPT TO:anna@example.org"), std::string::npos)
        << Received(1, "envelope");
    EXPECT_EQ(Received(1, "subject"), "Erinnerung an Anna Berger");
    // 34 = 2024 − 1990.
    EXPECT_NE(Received(1, "body").find("Anna Berger wird 34."), std::string::npos) << Received(1, "body");

    run.Next();
    // Franz is seven days away and his mail is only for his day, so nothing is sent and the label
    // stays empty.
    EXPECT_EQ(run.Text("Mitte_SendMail"), "");
    run.Next();
    EXPECT_EQ(run.Text("Mitte_SendMail"), "Die E-Mail wurde gesendet.");
    EXPECT_NE(Received(2, "envelope").find("RCPT TO:standard@example.org"), std::string::npos);
    EXPECT_NE(Received(2, "envelope").find("MAIL FROM:options@example.org"), std::string::npos);
    EXPECT_EQ(Received(2, "subject"), "Gruss von Tagwacht");
    EXPECT_NE(Received(2, "body").find("Gruss an Bernd Krause"), std::string::npos) << Received(2, "body");
    // Two messages in all: Anna's and Bernd's.
    EXPECT_EQ(Received(3, "envelope"), "");

    // Stepping back sends nothing again.
    run.Back();
    run.Back();
    // Revisited steps send nothing again.
    EXPECT_EQ(Received(3, "envelope"), "");
}

TEST_F(RememberWindowMail, ServerThatCannotBeReachedShowsTheFailureAndFreesTheButtons) {
    TReminderRun run({{"Anna Berger",
                       "03.05.1990",
                       [](TTWEntry& e) { OwnMail(e, "anna@example.org", false); },
                       {"REM_33"}}});
    // A port nobody listens on: the server's, after it has been stopped.
    const int port = server_->Port();
    // Destroying the server frees the port, so a connection to it fails.
    server_.reset();
    PointAt(run.Options(), port);
    run.Check();
    EXPECT_EQ(run.Text("Mitte_SendMail"), "Die E-Mail konnte nicht gesendet werden.");
    EXPECT_TRUE(run.Button("Unten_Weiter")->isEnabled());
    EXPECT_TRUE(run.Button("Unten_Zurueck")->isEnabled());
    // The failed send still finishes the step and frees both buttons.
    EXPECT_TRUE(run.Window().StepDone());
}

TEST_F(RememberWindowMail, CloseWhileTheStepStillFiresKeepsItsEntryAndSendsTheMail) {
    TReminderRun run({
        {"Anna Berger",
         "03.05.1990",
         [](TTWEntry& e) {
             OwnMail(e, "anna@example.org", false);
             e.RememberOptions = {roSpeech, roEmail, roKeyboard};
         },
         {"REM_33"}},
    });
    PointAt(run.Options(), server_->Port());
    // The close is handled while the speech starts, before the mail goes out.
    run.Speech->OnSpeak = [&run] { run.Window().close(); };
    run.Check();

    EXPECT_FALSE(run.Window().isVisible());
    EXPECT_TRUE(run.Main().isEnabled());
    // The due list is emptied even though the window closed in the middle of the step.
    EXPECT_EQ(run.Main().Check().DueEntries().Count(), 0u);
    EXPECT_NE(Received(1, "envelope").find("RCPT TO:anna@example.org"), std::string::npos);
    // The light show belongs to the window that is gone.
    EXPECT_EQ(run.Log.Shows, 0);
    // No light-show timer is left pending after the close.
    EXPECT_FALSE(run.Window().KeyboardTimer().isActive());
}

TEST(RememberWindow, ClosingDuringTheLightShowSetsTheLightsBackAtOnce) {
    TReminderRun run(TwoDue());
    int changes_at_close = 0;
    run.Lights->OnChange = [&](int changes) {
        // Closes at the fifth change of the show, while the window is still open.
        if (changes == 5 && run.Window().isVisible()) {
            changes_at_close = changes;
            run.Window().close();
        }
    };
    run.Check();

    // The close happened at the fifth change.
    EXPECT_EQ(changes_at_close, 5);
    EXPECT_FALSE(run.Window().isVisible());
    // Five changes of the show, then the three restores; the lights are as before.
    EXPECT_EQ(run.Lights->state_[TLockKey::Num], true);
    EXPECT_EQ(run.Lights->state_[TLockKey::Caps], false);
    EXPECT_EQ(run.Lights->state_[TLockKey::Scroll], true);
}

TEST(RememberWindow, AutoAdvanceInCheckAndCloseModeEndsTheProgramAfterTheLastStep) {
    // Due at 0, 1 and 5 days, all standard offsets, so three steps.
    TReminderRun run(
        {
            {"Anna Berger", "03.05.1990", {}, {"REM_33"}},
            {"Bernd Krause", "04.05.2000", {}, {"REM_23"}},
            {"Clara Dietz", "08.05.1980", {}, {"REM_43"}},
        },
        true);
    ASSERT_TRUE(run.App().CheckAndClose);
    run.Options().ProgramOptions.AutoCloseRememberWindow = true;
    run.Check();
    ASSERT_EQ(run.Text("Unten_Schritt"), "Erinnerung 1 von 3");

    // Each finished step starts the one-second timer; its end moves on, after the last step out
    // of the program.
    QTimer& advance = run.Window().AutoAdvanceTimer();
    std::vector<QString> steps;
    // The bound of four ends the loop if the program never ends.
    while (run.ProgramEnds == 0 && steps.size() < 4) {
        steps.push_back(run.Text("Mitte_Name"));
        ASSERT_TRUE(advance.isActive()) << "at step " << steps.size();
        EXPECT_EQ(advance.interval(), 1000);
        // Ends the one-second wait at once; Settle then runs the next step's light show.
        run.Fire(advance);
        run.Settle();
    }
    EXPECT_EQ(steps, (std::vector<QString>{"Anna Berger", "Bernd Krause", "Clara Dietz"}));
    EXPECT_EQ(run.ProgramEnds, 1);
    EXPECT_FALSE(advance.isActive());
    // After the last step the app has shut down, not just the window.
    EXPECT_TRUE(run.App().IsShutDown());
    EXPECT_EQ(run.Log.Sounds.size(), 3u);
    // The third entry (section 2) got its day mark before the program ended.
    EXPECT_TRUE(run.FileHas("rem.ini", 2, "03.05.2024"));
}

TEST(RememberWindow, CloseIsRefusedOnlyBetweenAFinishedStepAndItsLightShow) {
    TReminderRun run(TwoDue());
    // CheckTick without Settle, so the light-show timer is still pending.
    run.Main().Check().CheckTick();  // the show's timer has not fired yet
    ASSERT_TRUE(run.Window().KeyboardTimer().isActive());
    // close() returns false while the show is pending, and the window stays open.
    EXPECT_FALSE(run.Window().close());
    EXPECT_TRUE(run.Window().isVisible());
    run.Settle();
    EXPECT_EQ(run.Log.Shows, 1);
    // Once the show has run, the close is accepted and the main window is enabled again.
    EXPECT_TRUE(run.Window().close());
    EXPECT_TRUE(run.Main().isEnabled());
}

TEST(RememberWindow, ShippedLanguagesTranslateItsCaptionsAndTexts) {
    TReminderRun run(TwoDue());
    TTWLanguages& languages = *run.App().Session.Languages;
    for (const char* file : {"english.twl", "german.twl"}) {
        // The strings are reloaded and the form translated before each run, so the captions follow
        // the chosen file.
        languages.SetCurrentLanguage(file);
        languages.LoadStrings();
        TranslateForm("fRemember");
        const bool english = std::string(file) == "english.twl";
        EXPECT_EQ(run.Text("lKommentar"), english ? "Remark:" : "Kommentar:");
        EXPECT_EQ(run.Window().findChild<QGroupBox*>("gSendMail")->title(),
                  english ? "Sending e-mail" : "E-Mail-Versand");
        run.Main().Check().RemindNow();
        run.Settle();
        EXPECT_EQ(run.Text("Unten_Schritt"), english ? "Reminder 1 of 2" : "Erinnerung 1 von 2");
        EXPECT_EQ(run.Button("Unten_Weiter")->text(), english ? "Next -->" : "Weiter -->");
        // Each pass ends with the window closed, so the next RemindNow starts a fresh run.
        EXPECT_TRUE(run.Window().close());
    }
    // front() is evaluated only when the expectation fails, that is, when Boxes is not empty.
    EXPECT_TRUE(run.Messages().Boxes.empty()) << run.Messages().Boxes.front();
}

}  // namespace
}  // namespace tw
