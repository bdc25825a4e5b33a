#include "ui/background_check.h"

#include <QApplication>
#include <QWidget>

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/reminders/due_selection.h"
#include "core/text/messages.h"
#include "ui/tagwacht.h"

namespace tw {

TBackgroundCheck::TBackgroundCheck(TTagwacht& app, std::function<bool()> main_window_enabled, QObject* parent)
    : QObject(parent), app_(app), main_window_enabled_(std::move(main_window_enabled)) {
    check_timer_.setObjectName(QStringLiteral("tCheck"));
    check_timer_.setInterval(5000);
    close_timer_.setObjectName(QStringLiteral("CloseTimer"));
    close_timer_.setInterval(10000);
    close_timer_.setSingleShot(true);
    connect(&check_timer_, &QTimer::timeout, this, &TBackgroundCheck::CheckTick);
    connect(&close_timer_, &QTimer::timeout, this, &TBackgroundCheck::CloseTimerTick);
    end_program_ = [] { QCoreApplication::exit(0); };
}

void TBackgroundCheck::CheckTick() {
    if (in_check_) return;
    const bool enabled = main_window_enabled_();
    // An instance that only reads its folder leaves the daily reminder to the one that owns it:
    // the same reminder would come twice, and again after every start, since no mark is saved.
    if (enabled && !app_.Session.ReadOnly() && IsNewDay(app_.LastCheck)) {
        if (before_daily_check_) {
            in_check_ = true;
            before_daily_check_();
            in_check_ = false;
            // A window opened meanwhile has the main window now; the check comes when it closes.
            if (!main_window_enabled_()) {
                app_.LastCheck = TLastCheck{};
                return;
            }
        }
        if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
        due_.Clear();
        SelectDueEntries(app_.Entries(), app_.IniFiles(), app_.Options, app_.Options.ProgramOptions.OnceDay,
                         due_);
        if (due_.Count() > 0) {
            if (starter_) starter_->StartReminders(due_);
        } else if (app_.CheckAndClose) {
            app_.TrayIcon->SetTip(app_.TrayIcon->BaseTip + "\n\r" +
                                  QString::fromStdString(GetText(kTextNothingDue)));
            close_timer_.start();
        }
    } else if (!start_tasks_done_ && enabled) {
        RunStartTasks();
    }
}

// Their outcome is not shown: the user did not ask for them.
void TBackgroundCheck::RunStartTasks() {
    start_tasks_done_ = true;
    TTWProgramOptions& program = app_.Options.ProgramOptions;
    if (program.AutoTimeSync) {
        if (program.TimeServer.empty()) program.TimeServer = kDefaultTimeServer;
        (void)app_.Engine.SyncTime(program.TimeServer);
    }
    if (program.Updatecheck && app_.Update) app_.Update->CheckForUpdate(true);
}

void TBackgroundCheck::RemindNow() {
    if (!main_window_enabled_()) return;
    SelectDueNow(app_.Entries(), app_.IniFiles(), app_.Options, due_);
    IsNewDay(app_.LastCheck);
    if (due_.Count() == 0)
        Messages().MsgBox(GetText(kTextNothingDue), TMsgButtons::Ok, TMsgIcon::Information);
    else if (starter_)
        starter_->StartReminders(due_);
}

// Check-and-close with nothing due: the program ends without the close-time routine; the data
// files hold no unwritten changes here, but they are written all the same.
void TBackgroundCheck::CloseTimerTick() {
    if (app_.TrayIcon) app_.TrayIcon->HideIcon();
    std::string ignored;
    app_.IniFiles().WriteAll(&ignored);
    end_program_();
}

}  // namespace tw
