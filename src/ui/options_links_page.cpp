/*
 * Builds the options page that lists linked address books, lets the user add, remove and sync
 * them, and holds the path of a calendar file. Fill reads the links from the session, selects the
 * first row, shows the stored calendar path and enables the editing controls only when the session
 * is writable. The click handlers call the link operations at once and then call Fill again, so
 * the list shows what was stored. The sync runner and the entries-changed callback are set from
 * outside, and each use checks whether they are set. ApplyCalendarFile runs separately, when the
 * window's settings are taken over, and writes the file before it stores the path.
 */
#include "ui/options_links_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/importexport/calendar_feed.h"
#include "core/importexport/contacts_import.h"
#include "core/importexport/ical_export.h"
#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/operations/link_operations.h"
#include "core/text/messages.h"
#include "core/text/text_helpers.h"
#include "ui/link_sync_runner.h"
#include "ui/tagwacht.h"
#include "ui/widgets/form_parts.h"

namespace tw {
namespace {

// Converts for display without trimming, unlike S below.
QString Q(const std::string& text) { return QString::fromStdString(text); }
// Trims before converting, so a field holding only spaces gives an empty string, which AddClick
// treats as no source.
std::string S(const QString& text) { return text.trimmed().toStdString(); }

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption) {
    return Named(new QPushButton(QString::fromUtf8(caption), parent), name);
}

// Every message box on this page has a single OK button; the caller picks only the icon.
void ShowBox(const std::string& text, TMsgIcon icon) { Messages().MsgBox(text, TMsgButtons::Ok, icon); }

}  // namespace

// Builds the controls, stacks them as list, list buttons, result line, add box and calendar-file
// row, and wires the buttons. It reads nothing from the session, so the page shows no data until
// Fill runs.
TLinksPage::TLinksPage(TTagwacht& app, QWidget* parent) : QWidget(parent), app_(app) {
    setObjectName(QStringLiteral("LinksPage"));
    list_ = Named(new QTreeWidget(this), "lvLinks");
    // The number needs no word; the other headings are translated as the main list's are.
    list_->setHeaderLabels({QStringLiteral("#"), QStringLiteral("Adressbuch"), QStringLiteral("Letzter Abgleich"),
                            QStringLiteral("Ergebnis")});
    list_->setRootIsDecorated(false);
    list_->setMinimumHeight(90);
    list_->header()->setStretchLastSection(true);

    remove_ = NewButton(this, "bLinkRemove", "Entfernen");
    keep_entries_ = Named(new QCheckBox(QString::fromUtf8("Einträge behalten"), this), "cLinkKeepEntries");
    sync_ = NewButton(this, "bLinkSync", "Jetzt abgleichen");
    result_ = NewLabel(this, "lLinkResult", QString());
    result_->setWordWrap(true);
    // Plain text, so a sync summary or error containing tag-like characters is shown as written.
    result_->setTextFormat(Qt::PlainText);
    auto* list_buttons = new QHBoxLayout;
    list_buttons->addWidget(remove_);
    list_buttons->addWidget(keep_entries_);
    list_buttons->addStretch(1);
    list_buttons->addWidget(sync_);

    auto* add_box = Named(new QGroupBox(QString::fromUtf8("Adressbuch verknüpfen"), this), "gLinkAdd");
    source_ = Named(new QLineEdit(add_box), "eLinkSource");
    source_->setPlaceholderText(QStringLiteral("https://…"));
    auto* folder = NewButton(add_box, "bLinkFolder", "Ordner...");
    auto* file = NewButton(add_box, "bLinkFile", "Datei...");
    user_ = Named(new QLineEdit(add_box), "eLinkUser");
    password_ = Named(new QLineEdit(add_box), "eLinkPassword");
    password_->setEchoMode(QLineEdit::Password);
    mail_ = Named(new QComboBox(add_box), "cbLinkMail");
    // AddClick stores the selected index as MailChoice, so the order of these items is the order
    // of the stored values, with 0 for none.
    for (const char* item : {"Keine", "E-Mail Adresse 1", "E-Mail Adresse 2", "E-Mail Adresse 3"})
        mail_->addItem(QString::fromUtf8(item));
    remark_ = Named(new QComboBox(add_box), "cbLinkRemark");
    // AddClick stores the selected index as RemarkChoice, and Fill preselects index rcNothing.
    for (const char* item : {"Nickname", "Homepage", "Hobby", "Telefonnummer (Privat)", "Telefonnummer (Geschäftl.)",
                             "Firmenname", "Sprache", "Nichts"})
        remark_->addItem(QString::fromUtf8(item));
    anniversaries_ = Named(new QCheckBox(QString::fromUtf8("Hochzeitstage als eigene Einträge"), add_box),
                           "cLinkAnniversaries");
    add_ = NewButton(add_box, "bLinkAdd", "Verknüpfen");
    // Four columns: labels in 0 and 2, fields in 1 and 3, and both field columns stretch equally.
    auto* grid = new QGridLayout(add_box);
    grid->setVerticalSpacing(3);
    grid->addWidget(NewLabel(add_box, "lLinkSource", QStringLiteral("Adresse")), 0, 0);
    auto* source_row = new QHBoxLayout;
    source_row->addWidget(source_, 1);
    source_row->addWidget(folder);
    source_row->addWidget(file);
    // The source row spans columns 1 to 3, so the address field takes the full width beside its
    // two browse buttons.
    grid->addLayout(source_row, 0, 1, 1, 3);
    grid->addWidget(NewLabel(add_box, "lLinkUser", QStringLiteral("Benutzer")), 1, 0);
    grid->addWidget(user_, 1, 1);
    grid->addWidget(NewLabel(add_box, "lLinkPassword", QStringLiteral("Kennwort")), 1, 2);
    grid->addWidget(password_, 1, 3);
    grid->addWidget(NewLabel(add_box, "lLinkMail", QString::fromUtf8("Feld für E-Mail")), 2, 0);
    grid->addWidget(mail_, 2, 1);
    grid->addWidget(NewLabel(add_box, "lLinkRemark", QStringLiteral("Kommentar")), 2, 2);
    grid->addWidget(remark_, 2, 3);
    grid->addWidget(anniversaries_, 3, 0, 1, 3);
    grid->addWidget(add_, 3, 3, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto* ics_box = Named(new QGroupBox(QStringLiteral("Kalenderdatei aller Einträge"), this), "gIcsFile");
    ics_file_ = Named(new QLineEdit(ics_box), "eIcsFile");
    auto* ics_choose = NewButton(ics_box, "bIcsFile", "...");
    auto* ics_row = new QHBoxLayout(ics_box);
    ics_row->addWidget(ics_file_, 1);
    ics_row->addWidget(ics_choose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(list_, 1);
    layout->addLayout(list_buttons);
    layout->addWidget(result_);
    layout->addWidget(add_box);
    layout->addWidget(ics_box);

    // Default chooser: a folder dialog when want_folder is set, otherwise a file dialog filtered
    // to .vcf files. SetPathChooser can replace it, and a cancelled dialog gives an empty string.
    choose_path_ = [this](bool want_folder) {
        if (want_folder) return QFileDialog::getExistingDirectory(this, QStringLiteral("Tagwacht"));
        return QFileDialog::getOpenFileName(this, QStringLiteral("Tagwacht"), QString(),
                                            QStringLiteral("vCard (*.vcf)"));
    };
    connect(add_, &QPushButton::clicked, this, &TLinksPage::AddClick);
    connect(remove_, &QPushButton::clicked, this, &TLinksPage::RemoveClick);
    connect(sync_, &QPushButton::clicked, this, &TLinksPage::SyncClick);
    // Folder and File both fill the source field; the calendar-file button reuses the file branch
    // for the ics field.
    connect(folder, &QPushButton::clicked, this, [this] { ChoosePath(true, source_); });
    connect(file, &QPushButton::clicked, this, [this] { ChoosePath(false, source_); });
    connect(ics_choose, &QPushButton::clicked, this, [this] { ChoosePath(false, ics_file_); });
}

void TLinksPage::ChoosePath(bool folder, QLineEdit* into) {
    // With no chooser set, or after a cancel (empty path), the field keeps its text.
    const QString path = choose_path_ ? choose_path_(folder) : QString();
    if (!path.isEmpty()) into->setText(path);
}

void TLinksPage::Fill() {
    list_->clear();
    // The list is cleared and rebuilt from ReadLinks on every call, so rows never pile up across
    // repeated Fills.
    for (const TLink& link : ReadLinks(app_.Session)) {
        auto* row = new QTreeWidgetItem(list_);
        row->setText(0, QString::number(link.Number));
        row->setText(1, Q(link.Source));
        // A link that has never synced has an empty LastSync and shows the translated "never" text
        // instead.
        row->setText(2, Q(link.LastSync.empty() ? GetText(kTextSyncNever) : link.LastSync));
        row->setText(3, Q(link.LastResult));
        // The result column stretches rather than being sized to its contents, so the tooltip
        // carries the full text when it is cut off.
        row->setToolTip(3, Q(link.LastResult));
        // The link number is stored as an int in UserRole, so the handlers read it back without
        // parsing column 0.
        row->setData(0, Qt::UserRole, link.Number);
    }
    // Selecting the first row lets Remove work without a click. On an empty list nothing is
    // current, and RemoveClick asks the user to select first.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    // The address and the time are read whole; the result takes what is left.
    for (int column : {0, 1, 2}) list_->resizeColumnToContents(column);
    // Shows the stored path, replacing anything typed but not yet applied.
    ics_file_->setText(Q(CalendarFeedFile(app_.Session.IniFiles.OptionsIni)));
    // In a read-only session, adding, removing, syncing and editing the calendar path are
    // disabled, while the list stays readable.
    const bool writable = !app_.Session.ReadOnly();
    for (QWidget* control : std::initializer_list<QWidget*>{add_, remove_, sync_, ics_file_})
        control->setEnabled(writable);
    // The add choices go back to their defaults on each Fill (no mail field, remark rcNothing,
    // anniversaries on); typed source, user and password are left alone.
    mail_->setCurrentIndex(0);
    remark_->setCurrentIndex(rcNothing);
    anniversaries_->setChecked(true);
}

void TLinksPage::ShowOutcomeLine(const std::string& text) { result_->setText(Q(text)); }

void TLinksPage::AddClick() {
    TLink link;
    link.Source = S(source_->text());
    // An empty or blank source silently does nothing.
    if (link.Source.empty()) return;
    link.User = S(user_->text());
    // The password is the only field not trimmed, so leading or trailing spaces in it are kept.
    link.Password = password_->text().toStdString();
    // currentIndex is -1 when a combo has no selection; the mail choice then falls back to 0 and
    // the remark to rcNothing.
    link.MailChoice = std::max(mail_->currentIndex(), 0);
    link.RemarkChoice = remark_->currentIndex() < 0 ? rcNothing : remark_->currentIndex();
    link.Anniversaries = anniversaries_->isChecked();
    const TAddLinkOutcome added = AddLink(app_.Session, link);
    // AddLink reports failure as Number 0 with an Error text. The fields stay filled so the user
    // can correct them.
    if (added.Number == 0) return ShowBox(added.Error, TMsgIcon::Error);
    source_->clear();
    user_->clear();
    password_->clear();
    // The new address book is read at once: the user sees what it gives, or why it gives nothing.
    if (runner_) runner_->Run(added.Number);
    Fill();
    // Fill selected row 0, and this loop moves the selection to the new link by its UserRole
    // number so the outcome line shows that link's result. If the number is not found, row 0 stays
    // current.
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->data(0, Qt::UserRole).toInt() == added.Number)
            list_->setCurrentItem(list_->topLevelItem(i));
    if (QTreeWidgetItem* row = list_->currentItem()) ShowOutcomeLine(S(row->text(3)));
}

void TLinksPage::RemoveClick() {
    QTreeWidgetItem* row = list_->currentItem();
    if (!row) return ShowBox(GetText(kTextSelectItemFirst), TMsgIcon::Error);
    const int number = row->data(0, Qt::UserRole).toInt();
    const bool keep = keep_entries_->isChecked();
    // The question names the link's source, and its wording depends on the keep box. Any answer
    // other than Yes cancels.
    if (Messages().MsgBox(Format(GetText(keep ? kTextRemoveLinkKeep : kTextRemoveLinkDelete), {S(row->text(1))}),
                          TMsgButtons::YesNo, TMsgIcon::Question) != TMsgAnswer::Yes)
        return;
    const TRemoveLinkOutcome outcome = RemoveLink(app_.Session, number, keep);
    if (!outcome.Removed) return ShowBox(outcome.Error, TMsgIcon::Error);
    // The main list is refreshed only when entries were actually removed or released, and only if
    // a callback was set.
    if (entries_changed_ && (!outcome.RemovedEntries.empty() || outcome.Released > 0)) entries_changed_();
    Fill();
}

void TLinksPage::SyncClick() {
    // Without a runner the button does nothing.
    if (!runner_) return;
    // Disabled while Run executes, then enabled again only in a writable session, matching Fill.
    sync_->setEnabled(false);
    const std::optional<TSyncOutcome> outcome = runner_->Run();
    sync_->setEnabled(!app_.Session.ReadOnly());
    // Fill runs before the outcome is checked, so the list shows new sync times even when there is
    // no outcome or saving failed.
    Fill();
    // Without an outcome the result line keeps its previous text.
    if (!outcome) return;
    if (!outcome->Saved) return ShowOutcomeLine(outcome->Error);
    std::string lines;
    for (const TLinkSyncResult& link : outcome->Links)
        lines += (lines.empty() ? "" : "\n") + std::to_string(link.Number) + ": " + link.Summary();
    ShowOutcomeLine(lines);
}

bool TLinksPage::ApplyCalendarFile() {
    TIniStore& options = app_.Session.IniFiles.OptionsIni;
    QString typed = ics_file_->text().trimmed();
    // A relative path is resolved against the current working directory before comparing and
    // storing.
    if (!typed.isEmpty()) typed = QFileInfo(typed).absoluteFilePath();
    // An empty field means no calendar file. Otherwise ICalFileName gives the path that is written
    // and stored.
    const std::string path = typed.isEmpty() ? std::string() : ICalFileName(S(typed));
    // An unchanged path writes nothing and returns true, so saving the window goes on.
    if (path == CalendarFeedFile(options)) return true;
    std::string error;
    // Only a non-empty path is written; clearing the field just stores the empty path. On a write
    // failure the old setting stays, and false keeps the window open.
    if (!path.empty() && !WriteCalendarFeed(app_.Session, path, &error)) {
        ShowBox(Format(GetText(kTextCalendarFileNotWritten), {path, error}), TMsgIcon::Error);
        return false;
    }
    SetCalendarFeedFile(options, path);
    // Shows the normalized path that was stored.
    ics_file_->setText(Q(path));
    // A failure to save the options file is reported, yet the result is still true, because the
    // calendar file itself was written.
    if (!options.UpdateFile(&error)) ShowError(error);
    return true;
}

}  // namespace tw
