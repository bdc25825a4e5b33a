#pragma once

#include <QObject>
#include <memory>
#include <string>

#include "core/app/core_session.h"
#include "core/entries/list_view.h"
#include "core/gifttips/gift_tips.h"
#include "core/net/indy_engine.h"
#include "core/net/update_check.h"
#include "core/options/autostart.h"
#include "core/options/options.h"
#include "core/reminders/due_selection.h"
#include "platform/clock_setter.h"
#include "platform/tray_icon.h"

namespace tw {

class TGiftTipsView;
class TTWRemember;

/// Where the program's folders and switches come from; start-up fills it, tests build it.
struct TStartupSettings {
    std::string ProgramDir;                 ///< the folder holding languages/
    std::string DataDir;                    ///< the per-user data folder
    std::string ExecutablePath;             ///< what the autostart entry starts
    bool FirstArgumentIsAutostart = false;  ///< argument 1 is exactly "autostart"
};

/// The application object: every window reaches the shared state through the one instance.
class TTagwacht {
  public:
    TTagwacht();
    ~TTagwacht();
    TTagwacht(const TTagwacht&) = delete;
    TTagwacht& operator=(const TTagwacht&) = delete;

    TCoreSession Session;  ///< folders, the four data files, languages, entries
    std::string HelpFile;  ///< the current language's manual, else ProgramDir + "/manual/index.html"
    TListSortState Sort;   ///< the main list's sort state, stored in options.ini
    bool Online = false;   ///< the update server answered in this run
    TTWOptions Options;
    std::unique_ptr<TAutostart> Autostart;
    std::unique_ptr<TTWTrayIcon> TrayIcon;
    bool CheckAndClose = false;  ///< started by autostart with "ThenClose": check, then end
    TLastCheck LastCheck;
    TIndyEngine Engine;
    TDesktopClockSetter ClockSetter;  ///< what SyncTime sets the clock with; tests install their own
    std::unique_ptr<TTWUpdate> Update;
    std::unique_ptr<TTWRemember> Remember;  ///< the reminder channels
    TTWGeschenktipps GiftTips;
    std::unique_ptr<TGiftTipsView> GiftTipsView;  ///< fills the windows' gift-tip views

    const std::string& ProgramDir() const { return Session.ProgramDir; }
    const std::string& DataDir() const { return Session.DataDir; }
    TTWEntries& Entries() { return Session.Entries; }
    TTWIniFiles& IniFiles() { return Session.IniFiles; }

    /// Builds everything in start-up order up to the options: folders and data files, paths,
    /// update check, tray icon, languages, options, first-run marker, check-and-close mode.
    /// translate_main runs right after the language texts are loaded. The data folder's lock is
    /// taken for the object's life; when another process holds it, the session is read-only
    /// (Session.ReadOnly()): one box says so, the first-run marker is left alone, and nothing
    /// is written. False with the error text when the data folder or files cannot be used or
    /// there is no language (the caller reports and ends).
    bool Construct(const TStartupSettings& settings, const std::function<void()>& translate_main,
                   const TWindowLayout& design_layout, std::string* error);

    /// The files LoadOptions and SaveOptions work with.
    TOptionsFiles OptionsFiles();

    /// The close-time routine: the window layout and sort state are saved, the data files
    /// written and closed, the tray icon removed. False when a write-back failed (its error was
    /// shown; the files on disk stay as they were). Runs once; later calls do nothing and
    /// return the first call's outcome.
    bool ShutDown(const TWindowLayout& layout);
    bool IsShutDown() const { return shut_down_; }

  private:
    void FirstRunAfterInstallation();
    bool shut_down_ = false;
    bool saved_at_shut_down_ = true;
    bool calendar_feed_posted_ = false;
    std::string calendar_feed_said_;
    // The posted calendar write goes with the object: a write still pending at its end is dropped.
    QObject calendar_feed_context_;
};

/// The one application object of the desktop program; nullptr before start-up built it.
TTagwacht* App();
void SetApp(TTagwacht* app);

/// The time server the automatic synchronisation uses when the options name none.
inline constexpr const char* kDefaultTimeServer = "time.nist.gov";

}  // namespace tw
