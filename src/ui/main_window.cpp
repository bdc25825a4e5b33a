/*
 * Builds and runs the program's main window: a sortable entry list that TEntryListModel fills from
 * app_.Entries(), a gift-tips browser below it, a status bar with clock, count and message panels,
 * a tool bar, menus and a tray menu. Each command is a QAction stored by object name in actions_.
 * The menu bar, tool bar and list context menu share those same objects, so enabling or hiding one
 * changes it everywhere. Windows that live elsewhere arrive as hooks_, and UpdateHookedActions
 * enables only the actions whose hook is set. Size, position, maximised state and column widths
 * come from the options and go to ShutDown on close.
 */
#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/entries/entry.h"
#include "core/entries/entry_files.h"
#include "core/entries/list_view.h"
#include "core/importexport/archive.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/net/site_url.h"
#include "core/operations/entry_operations.h"
#include "core/options/options.h"
#include "core/text/clock.h"
#include "core/text/count_text.h"
#include "core/text/date_text.h"
#include "core/text/date_time.h"
#include "core/text/files.h"
#include "core/text/messages.h"
#include "core/text/text_helpers.h"
#include "core/text/throttle.h"
#include "report/pdf_report.h"
#include "report/print_report.h"
#include "ui/background_check.h"
#include "ui/entry_list_model.h"
#include "ui/gift_tips_view.h"
#include "ui/tagwacht.h"
#include "ui/translation.h"
#include "ui/widgets/caption_panel.h"
#include "ui/widgets/list_accessible.h"
#include "ui/widgets/status_panels.h"
#include "ui/widgets/window_geometry.h"

namespace tw {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Shows a translated text by its id with an OK button. Handlers below return its void result to
// leave early.
void ShowText(int number, TMsgIcon icon) { Messages().MsgBox(GetText(number), TMsgButtons::Ok, icon); }

// Texts 125 and 126: the export was written, or it failed.
void ReportExport(bool written) {
    ShowText(written ? kTextExportDone : kTextExportFailed,
             written ? TMsgIcon::Information : TMsgIcon::Error);
}

// True only for a Yes answer; any other answer counts as No.
bool Ask(const std::string& question) {
    return Messages().MsgBox(question, TMsgButtons::YesNo, TMsgIcon::Question) == TMsgAnswer::Yes;
}

// The size given to the window in the constructor, before any stored layout is applied.
constexpr int kDesignWidth = 710;
constexpr int kDesignHeight = 524;
// The tips panel asks for this height and never grows past it.
constexpr int kBrowserHeight = 277;

// The gift tips below the list: their designed height where the window has room, less on a
// small or scaled screen, so that the window always fits it.
class TBrowserPanel : public QWidget {
  public:
    explicit TBrowserPanel(QWidget* parent) : QWidget(parent) { setMaximumHeight(kBrowserHeight); }
    QSize sizeHint() const override { return {QWidget::sizeHint().width(), kBrowserHeight}; }
    // With a minimum of zero, the layout may shrink the panel below its hinted height when the
    // window is short. The maximum set in the constructor keeps it from growing taller.
    QSize minimumSizeHint() const override { return {QWidget::minimumSizeHint().width(), 0}; }
};

}  // namespace

TfMain::TfMain(TTagwacht& app, QWidget* parent) : QMainWindow(parent), app_(app) {
    setObjectName(QStringLiteral("fMain"));
    RegisterForm(this);
    setWindowTitle(QStringLiteral("Tagwacht"));
    resize(kDesignWidth, kDesignHeight);
    setMinimumSize(400, 150);
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateCentralArea();
    CreateStatusBar();

    clock_timer_ = new QTimer(this);
    clock_timer_->setObjectName(QStringLiteral("DateTimeTimer"));
    // Ticks once a second, and UpdateClock rewrites the weekday, date and time panels on each
    // tick.
    clock_timer_->setInterval(1000);
    connect(clock_timer_, &QTimer::timeout, this, &TfMain::UpdateClock);
    clock_timer_->start();

    // The check gets a callback that reads isEnabled() at the time of each call, so it sees the
    // window's current state rather than the state at construction.
    check_ = new TBackgroundCheck(
        app_, [this] { return isEnabled(); }, this);

    tray_menu_ = new QMenu(this);
    tray_menu_->setObjectName(QStringLiteral("TrayMenu"));
    QAction* show = tray_menu_->addAction(QStringLiteral("Anzeigen"), this, &TfMain::FromTray);
    show->setObjectName(QStringLiteral("TrayMenu_Show"));
    // Quitting from the tray hides the tray icon first, then closes the window. Closing goes
    // through closeEvent and ends the program.
    QAction* quit = tray_menu_->addAction(QStringLiteral("Beenden"), this, [this] {
        if (app_.TrayIcon) app_.TrayIcon->HideIcon();
        close();
    });
    quit->setObjectName(QStringLiteral("TrayMenu_Exit"));
    quit->setStatusTip(QStringLiteral("Beendet das Programm"));
    quit->setToolTip(QStringLiteral("Beendet das Programm"));
    // Applies the hook-dependent enabling once at construction; SetHooks repeats it when hooks
    // arrive.
    UpdateHookedActions();
}

TfMain::~TfMain() = default;

// ---------------------------------------------------------------------------------------------
// Construction

QAction* TfMain::AddAction(const QString& name, const QString& caption, const QKeySequence& shortcut,
                           void (TfMain::*handler)()) {
    // Each action is parented to the window and stored under its name; reusing a name replaces the
    // map entry. A null handler leaves the wiring to the caller, as the lambdas in CreateActions
    // do.
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    if (handler) connect(action, &QAction::triggered, this, handler);
    actions_[name] = action;
    return action;
}

// Returns null for an unknown name. The callers in this file use the result directly, so every
// name they pass must have been added in CreateActions first.
QAction* TfMain::Action(const QString& name) const {
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

void TfMain::CreateActions() {
    using K = QKeySequence;
    QStyle* style = QApplication::style();
    AddAction("MainMenu_Programm_Options", "&Optionen", K("Ctrl+O"), nullptr)
        ->setIcon(style->standardIcon(QStyle::SP_FileDialogDetailedView));
    // The lambda tests the hook when triggered, so a hook set later by SetHooks is used without
    // reconnecting.
    connect(Action("MainMenu_Programm_Options"), &QAction::triggered, this, [this] {
        if (hooks_.ShowOptions) hooks_.ShowOptions();
    });
    QAction* remind =
        AddAction("MainMenu_Programm_RememberNow", "&Jetzt erinnern", {}, &TfMain::RemindNowExecute);
    remind->setToolTip(QStringLiteral("Jetzt erinnern!"));
    remind->setIcon(style->standardIcon(QStyle::SP_MessageBoxInformation));
    QAction* calendar = AddAction("MainMenu_Programm_Calendar", "&Kalender", {}, nullptr);
    calendar->setIcon(style->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(calendar, &QAction::triggered, this, [this] {
        if (hooks_.ShowCalendar) hooks_.ShowCalendar();
    });
    // Parent item for the export submenu that CreateMenus attaches.
    AddAction("MainMenu_Programm_Export", "&Exportieren", {}, nullptr);
    AddAction("MainMenu_Programm_Export_Archive", "&Tagwacht-Datei", {}, &TfMain::ExportArchiveExecute);
    AddAction("MainMenu_Programm_Export_CSV", "&CSV-Textdatei", {}, nullptr);
    AddAction("MainMenu_Programm_Export_PDF", "&PDF-Dokument", {}, &TfMain::ExportPdfExecute);
    AddAction("MainMenu_Programm_Export_HTML", "&HTML-Seite", {}, nullptr);
    AddAction("MainMenu_Programm_Export_Birthday2000", "B&irthday2000 - Backup", {}, nullptr);
    AddAction("MainMenu_Programm_Export_ICal", "&Kalender (iCalendar)", {}, nullptr);
    AddAction("MainMenu_Programm_Export_VCard", "K&ontakte (vCard 4.0)", {}, nullptr);
    AddAction("MainMenu_Programm_Export_VCard3", "Kontakte (vCard &3.0, ältere Adressbücher)", {}, nullptr);
    AddAction("MainMenu_Programm_Import", "&Importieren", {}, nullptr);
    AddAction("MainMenu_Programm_Import_Archive", "&Tagwacht-Datei", {}, &TfMain::ImportArchiveExecute);
    AddAction("MainMenu_Programm_Import_OldDataFile", "T&agwacht-Datei <= Version 5.5", {}, nullptr);
    AddAction("MainMenu_Programm_Import_CSV", "&CSV-Textdatei", {}, nullptr);
    AddAction("MainMenu_Programm_Import_Outlook", "&Kontakte (vCard)", {}, nullptr);
    connect(Action("MainMenu_Programm_Import_Outlook"), &QAction::triggered, this, [this] {
        if (hooks_.ShowContactsImport) hooks_.ShowContactsImport();
    });
    AddAction("MainMenu_Programm_Import_WinRemind", "&WinRemind 2002 - Backup", {}, nullptr);
    AddAction("MainMenu_Programm_Import_Birthday2000", "Bi&rthday2000 - Backup", {}, nullptr);
    AddAction("MainMenu_Programm_Import_SkipExisting", "Vorhandene Einträge &überspringen", {}, nullptr)
        ->setCheckable(true);
    AddAction("MainMenu_Programm_Language", "&Sprache wählen", {}, nullptr);
    connect(Action("MainMenu_Programm_Language"), &QAction::triggered, this, [this] {
        if (hooks_.ShowLanguageWindow) hooks_.ShowLanguageWindow();
    });
    AddAction("MainMenu_Programm_Print", "Ei&nträge drucken", K("Ctrl+P"), &TfMain::PrintExecute)
        ->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
    QAction* update =
        AddAction("MainMenu_Programm_Update", "&Programm auf Update prüfen", K("Ctrl+U"), nullptr);
    update->setIcon(style->standardIcon(QStyle::SP_BrowserReload));
    connect(update, &QAction::triggered, this, [this] {
        if (app_.Update) app_.Update->CheckForUpdate(false);
    });
    AddAction("MainMenu_Programm_TimeSync", "&Zeit synchronisieren", K("Ctrl+T"), nullptr)
        ->setIcon(style->standardIcon(QStyle::SP_MediaSeekForward));
    connect(Action("MainMenu_Programm_TimeSync"), &QAction::triggered, this, [this] {
        if (hooks_.ShowTimeWindow) hooks_.ShowTimeWindow();
    });
    // Triggering goes through close() and therefore through closeEvent.
    AddAction("MainMenu_Programm_Exit", "&Beenden", K("Alt+F4"), nullptr);
    connect(Action("MainMenu_Programm_Exit"), &QAction::triggered, this, &QWidget::close);

    AddAction("MainMenu_Eintrag_Details", "&Details", K("Ctrl+D"), &TfMain::DetailsExecute)
        ->setIcon(style->standardIcon(QStyle::SP_FileDialogInfoView));
    AddAction("MainMenu_Eintrag_New", "&Neu", K("Ctrl+N"), &TfMain::NewExecute)
        ->setIcon(style->standardIcon(QStyle::SP_FileIcon));
    AddAction("MainMenu_Eintrag_Edit", "&Bearbeiten", K("Ctrl+E"), &TfMain::EditExecute)
        ->setIcon(style->standardIcon(QStyle::SP_FileDialogListView));
    AddAction("MainMenu_Eintrag_Delete", "&Löschen", K(Qt::Key_Delete), &TfMain::DeleteExecute)
        ->setIcon(style->standardIcon(QStyle::SP_TrashIcon));
    AddAction("MainMenu_Eintrag_Search", "Suchen", K("Ctrl+F"), nullptr);
    connect(Action("MainMenu_Eintrag_Search"), &QAction::triggered, this, [this] {
        if (hooks_.ShowSearchWindow) hooks_.ShowSearchWindow();
    });
    AddAction("MainMenu_Eintrag_SelectAll", "&Alles markieren", K("Ctrl+A"), &TfMain::SelectAllExecute);

    AddAction("MainMenu_Hilfe_Contents", "&Inhalt", K(Qt::Key_F1), &TfMain::HelpContentsExecute);
    AddAction("MainMenu_Hilfe_Support", "&Support", {}, nullptr);
    connect(Action("MainMenu_Hilfe_Support"), &QAction::triggered, this,
            [this] { OpenSiteAddress("/index.php?option=com_contact&Itemid=3"); });
    AddAction("MainMenu_Hilfe_Website", "&Webseite besuchen", {}, nullptr);
    // OpenSiteAddress appends the path to SiteUrl(); the empty path opens the site itself.
    connect(Action("MainMenu_Hilfe_Website"), &QAction::triggered, this, [this] { OpenSiteAddress(""); });
    AddAction("MainMenu_Hilfe_Donate", "Tagwacht unterstützen", {}, nullptr);
    connect(Action("MainMenu_Hilfe_Donate"), &QAction::triggered, this,
            [this] { OpenSiteAddress("/index.php?option=com_content&task=view&id=32&Itemid=25"); });
    AddAction("MainMenu_Hilfe_About", "Ü&ber", {}, nullptr);
    connect(Action("MainMenu_Hilfe_About"), &QAction::triggered, this, [this] {
        if (hooks_.ShowAbout) hooks_.ShowAbout();
    });

    // The file dialogs are created once here; ChooseFile is later given their object names.
    CreateFileDialogs();
}

void TfMain::CreateMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    QMenu* program = bar->addMenu(QStringLiteral("&Programm"));
    program->menuAction()->setObjectName(QStringLiteral("MenuBar_Programm"));
    program->addAction(Action("MainMenu_Programm_Options"));
    program->addAction(Action("MainMenu_Programm_RememberNow"));
    program->addAction(Action("MainMenu_Programm_Calendar"));
    program->addSeparator();
    // Submenus are parented to the window and attached to their parent action by setMenu, so the
    // menu bar shows that action with its submenu.
    QMenu* exports = new QMenu(this);
    exports->setObjectName(QStringLiteral("MainMenu_Programm_ExportMenu"));
    for (const char* name : {"MainMenu_Programm_Export_Archive", "MainMenu_Programm_Export_CSV",
                             "MainMenu_Programm_Export_PDF", "MainMenu_Programm_Export_HTML",
                             "MainMenu_Programm_Export_Birthday2000", "MainMenu_Programm_Export_ICal",
                             "MainMenu_Programm_Export_VCard", "MainMenu_Programm_Export_VCard3"})
        exports->addAction(Action(name));
    Action("MainMenu_Programm_Export")->setMenu(exports);
    program->addAction(Action("MainMenu_Programm_Export"));
    QMenu* imports = new QMenu(this);
    imports->setObjectName(QStringLiteral("MainMenu_Programm_ImportMenu"));
    for (const char* name : {"MainMenu_Programm_Import_Archive", "MainMenu_Programm_Import_OldDataFile",
                             "MainMenu_Programm_Import_CSV", "MainMenu_Programm_Import_Outlook",
                             "MainMenu_Programm_Import_WinRemind", "MainMenu_Programm_Import_Birthday2000"})
        imports->addAction(Action(name));
    imports->addSeparator();
    imports->addAction(Action("MainMenu_Programm_Import_SkipExisting"));
    Action("MainMenu_Programm_Import")->setMenu(imports);
    program->addAction(Action("MainMenu_Programm_Import"));
    program->addSeparator();
    program->addAction(Action("MainMenu_Programm_Language"));
    program->addAction(Action("MainMenu_Programm_Print"));
    program->addAction(Action("MainMenu_Programm_Update"));
    program->addAction(Action("MainMenu_Programm_TimeSync"));
    program->addSeparator();
    program->addAction(Action("MainMenu_Programm_Exit"));

    QMenu* entry = bar->addMenu(QStringLiteral("&Eintrag"));
    entry->menuAction()->setObjectName(QStringLiteral("MenuBar_Eintrag"));
    for (const char* name :
         {"MainMenu_Eintrag_Details", "MainMenu_Eintrag_New", "MainMenu_Eintrag_Edit",
          "MainMenu_Eintrag_Delete", "MainMenu_Eintrag_Search", "MainMenu_Eintrag_SelectAll"})
        entry->addAction(Action(name));

    QMenu* help = bar->addMenu(QStringLiteral("&Hilfe"));
    help->menuAction()->setObjectName(QStringLiteral("MenuBar_Hilfe"));
    for (const char* name : {"MainMenu_Hilfe_Contents", "MainMenu_Hilfe_Support", "MainMenu_Hilfe_Website",
                             "MainMenu_Hilfe_Donate", "MainMenu_Hilfe_About"})
        help->addAction(Action(name));
}

void TfMain::CreateToolBar() {
    tool_bar_ = addToolBar(QStringLiteral("Tagwacht"));
    tool_bar_->setObjectName(QStringLiteral("ToolBar"));
    tool_bar_->setIconSize(QSize(32, 32));
    tool_bar_->setMovable(false);
    // The tool bar reuses the menu actions, so the enabling from UpdateHookedActions shows here as
    // well.
    for (const char* name :
         {"MainMenu_Programm_Options", "MainMenu_Programm_Update", "MainMenu_Programm_RememberNow",
          "MainMenu_Programm_Calendar", "MainMenu_Programm_Print", "MainMenu_Programm_TimeSync"})
        tool_bar_->addAction(Action(name));
    tool_bar_->addSeparator();
    for (const char* name : {"MainMenu_Eintrag_New", "MainMenu_Eintrag_Edit", "MainMenu_Eintrag_Delete",
                             "MainMenu_Eintrag_Details"})
        tool_bar_->addAction(Action(name));
}

void TfMain::CreateCentralArea() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("CentralArea"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The model reads entries through a callback instead of holding a copy, so each call sees
    // app_.Entries() as it is at that time.
    model_ = new TEntryListModel([this]() -> const TTWEntries& { return app_.Entries(); }, this);
    list_ = new QTableView(central);
    list_->setObjectName(QStringLiteral("Eintraege"));
    // Screen readers do not read the id column out (before anything asks for the list's
    // accessible interface, which Qt keeps).
    HideColumnFromAccessibility(list_, 0);
    // Screen readers name the list and the view by these (translated with the window).
    list_->setAccessibleName(QString::fromUtf8("Einträge"));
    list_->setModel(model_);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setShowGrid(true);
    // Whole rows are selected, and Ctrl or Shift extend the selection. HighlightedRows reads that
    // selection for deleting several entries at once.
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    // Each row is the font's height plus 4 pixels.
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    list_->horizontalHeader()->setSectionsClickable(true);
    list_->horizontalHeader()->setHighlightSections(false);
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The id column is a spacer one pixel wide, as designed.
    list_->setColumnWidth(0, 1);
    // A header click made with Ctrl held passes ctrl on to the model's sort.
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        ColumnClick(column, QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    });
    connect(list_, &QWidget::customContextMenuRequested, this, &TfMain::ShowListContextMenu);
    // The viewport filter catches double clicks and clicks on empty space. The filter on the list
    // itself catches keys for stepping through search hits.
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    layout->addWidget(list_, 1);

    auto* browser_panel = new TBrowserPanel(central);
    browser_panel->setObjectName(QStringLiteral("Browserpanel"));
    auto* browser_layout = new QVBoxLayout(browser_panel);
    browser_layout->setContentsMargins(0, 0, 0, 0);
    web_browser_ = new QTextBrowser(browser_panel);
    web_browser_->setMinimumHeight(0);
    web_browser_->setObjectName(QStringLiteral("WebBrowser1"));
    web_browser_->setAccessibleName(QStringLiteral("Geschenktipps"));
    ConfigureGiftTipsBrowser(web_browser_);
    // Resize events of the browser reach eventFilter, which fits the tips to the new width.
    web_browser_->installEventFilter(this);
    browser_layout->addWidget(web_browser_);
    layout->addWidget(browser_panel);
    setCentralWidget(central);

    // A floating panel over the central area. CentreReadingPanel places and shows it, and
    // LoadEntriesAtStart hides it once loading succeeds.
    reading_panel_ = new TCaptionPanel(central);
    reading_panel_->setObjectName(QStringLiteral("pRead"));
    reading_panel_->SetCaption(QStringLiteral("Einträge werden gelesen... Einen Moment bitte"));
    reading_panel_->resize(257, 41);
    reading_panel_->hide();

    // The context menu shares the entry actions. ShowListContextMenu hides some of them while no
    // row is current.
    list_menu_ = new QMenu(this);
    list_menu_->setObjectName(QStringLiteral("Eintraege_PopupMenu"));
    for (const char* name : {"MainMenu_Eintrag_Details", "MainMenu_Eintrag_New", "MainMenu_Eintrag_Edit",
                             "MainMenu_Eintrag_Delete", "MainMenu_Eintrag_SelectAll"})
        list_menu_->addAction(Action(name));
}

void TfMain::CreateStatusBar() {
    status_ = new TStatusPanels(this);
    status_->setObjectName(QStringLiteral("StatusBar"));
    // The panel order is what the writers below rely on: 0 weekday, 1 date, 2 time, 3 entry count,
    // 4 message text.
    status_->AddPanel(100, Qt::AlignHCenter);
    status_->AddPanel(70, Qt::AlignHCenter);
    status_->AddPanel(60, Qt::AlignHCenter);
    status_->AddPanel(105, Qt::AlignHCenter);
    status_->AddPanel(0, Qt::AlignLeft);
    setStatusBar(status_);
}

// Replaces all hooks at once; an empty function disables its actions.
void TfMain::SetHooks(TMainWindowHooks hooks) {
    hooks_ = std::move(hooks);
    UpdateHookedActions();
}

// Each action follows whether its hook is set. The two import actions here also need a session
// that is not read-only.
void TfMain::UpdateHookedActions() {
    Action("MainMenu_Eintrag_Details")->setEnabled(static_cast<bool>(hooks_.OpenDetails));
    Action("MainMenu_Eintrag_New")->setEnabled(static_cast<bool>(hooks_.OpenAddChange));
    Action("MainMenu_Eintrag_Edit")->setEnabled(static_cast<bool>(hooks_.OpenAddChange));
    Action("MainMenu_Programm_Language")->setEnabled(static_cast<bool>(hooks_.ShowLanguageWindow));
    Action("MainMenu_Programm_Calendar")->setEnabled(static_cast<bool>(hooks_.ShowCalendar));
    Action("MainMenu_Hilfe_About")->setEnabled(static_cast<bool>(hooks_.ShowAbout));
    Action("MainMenu_Eintrag_Search")->setEnabled(static_cast<bool>(hooks_.ShowSearchWindow));
    Action("MainMenu_Programm_Options")->setEnabled(static_cast<bool>(hooks_.ShowOptions));
    Action("MainMenu_Programm_TimeSync")->setEnabled(static_cast<bool>(hooks_.ShowTimeWindow));
    Action("MainMenu_Programm_Export_CSV")->setEnabled(static_cast<bool>(hooks_.ShowExportCSV));
    // An import writes into the data folder, which a read-only instance must leave alone.
    Action("MainMenu_Programm_Import_CSV")
        ->setEnabled(static_cast<bool>(hooks_.ShowImportCSV) && !app_.Session.ReadOnly());
    // The import adds entries to the data folder, which a read-only instance must leave alone.
    Action("MainMenu_Programm_Import_Outlook")
        ->setEnabled(static_cast<bool>(hooks_.ShowContactsImport) && !app_.Session.ReadOnly());
}

// ---------------------------------------------------------------------------------------------
// The list

void TfMain::FillListView() { model_->Fill(); }

void TfMain::ColumnClick(int column, bool ctrl) {
    if (column < 0 || column >= kListColumns) return;
    // The sort state lives in app_.Sort, which RefreshList reads and flips. The gift tips are
    // shown again after each sort.
    model_->SortByColumn(column, ctrl, app_.Sort);
    ShowGiftTips();
}

void TfMain::ShowGiftTips() {
    if (app_.GiftTipsView) app_.GiftTipsView->ShowGiftTips(web_browser_, false, nullptr);
}

void TfMain::RefreshList() {
    FillListView();
    // The sort is repeated in its direction: the click toggles it back. Without a sorted column
    // there is no click, and the stored direction stays as it is.
    const int column = app_.Sort.SortColumn;
    if (column >= 0 && column < kListColumns) app_.Sort.SortDir = !app_.Sort.SortDir;
    // ColumnClick ignores a column outside 0 to kListColumns-1, so with no sorted column neither
    // the sort nor the gift tips are redone here.
    ColumnClick(column);
    UpdateCountPanel();
}

void TfMain::UpdateCountPanel() {
    // Panel 3 holds the entry count.
    status_->SetPanelText(3, Q(CountText(static_cast<long long>(app_.Entries().Count()))));
}

// A default TLastCheck replaces the stored one.
void TfMain::ResetLastCheck() { app_.LastCheck = TLastCheck{}; }

void TfMain::ShowImportedEntries() {
    ResetLastCheck();
    RefreshList();
}

// Returns false when loading fails. The window then stays disabled and the reading panel stays as
// it was. On success the list, tips, count and ready message are set, and the window is enabled
// again.
bool TfMain::LoadEntriesAtStart() {
    // Draws the window at once, before the long load starts.
    repaint();
    setEnabled(false);
    ResetLastCheck();
    // The window answers while the entries are read; every 10 ms is as smooth to the eye as after
    // every entry and costs a fraction of it.
    TThrottledCall answer_window(std::chrono::milliseconds(10), [] { Messages().ProcessMessages(); });
    // The throttle is a local that LoadEntries uses through its per-entry callback. It outlives
    // the call because LoadEntries returns before the throttle goes out of scope.
    if (!app_.Entries().LoadEntries(app_.IniFiles(), [&answer_window] { answer_window(); })) return false;
    FillListView();
    ShowGiftTips();
    UpdateCountPanel();
    SetMessagePanel(Q(GetText(kTextReady)));
    reading_panel_->hide();
    // An import writes into the data folder, which a read-only instance must leave alone.
    for (const char* name : {"MainMenu_Programm_Import_Archive", "MainMenu_Programm_Import_Birthday2000",
                             "MainMenu_Programm_Import_WinRemind", "MainMenu_Programm_Import_OldDataFile"})
        Action(QString::fromLatin1(name))->setEnabled(!app_.Session.ReadOnly());
    setEnabled(true);
    return true;
}

// Uses the current index, not the selection; a row can be current without being highlighted.
int TfMain::CurrentRow() const {
    const QModelIndex current = list_->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

std::vector<int> TfMain::HighlightedRows() const {
    // Read from the selection's ranges: selectedRows() tests every row against every range,
    // which takes minutes once a search has highlighted every other of 100,000 rows.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : list_->selectionModel()->selection())
        for (int row = range.top(); row <= range.bottom(); ++row) rows.push_back(row);
    // Overlapping ranges may list a row more than once, so rows are sorted and duplicates dropped.
    // Ranges 2–4 and 3–5 give 2, 3, 4, 5.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int TfMain::HighlightedCount() const { return static_cast<int>(HighlightedRows().size()); }

void TfMain::DetailsExecute() {
    const int row = CurrentRow();
    if (row < 0) return ShowText(kTextSelectEntryFirst, TMsgIcon::Error);
    // With two or more highlighted rows, Details refuses instead of picking one of them.
    if (HighlightedCount() >= 2) return ShowText(kTextSelectOneForDetails, TMsgIcon::Error);
    if (hooks_.OpenDetails) hooks_.OpenDetails(model_->IdAt(row));
}

void TfMain::NewExecute() {
    if (!hooks_.OpenAddChange) return;
    // Unlike EditExecute, this disables the window before the wizard opens.
    setEnabled(false);
    hooks_.OpenAddChange(TWizardMode::NewEntry, -1);
}

void TfMain::EditExecute() {
    const int row = CurrentRow();
    if (row < 0) return ShowText(kTextSelectEntryFirst, TMsgIcon::Error);
    if (HighlightedCount() >= 2) return ShowText(kTextSelectOneToChange, TMsgIcon::Error);
    if (hooks_.OpenAddChange) hooks_.OpenAddChange(TWizardMode::ChangeEntry, model_->IdAt(row));
}

void TfMain::DeleteExecute() {
    const std::vector<int> highlighted = HighlightedRows();
    bool confirmed = false;
    // With no current row, only the error appears. Exactly one highlighted row asks the
    // single-entry question. Any other count, including zero highlighted beside a current row, is
    // filled into kTextDeleteMany, so three rows ask with 3.
    if (CurrentRow() < 0)
        ShowText(kTextSelectEntryFirst, TMsgIcon::Error);
    else if (highlighted.size() == 1)
        confirmed = Ask(GetText(kTextDeleteOne));
    else
        confirmed = Ask(Format(GetText(kTextDeleteMany), {static_cast<long long>(highlighted.size())}));
    if (confirmed) {
        std::vector<int> ids;
        // Rows become ids before the delete, because model rows shift once rows are removed.
        for (int row : highlighted) ids.push_back(model_->IdAt(row));
        const TDeleteOutcome outcome = DeleteEntries(app_.Session, ids);
        // A read-only instance deletes nothing, and says so.
        if (outcome.Deleted > 0) model_->RemoveRows(highlighted);
        // A save error is reported even when some rows were already removed from the list.
        if (!outcome.Saved) ShowError(outcome.Error);
    }
    // The count is shown again whatever the answer.
    UpdateCountPanel();
}

// Handles deletions made elsewhere; ids that are no longer in the model (row -1) are skipped.
void TfMain::EntriesDeleted(const std::vector<int>& ids) {
    std::vector<int> rows;
    for (int id : ids)
        if (const int row = model_->RowOfId(id); row >= 0) rows.push_back(row);
    model_->RemoveRows(rows);
    UpdateCountPanel();
}

void TfMain::SelectAllExecute() { list_->selectAll(); }

void TfMain::ListDoubleClick() {
    const int row = CurrentRow();
    if (row >= 0) {
        const int id = model_->IdAt(row);
        // DblList picks the double-click action: 0 opens details, 1 edits, 2 deletes, and any
        // other value does nothing.
        switch (app_.Options.ProgramOptions.DblList) {
        case 0:
            if (hooks_.OpenDetails) hooks_.OpenDetails(id);
            break;
        case 1:
            if (hooks_.OpenAddChange) hooks_.OpenAddChange(TWizardMode::ChangeEntry, id);
            break;
        case 2: DeleteExecute(); break;
        default: break;
        }
    } else if (!app_.Options.ProgramOptions.DblEmptyList) {
        NewExecute();
    }
}

void TfMain::ShowListContextMenu(const QPoint& position) {
    const bool has_row = CurrentRow() >= 0;
    // exec blocks until the menu closes, so the loop after it shows the actions again.
    for (const char* name : {"MainMenu_Eintrag_Details", "MainMenu_Eintrag_Edit", "MainMenu_Eintrag_Delete"})
        Action(name)->setVisible(has_row);
    list_menu_->exec(list_->viewport()->mapToGlobal(position));
    // The same actions sit in the menu bar and the tool bar, where they are always shown.
    for (const char* name : {"MainMenu_Eintrag_Details", "MainMenu_Eintrag_Edit", "MainMenu_Eintrag_Delete"})
        Action(name)->setVisible(true);
}

void TfMain::ListKeyPressed() {
    // SearchHitIndex must lie within SearchHits; eventFilter clamps it before calling. The list
    // scrolls to column 1 rather than the one-pixel id column, and a hit no longer in the model is
    // ignored.
    const int row = model_->RowOfId(SearchHits[static_cast<size_t>(SearchHitIndex)]);
    if (row >= 0) list_->scrollTo(model_->index(row, 1));
}

bool TfMain::eventFilter(QObject* watched, QEvent* event) {
    // The view follows the window's width once the layout has resized it.
    if (watched == web_browser_ && event->type() == QEvent::Resize) {
        if (app_.GiftTipsView) app_.GiftTipsView->AdjustToWidth(web_browser_);
        // Returns false so the browser still handles its own resize.
        return false;
    }
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        ListDoubleClick();
        // The double click is consumed here, so the table view's own double-click handling does
        // not run.
        return true;
    }
    // A click on the empty part of the list keeps the current row and the highlighted ones, so
    // that a double click there still acts on the current row.
    if (watched == list_->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
        !list_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).isValid())
        return true;
    if (watched == list_ && event->type() == QEvent::KeyPress && !SearchHits.empty()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int last = static_cast<int>(SearchHits.size()) - 1;
        // An index left over from an earlier, longer hit list is reset to 0.
        if (SearchHitIndex < 0 || SearchHitIndex > last) SearchHitIndex = 0;
        // Left and Right wrap around. With 3 hits, Left from 0 goes to 2 and Right from 2 goes to
        // 0. Any key then scrolls to the current hit.
        if (key == Qt::Key_Left) SearchHitIndex = SearchHitIndex == 0 ? last : SearchHitIndex - 1;
        if (key == Qt::Key_Right) SearchHitIndex = SearchHitIndex == last ? 0 : SearchHitIndex + 1;
        ListKeyPressed();
        // Left and Right scroll a report list sideways and leave its selection alone; the table
        // view would move the current cell instead and replace the hits' selection by one row.
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            list_->horizontalScrollBar()->triggerAction(key == Qt::Key_Left
                                                            ? QAbstractSlider::SliderSingleStepSub
                                                            : QAbstractSlider::SliderSingleStepAdd);
            return true;
        }
        // Any other key then takes its normal effect in the list.
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Commands

void TfMain::RemindNowExecute() { check_->RemindNow(); }

void TfMain::HelpContentsExecute() {
    // A missing help file and a file that no program would open get different messages.
    if (!FileExists(app_.HelpFile))
        Messages().MsgBox("Die Hilfe wurde nicht gefunden.", TMsgButtons::Ok, TMsgIcon::Error);
    else if (!Messages().OpenDocument(app_.HelpFile))
        // The user can still open it by hand.
        Messages().MsgBox(Format(GetText(kTextNoProgramForManual), {app_.HelpFile}), TMsgButtons::Ok,
                          TMsgIcon::Information);
}

void TfMain::OpenSiteAddress(const std::string& path_and_query) {
    Messages().OpenDocument(SiteUrl() + path_and_query);
}

void TfMain::HandOverReceived(const QStringList& lines) {
    // A hand-over of two or more lines is refused. An empty hand-over imports with an empty path,
    // and one line imports that path.
    if (lines.size() >= 2) return ShowText(kTextOneFileAtATime, TMsgIcon::Error);
    ImportArchiveFrom(lines.isEmpty() ? std::string() : lines.front().toStdString());
}

void TfMain::ImportArchiveFrom(const std::string& path) {
    // No input while the import runs; the progress window stays usable for its cancel button.
    // A hand-over may arrive while another window holds the main window disabled; it stays so.
    const bool was_enabled = isEnabled();
    setEnabled(false);
    TImportReport report;
    // A hook replaces the built-in import; the local report is filled only by the built-in one.
    const TImportResult result = hooks_.ImportArchive
                                     ? hooks_.ImportArchive(path)
                                     : ImportArchive(app_.Session, path, FileImportOptions(), &report);
    // The earlier enabled state is restored rather than forced to true.
    setEnabled(was_enabled);
    switch (result) {
    case TImportResult::Done:
        // An import given by the hook has no report of its own.
        if (!hooks_.ImportArchive) return ShowImportReport(report);
        ShowImportedEntries();
        return ShowText(kTextImportDone, TMsgIcon::Information);
    case TImportResult::Cancelled: return ShowText(kTextImportCancelled, TMsgIcon::Information);
    // Failed falls out of the switch to the failure message below.
    case TImportResult::Failed: break;
    }
    ShowText(kTextImportFailed, TMsgIcon::Error);
}

void TfMain::ImportArchiveExecute() {
    // An empty result means the dialog was cancelled, and nothing happens.
    const QString file = ChooseFile(false, QStringLiteral("OpenDialog_Archive"));
    if (!file.isEmpty()) ImportArchiveFrom(file.toStdString());
}

void TfMain::ExportArchiveExecute() {
    const QString file = ChooseFile(true, QStringLiteral("SaveDialog_Archive"));
    if (!file.isEmpty()) ExportArchiveTo(file.toStdString());
}

void TfMain::ExportPdfExecute() {
    const QString file = ChooseFile(true, QStringLiteral("SaveDialog_PDF"));
    if (!file.isEmpty()) ExportPdfTo(file.toStdString());
}

void TfMain::ExportPdfTo(const std::string& path) {
    // Exports exactly the rows the list shows, in the list's order.
    const bool written = ExportPDF(app_.Session, path, DisplayedIds());
    ReportExport(written);
}

void TfMain::PrintExecute() {
    QPrinter printer;
    // When set, choose_printer_ replaces the print dialog and printers_available_ replaces the
    // printer check; otherwise the real dialog and printer list are used.
    if (choose_printer_ ? choose_printer_(printer) : RunPrintDialog(printer))
        PrintEntries(printer, app_.Entries(), DisplayedIds());
}

bool TfMain::RunPrintDialog(QPrinter& printer) {
    // The dialog offers no printing to a file: without a printer it could print nothing.
    if (!(printers_available_ ? printers_available_() : !QPrinterInfo::availablePrinterNames().isEmpty())) {
        ShowText(kTextNoPrinter, TMsgIcon::Information);
        return false;
    }
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    return dialog.exec() == QDialog::Accepted;
}

std::vector<int> TfMain::DisplayedIds() const {
    std::vector<int> ids;
    // Ids in the list's current row order, which the PDF export and printing follow.
    ids.reserve(static_cast<size_t>(model_->rowCount()));
    for (int row = 0; row < model_->rowCount(); ++row) ids.push_back(model_->IdAt(row));
    return ids;
}

void TfMain::ExportArchiveTo(const std::string& path) {
    // The compression is asked before writing, and ExportArchive's result picks the message.
    const bool written = ExportArchive(app_.Session, path, AskArchiveCompression());
    ReportExport(written);
}

// ---------------------------------------------------------------------------------------------
// Status bar

void TfMain::UpdateClock() {
    const TDateTime now = Now();
    status_->SetPanelText(0, Q(WeekdayText(now)));
    status_->SetPanelText(1, Q(DateToText(now)));
    status_->SetPanelText(2, Q(TimeToText(now)));
    const TCivilDate date = DecodeDate(now);
    // On 21 March the message panel is set to the spring text on every tick, unless it currently
    // shows the reading message.
    if (date.Day == 21 && date.Month == 3 && status_->PanelText(4) != Q(GetText(kTextReadingEntries)))
        SetMessagePanel(Q(GetText(kTextSpringBegins)));
}

void TfMain::SetMessagePanel(const QString& text) { status_->SetPanelText(4, text); }

void TfMain::CentreReadingPanel() {
    QWidget* area = centralWidget();
    const QPoint origin = area->mapFrom(this, QPoint(0, 0));
    // Centres the panel on the whole window, shifted by the central area's offset from it. A
    // 710-wide window puts the 257-wide panel at origin.x() + qRound(453 / 2.0) = origin.x() +
    // 227.
    reading_panel_->move(origin.x() + qRound((width() - reading_panel_->width()) / 2.0),
                         origin.y() + qRound((height() - reading_panel_->height()) / 2.0));
    // Raised so it sits above the list.
    reading_panel_->raise();
    reading_panel_->show();
}

// ---------------------------------------------------------------------------------------------
// Tray

void TfMain::ToTray() {
    // Only an enabled window goes to the tray; while a dialog or a load holds it disabled, it
    // stays minimised.
    if (!isEnabled() || !app_.TrayIcon) return;
    app_.TrayIcon->ShowIcon();
    // Without a tray to come back from, the window stays in the task bar, minimised.
    if (app_.TrayIcon->Shown()) hide();
}

void TfMain::FromTray() {
    // A window that was maximised comes back maximised; otherwise it comes back normal.
    if (windowState() & Qt::WindowMaximized)
        showMaximized();
    else
        showNormal();
    raise();
    activateWindow();
    if (app_.TrayIcon) app_.TrayIcon->HideIcon();
}

void TfMain::TrayRightReleased(const QPoint& position) {
    // Tray clicks do nothing while CheckAndClose is set.
    if (app_.CheckAndClose) return;
    raise();
    activateWindow();
    tray_menu_->popup(position);
}

void TfMain::TrayLeftReleased() {
    if (app_.CheckAndClose) return;
    FromTray();
}

// ---------------------------------------------------------------------------------------------
// Window events

TWindowLayout TfMain::CurrentLayout() const {
    TWindowLayout layout;
    // Stored as restored: the frame's corner and the client area's size, so that the window
    // starts where it was and not one frame lower each time.
    const QRect place = StoredPlace(*this);
    layout.Width = place.width();
    layout.Height = place.height();
    // A position the platform does not tell stays as it was read.
    const bool known = PlatformReportsWindowPosition();
    layout.Left = known ? place.x() : app_.Options.Left;
    layout.Top = known ? place.y() : app_.Options.Top;
    layout.Maximized = isMaximized();
    // Stores every column's width, the last included; PlaceFromOptions ignores the stored last
    // width.
    for (int column = 0; column < kListColumns; ++column)
        layout.ColumnWidths.push_back(list_->columnWidth(column));
    return layout;
}

void TfMain::PlaceFromOptions() {
    const TTWOptions& options = app_.Options;
    // The last column ("Kommentar") is never stored; it keeps the width it was designed with.
    const TWindowLayout design = DesignLayout();
    // Stored widths beyond kListColumns are ignored, and columns without a stored width keep
    // theirs. The last column takes its design width when DesignLayout has one.
    for (size_t column = 0; column < options.ColumnWidths.size() && column < size_t(kListColumns); ++column) {
        const bool last = column + 1 == size_t(kListColumns);
        const int width = last && column < design.ColumnWidths.size() ? design.ColumnWidths[column]
                                                                      : options.ColumnWidths[column];
        list_->setColumnWidth(static_cast<int>(column), width);
    }
    if (options.Maximized) {
        // A maximised window returns before the stored size and position are applied, so
        // fit_frame_ is not set.
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    // A size stored at another scale or on a larger screen must not make the window larger
    // than the screen it opens on, nor may it open beside the screen.
    const QRect stored(options.Left, options.Top, options.Width, options.Height);
    const QRect place = FitIntoArea(stored, AvailableAreaAt(stored));
    resize(place.size());
    if (PlatformReportsWindowPosition()) move(place.topLeft());
    // The window manager's frame comes on top of that; it is known once the window is shown.
    fit_frame_ = true;
}

// Acts once after PlaceFromOptions, on the first move or resize of the window that is visible and
// not maximised and that has a frame distinct from its client area. It clears fit_frame_, and if
// the frame sticks out of the available area it shrinks and moves the window to fit.
void TfMain::FitFrameOnScreen() {
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    // Where the platform tells no position, the frame's place is unknown and the window manager
    // places the window itself.
    if (!fit_frame_ || !isVisible() || isMaximized() || frame == client || !PlatformReportsWindowPosition())
        return;
    fit_frame_ = false;
    const QRect fitted = FitIntoArea(frame, AvailableAreaAt(frame));
    if (fitted == frame) return;
    // The frame's extra size is taken off the fitted size. A 720x560 frame around a 710x524
    // client, fitted to 700x500, resizes the client to 690x464.
    resize(fitted.size() - (frame.size() - client.size()));
    move(fitted.topLeft());
}

void TfMain::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FitFrameOnScreen();
}

void TfMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FitFrameOnScreen();
}

void TfMain::closeEvent(QCloseEvent* event) {
    // ShutDown receives the layout while the window still exists; the event loop is then told to
    // quit.
    app_.ShutDown(CurrentLayout());
    event->accept();
    QCoreApplication::quit();
}

void TfMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Moving to the tray waits for the next pass of the event loop, after the minimise has been
    // handled.
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        QTimer::singleShot(0, this, &TfMain::ToTray);
}

}  // namespace tw
