#pragma once

#include <functional>
#include <map>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include "core/importexport/import_result.h"
#include "core/importexport/vcard_export.h"
#include "core/options/options.h"

class QAction;
class QMenu;
class QPrinter;
class QTableView;
class QTextBrowser;
class QTimer;
class QToolBar;

namespace tw {

class TBackgroundCheck;
class TCaptionPanel;
class TEntryListModel;
class TStatusPanels;
class TTagwacht;

/// Asks for a file through an open dialog (save false: the file must exist) or a save dialog
/// (save true: asks before replacing a file), given the file-type filter in the language file's
/// form; an empty name means cancelled.
using TFileChooser = std::function<QString(bool save, const QString& filter)>;

/// Asks for the printer and its settings; false means cancelled.
using TPrinterChooser = std::function<bool(QPrinter& printer)>;

/// How the entry wizard is opened.
enum class TWizardMode {
    NewEntry,     ///< a new entry (id -1)
    ChangeEntry,  ///< the entry with the id given
};

/// What the main window opens in other windows. A window that does not exist yet leaves its
/// hook empty, and the actions that need it stay disabled.
struct TMainWindowHooks {
    std::function<void(TWizardMode mode, int id)> OpenAddChange;  ///< the entry wizard
    std::function<void(int id)> OpenDetails;                      ///< the details window
    std::function<void()> ShowLanguageWindow;                     ///< the language window
    std::function<void()> ShowCalendar;                           ///< the calendar window
    std::function<void()> ShowAbout;                              ///< the about window
    /// Imports an archive file handed over by a second start (the core's import by default).
    std::function<TImportResult(const std::string& path)> ImportArchive;
    std::function<void()> ShowSearchWindow;    ///< the search window
    std::function<void()> ShowOptions;         ///< the options window
    std::function<void()> ShowTimeWindow;      ///< the time window
    std::function<void()> ShowContactsImport;  ///< the contacts import window
    std::function<void()> ShowExportCSV;       ///< the CSV export window
    std::function<void()> ShowImportCSV;       ///< the CSV import window
};

/// The main window: the entry list with menu bar, tool bar and status bar, the gift-tips view
/// below the list, the tray routing and the close-time routine.
class TfMain : public QMainWindow {
    Q_OBJECT
  public:
    explicit TfMain(TTagwacht& app, QWidget* parent = nullptr);
    ~TfMain() override;

    void SetHooks(TMainWindowHooks hooks);

    // The list.
    QTableView* List() const { return list_; }
    TEntryListModel* ListModel() const { return model_; }
    /// Rebuilds the rows from the collection (no sorting).
    void FillListView();
    /// A click on a column header (ctrl: the Ctrl key held).
    void ColumnClick(int column, bool ctrl = false);
    /// After an import or the wizard: fill, keep the order direction, count panel.
    void RefreshList();
    /// After entries came in from a file: the list shows them, and today's check runs again at
    /// the next tick so that those due today are reminded.
    void ShowImportedEntries();
    /// Takes the rows of entries deleted elsewhere (the details window) out of the list and
    /// shows the count again.
    void EntriesDeleted(const std::vector<int>& ids);
    /// The loading at start-up: disabled window, entries read, list filled, status texts; the
    /// archive import is disabled when the data folder is read-only.
    bool LoadEntriesAtStart();

    // The actions on entries.
    void DetailsExecute();
    void NewExecute();
    void EditExecute();
    void DeleteExecute();
    void SelectAllExecute();
    void ListDoubleClick();
    void HelpContentsExecute();
    QAction* Action(const QString& name) const;

    // Search hits shared with the search window.
    std::vector<int> SearchHits;
    int SearchHitIndex = 0;

    // Status bar and clock.
    TStatusPanels* Status() const { return status_; }
    void UpdateClock();
    void SetMessagePanel(const QString& text);
    TCaptionPanel* ReadingPanel() const { return reading_panel_; }
    /// Centres the reading panel on the window.
    void CentreReadingPanel();

    // Tray.
    void ToTray();
    void FromTray();
    void TrayRightReleased(const QPoint& position);
    void TrayLeftReleased();
    QMenu* TrayMenu() const { return tray_menu_; }

    /// Lines a second start handed over: one line is an archive to import.
    void HandOverReceived(const QStringList& lines);
    /// Imports an archive with the main window disabled, then reports and refreshes.
    void ImportArchiveFrom(const std::string& path);
    /// Asks for the compression, writes the archive and reports.
    void ExportArchiveTo(const std::string& path);
    /// Writes the list as it is shown into a PDF document and reports.
    void ExportPdfTo(const std::string& path);
    /// The old backups and the web page (the file is chosen before): each runs its core job with
    /// the main window disabled, reports the outcome and, after an import, refreshes the list.
    void ExportBirthday2000To(const std::string& path);
    void ImportBirthday2000From(const std::string& path);
    void ImportWinRemindFrom(const std::string& path);
    void ImportOldDataFrom(const std::string& path);
    void ExportHtmlTo(const std::string& path);
    /// The calendar (with the options' standard reminder days) and the contacts of every entry.
    void ExportICalTo(const std::string& path);
    void ExportVCardTo(const std::string& path, TVCardVersion version);
    /// The choice of the import menu for the imports that only ask for a file (archive and old
    /// backups): a record whose name and date are in the list already is left out. Off at start.
    TImportOptions FileImportOptions() const;
    /// Shows the report of an import that ran to its end and refreshes the list when it added
    /// entries (or the file held no usable record: then the error icon).
    void ShowImportReport(const TImportReport& report);
    /// Replaces the file dialogs of the import and export commands (tests); empty restores them.
    void SetFileChooser(TFileChooser chooser) { choose_file_ = std::move(chooser); }
    /// Runs the file dialog of a command (or the chooser set above).
    QString ChooseFile(bool save, const QString& dialog_name);
    /// Replaces the print dialog (tests); empty restores it.
    void SetPrinterChooser(TPrinterChooser chooser) { choose_printer_ = std::move(chooser); }
    /// Replaces the print dialog's question whether the system has a printer (tests); empty
    /// restores it.
    void SetPrintersAvailable(std::function<bool()> available) { printers_available_ = std::move(available); }
    /// The entry ids of the list from the top.
    std::vector<int> DisplayedIds() const;

    TBackgroundCheck& Check() const { return *check_; }
    QTextBrowser* GiftTipsView() const { return web_browser_; }
    /// Fills the gift-tips view below the list for the entries.
    void ShowGiftTips();
    /// The window as it is now, for the options file.
    TWindowLayout CurrentLayout() const;
    /// Applies the stored size and position (or maximises).
    void PlaceFromOptions();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateCentralArea();
    void CreateStatusBar();
    QAction* AddAction(const QString& name, const QString& caption, const QKeySequence& shortcut,
                       void (TfMain::*handler)());
    int CurrentRow() const;
    int HighlightedCount() const;
    std::vector<int> HighlightedRows() const;
    void ShowListContextMenu(const QPoint& position);
    void ListKeyPressed();
    void RemindNowExecute();
    void ImportArchiveExecute();
    void ExportArchiveExecute();
    void ExportPdfExecute();
    void PrintExecute();
    bool RunPrintDialog(QPrinter& printer);
    void CreateFileDialogs();
    void ExportBirthday2000Execute();
    void ImportBirthday2000Execute();
    void ImportWinRemindExecute();
    void ImportOldDataExecute();
    void ExportHtmlExecute();
    void ExportICalExecute();
    void ExportVCardExecute(TVCardVersion version);
    void UpdateHookedActions();
    void OpenSiteAddress(const std::string& path_and_query);
    void ResetLastCheck();
    void UpdateCountPanel();
    /// Once the frame is known after PlaceFromOptions: the window with its frame is moved and
    /// shrunk onto the screen where the frame would stick out.
    void FitFrameOnScreen();

    TTagwacht& app_;
    TMainWindowHooks hooks_;
    std::map<QString, QAction*> actions_;
    QTableView* list_ = nullptr;
    TEntryListModel* model_ = nullptr;
    QTextBrowser* web_browser_ = nullptr;
    TStatusPanels* status_ = nullptr;
    TCaptionPanel* reading_panel_ = nullptr;
    QToolBar* tool_bar_ = nullptr;
    QMenu* tray_menu_ = nullptr;
    QMenu* list_menu_ = nullptr;
    QTimer* clock_timer_ = nullptr;
    TBackgroundCheck* check_ = nullptr;
    TFileChooser choose_file_;
    TPrinterChooser choose_printer_;
    std::function<bool()> printers_available_;
    bool fit_frame_ = false;
};

}  // namespace tw
