#pragma once

#include <functional>
#include <memory>

namespace tw {

class TLinkSyncRunner;
class TTagwacht;
class TfAbout;
class TfAddChange;
class TfCalendar;
class TfDetails;
class TfExportCSV;
class TfImportCSV;
class TfImportOutlook;
class TfImportProgress;
class TfLanguage;
class TfMailText;
class TfMain;
class TfOptions;
class TfRemember;
class TfSearch;
class TfTime;

/// Every window the main window opens, each translated from its section of the language file,
/// wired into the main window's commands and the daily check. The program builds one; tests
/// build one to reach each window as the program does.
class TProgramWindows {
  public:
    /// restart_for_language starts a new instance once the language has changed and ends this
    /// one (it does not return in the running program).
    TProgramWindows(TTagwacht& app, TfMain& main_window, std::function<void()> restart_for_language);
    ~TProgramWindows();
    TProgramWindows(const TProgramWindows&) = delete;
    TProgramWindows& operator=(const TProgramWindows&) = delete;

    TfLanguage& Language() { return *language_; }
    TfMailText& MailText() { return *mail_text_; }
    TfAddChange& AddChange() { return *add_change_; }
    TfCalendar& Calendar() { return *calendar_; }
    TfSearch& Search() { return *search_; }
    TfImportProgress& ImportProgress() { return *import_progress_; }
    TfRemember& Remember() { return *remember_; }
    TfDetails& Details() { return *details_; }
    TfAbout& About() { return *about_; }
    TfOptions& Options() { return *options_; }
    TfTime& Time() { return *time_; }
    TfImportOutlook& ImportContacts() { return *import_contacts_; }
    TfExportCSV& ExportCSV() { return *export_csv_; }
    TfImportCSV& ImportCSV() { return *import_csv_; }
    TLinkSyncRunner& LinkSync() { return *link_sync_; }

  private:
    TfMain& main_window_;
    // Each is a top-level window of its own; all go before the main window does.
    std::unique_ptr<TfLanguage> language_;
    std::unique_ptr<TfMailText> mail_text_;
    std::unique_ptr<TfAddChange> add_change_;
    std::unique_ptr<TfCalendar> calendar_;
    std::unique_ptr<TfSearch> search_;
    std::unique_ptr<TfImportProgress> import_progress_;
    std::unique_ptr<TfRemember> remember_;
    std::unique_ptr<TfDetails> details_;
    std::unique_ptr<TfAbout> about_;
    std::unique_ptr<TfOptions> options_;
    std::unique_ptr<TfTime> time_;
    std::unique_ptr<TfImportOutlook> import_contacts_;
    std::unique_ptr<TfExportCSV> export_csv_;
    std::unique_ptr<TfImportCSV> import_csv_;
    std::unique_ptr<TLinkSyncRunner> link_sync_;
};

}  // namespace tw
