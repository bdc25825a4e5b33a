/*
 * Builds every window the main window opens, translates each right after it is constructed, and
 * wires them into the main window's hooks, its daily check and the reminder starter. The shared
 * mail-text editor is created before the wizard and the options window, because both receive a
 * reference to it. The link-sync runner is created after the options window, whose links page gets
 * a pointer to it. The destructor unhooks everything it handed to the main window before the owned
 * windows are destroyed, so the main window never calls into a window that is already gone.
 */
#include "ui/program_windows.h"

#include "core/importexport/progress.h"
#include "ui/about_window.h"
#include "ui/add_change_window.h"
#include "ui/background_check.h"
#include "ui/calendar_window.h"
#include "ui/csv_windows.h"
#include "ui/details_window.h"
#include "ui/import_contacts_window.h"
#include "ui/import_progress_window.h"
#include "ui/language_window.h"
#include "ui/link_sync_runner.h"
#include "ui/mail_text_window.h"
#include "ui/main_window.h"
#include "ui/options_links_page.h"
#include "ui/options_window.h"
#include "ui/remember_window.h"
#include "ui/search_window.h"
#include "ui/tagwacht.h"
#include "ui/time_window.h"
#include "ui/translation.h"

namespace tw {

namespace {

// Builds a window and translates it at once, so that no window is ever shown untranslated.
template <typename Window, typename... Arguments>
std::unique_ptr<Window> Translated(const char* form, Arguments&&... arguments) {
    // The form is translated only once its constructor has built the controls, so the translation
    // finds them by name.
    auto window = std::make_unique<Window>(std::forward<Arguments>(arguments)...);
    TranslateForm(form);
    return window;
}

}  // namespace

TProgramWindows::TProgramWindows(TTagwacht& app, TfMain& main_window,
                                 std::function<void()> restart_for_language)
    : main_window_(main_window) {
    // The language window is built first. restart_for_language is moved into it, because that
    // window is the one that triggers the restart.
    language_ = Translated<TfLanguage>("fLanguage", &main_window, *app.Session.Languages,
                                       std::move(restart_for_language));
    // The mail-text editor is shared by the wizard and the options window.
    mail_text_ = Translated<TfMailText>("fMailText");
    add_change_ = Translated<TfAddChange>("fAddChange", app, main_window, *mail_text_);
    calendar_ = Translated<TfCalendar>("fCalendar", &main_window);
    calendar_->SetLanguageLocale(app.Session.Languages->CurrentLocale());
    // The lambda reads add_change_ only when the calendar asks for a new entry, not at
    // construction.
    calendar_->SetNewEntryOnDate([this](const TDateTime& date) { add_change_->OpenWizardOnDate(date); });
    search_ = Translated<TfSearch>("fSearch", app, main_window);
    import_progress_ = Translated<TfImportProgress>("fImportProgress", Progress());
    remember_ = Translated<TfRemember>("fRemember", app, main_window);
    details_ = Translated<TfDetails>("fDetails", app, main_window);
    details_->SetEditEntry([this](int id) { add_change_->OpenWizard(TWizardMode::ChangeEntry, id); });
    about_ = Translated<TfAbout>("fAbout", &main_window, app.DataDir());
    options_ = Translated<TfOptions>("fOptions", app, main_window, *mail_text_);
    time_ = Translated<TfTime>("fTime", app, main_window);
    import_contacts_ = Translated<TfImportOutlook>("fImportOutlook", app, main_window);
    export_csv_ = Translated<TfExportCSV>("fExportCSV", app, main_window);
    import_csv_ = Translated<TfImportCSV>("fImportCSV", app, main_window);

    TMainWindowHooks hooks;
    hooks.OpenAddChange = [this](TWizardMode mode, int id) { add_change_->OpenWizard(mode, id); };
    hooks.OpenDetails = [this](int id) { details_->ShowDetails(id); };
    hooks.ShowLanguageWindow = [this] { language_->ShowLanguageWindow(); };
    hooks.ShowCalendar = [this] { calendar_->ShowCalendar(); };
    hooks.ShowAbout = [this] { about_->ShowAbout(); };
    hooks.ShowSearchWindow = [this] { search_->ShowSearchWindow(); };
    hooks.ShowOptions = [this] { options_->ShowOptions(); };
    hooks.ShowTimeWindow = [this] { time_->ShowTimeWindow(); };
    hooks.ShowContactsImport = [this] { import_contacts_->ShowImportWindow(); };
    hooks.ShowExportCSV = [this] { export_csv_->ShowExportWindow(); };
    hooks.ShowImportCSV = [this] { import_csv_->ShowImportWindow(); };
    main_window.SetHooks(hooks);
    // The check gets a raw pointer to a window this object owns; the destructor resets it to
    // nullptr.
    main_window.Check().SetReminderStarter(remember_.get());

    // The linked address books are read at the start (the first daily check), with every daily
    // check and on demand from the options window.
    link_sync_ = std::make_unique<TLinkSyncRunner>(app, [&main_window] { main_window.RefreshList(); });
    options_->LinksPage().SetSyncRunner(link_sync_.get());
    // Every daily check first runs the link sync, so reminders see the freshly read address books.
    main_window.Check().SetBeforeDailyCheck([this] { link_sync_->Run(); });
}

// Cleared in this body because the unique_ptr members are destroyed only after it runs, while the
// main window lives on.
TProgramWindows::~TProgramWindows() {
    main_window_.Check().SetBeforeDailyCheck({});
    main_window_.Check().SetReminderStarter(nullptr);
    main_window_.SetHooks({});
}

}  // namespace tw
