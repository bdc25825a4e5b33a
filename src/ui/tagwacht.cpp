#include "ui/tagwacht.h"

#include <QTimer>
#include <filesystem>
#include <system_error>

#include "core/app/manual_file.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/count_text.h"
#include "core/text/files.h"
#include "core/text/messages.h"
#include "ui/gift_tips_view.h"
#include "ui/qt_translations.h"
#include "ui/remember.h"

namespace tw {

namespace {

TTagwacht* g_app = nullptr;

}  // namespace

TTagwacht* App() { return g_app; }
void SetApp(TTagwacht* app) { g_app = app; }

TTagwacht::TTagwacht() = default;

TTagwacht::~TTagwacht() {
    if (g_app == this) g_app = nullptr;
}

TOptionsFiles TTagwacht::OptionsFiles() {
    return TOptionsFiles{Session.IniFiles.OptionsIni, Session.ProgramDir, *Autostart};
}

bool TTagwacht::Construct(const TStartupSettings& settings, const std::function<void()>& translate_main,
                          const TWindowLayout& design_layout, std::string* error) {
    // The folder's lock is held for the whole run; a second instance, started on purpose while
    // another one runs, shows the entries but writes nothing.
    if (!Session.Open(settings.ProgramDir, settings.DataDir, error, TDataAccess::ReadIfBusy)) return false;
    // The calendar file is written once the event loop is back: the operation that changed the
    // entries is over by then. One that cannot be written is said once, not after every change.
    Session.CalendarFeedDue = [this] {
        if (calendar_feed_posted_) return;
        calendar_feed_posted_ = true;
        QTimer::singleShot(0, &calendar_feed_context_, [this] {
            calendar_feed_posted_ = false;
            std::string message;
            if (Session.WritePendingCalendarFeed(&message) || message == calendar_feed_said_) return;
            calendar_feed_said_ = message;
            ShowError(message);
        });
    };
    // A change of language restarts the program, so the manual is chosen once here.
    HelpFile = ManualFile(Session.ProgramDir, Session.Languages ? Session.Languages->CurrentManual() : "");
    Online = false;
    // Read once, before anything is shown; their messages are German whatever the language.
    GiftTips.RefreshOnline(Online);
    GiftTips.LoadFiles(Session.ProgramDir);
    GiftTipsView = std::make_unique<TGiftTipsView>(GiftTips, [this] { return &Entries(); });
    if (Session.Languages) GiftTipsView->SetLocale(Session.Languages->CurrentLocale());

    Engine.SetClockSetter(&ClockSetter);
    Update = std::make_unique<TTWUpdate>(Engine, Session.IniFiles.OptionsIni, Online);
    Remember = std::make_unique<TTWRemember>(*this);

    TrayIcon = std::make_unique<TTWTrayIcon>(QString::fromStdString(Session.ProgramDir));
    TrayIcon->BaseTip = QString::fromStdString("Tagwacht " + VersionText());
    TrayIcon->SetTip(TrayIcon->BaseTip);

    // Qt's own dialogs and buttons speak the language of the language file.
    LoadQtTranslations(Session.Languages ? Session.Languages->CurrentLocale() : "");
    if (translate_main) translate_main();

    Autostart = std::make_unique<TAutostart>(settings.ExecutablePath);
    TOptionsFiles files = OptionsFiles();
    LoadOptions(Options, files, Sort, kListColumns, design_layout);
    // The marker stays for the instance that can store what the first run switches on.
    if (!Session.ReadOnly()) FirstRunAfterInstallation();

    CheckAndClose = Options.ProgramOptions.ThenClose && settings.FirstArgumentIsAutostart;
    if (CheckAndClose)
        TrayIcon->SetTip(TrayIcon->Tip() + "\n\r" + QString::fromStdString(GetText(kTextCheckAndClose)));
    // Said once here; every write-back of this run is then skipped without a word.
    if (Session.ReadOnly())
        Messages().MsgBox(GetText(kTextFolderReadOnly), TMsgButtons::Ok, TMsgIcon::Information);
    return true;
}

// An installer leaves a marker file in the program folder: the first start then switches on
// autostart, check-and-close and the update check.
void TTagwacht::FirstRunAfterInstallation() {
    const std::string marker = Session.ProgramDir + "/DummyFile.dummy";
    if (!FileExists(marker)) return;
    Options.ProgramOptions.Autostart = true;
    Autostart->Set(true);
    Options.ProgramOptions.ThenClose = true;
    Options.ProgramOptions.Updatecheck = true;
    TOptionsFiles files = OptionsFiles();
    TWindowLayout layout{Options.Width, Options.Height,    Options.Left,
                         Options.Top,   Options.Maximized, Options.ColumnWidths};
    SaveOptions(Options, files, TSaveMode::Full, layout, Sort);
    std::error_code failed;
    if (!std::filesystem::remove(marker, failed) || failed)
        Messages().MsgBox(marker + " konnte nicht gelöscht werden! Bitte löschen Sie sie per Hand.",
                          TMsgButtons::Ok, TMsgIcon::Information);
}

bool TTagwacht::ShutDown(const TWindowLayout& layout) {
    if (shut_down_) return saved_at_shut_down_;
    shut_down_ = true;
    if (Autostart) {
        TOptionsFiles files = OptionsFiles();
        SaveOptions(Options, files, TSaveMode::LayoutOnly, layout, Sort);
    }
    std::string error;
    if (!Session.IniFiles.WriteAll(&error)) {
        ShowError(error);
        saved_at_shut_down_ = false;
    }
    // A change made just before the end still reaches the calendar file.
    if (!Session.WritePendingCalendarFeed(&error)) ShowError(error);
    if (TrayIcon) TrayIcon->HideIcon();
    return saved_at_shut_down_;
}

}  // namespace tw
