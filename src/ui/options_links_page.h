#pragma once

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace tw {

class TLinkSyncRunner;
class TTagwacht;

/// The options window's page "Adressbücher": the linked address books with their last sync and
/// its result, adding one (a CardDAV address, a folder of .vcf files or one file, with the
/// contacts import's choices), removing one, syncing now; and the calendar file that follows
/// the entries. Adding, removing and syncing act at once; the calendar file is taken over with
/// the window's other settings.
class TLinksPage : public QWidget {
    Q_OBJECT
  public:
    explicit TLinksPage(TTagwacht& app, QWidget* parent = nullptr);

    void SetSyncRunner(TLinkSyncRunner* runner) { runner_ = runner; }
    /// What runs after entries were removed here (the main list is refreshed).
    void SetEntriesChanged(std::function<void()> changed) { entries_changed_ = std::move(changed); }
    /// What the folder, file and calendar-file buttons ask (tests): folder tells which; returns
    /// the chosen path, empty when cancelled.
    void SetPathChooser(std::function<QString(bool folder)> chooser) { choose_path_ = std::move(chooser); }

    /// Lists the links and shows the stored calendar file.
    void Fill();
    /// Stores the calendar file when it changed and writes it at once; a file that cannot be
    /// written is explained and not stored (false).
    bool ApplyCalendarFile();

    void AddClick();
    void RemoveClick();
    void SyncClick();

  private:
    void ChoosePath(bool folder, QLineEdit* into);
    void ShowOutcomeLine(const std::string& text);

    TTagwacht& app_;
    TLinkSyncRunner* runner_ = nullptr;
    std::function<QString(bool folder)> choose_path_;
    std::function<void()> entries_changed_;

    QTreeWidget* list_ = nullptr;
    QLineEdit* source_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QComboBox* mail_ = nullptr;
    QComboBox* remark_ = nullptr;
    QCheckBox* anniversaries_ = nullptr;
    QCheckBox* keep_entries_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* sync_ = nullptr;
    QLabel* result_ = nullptr;
    QLineEdit* ics_file_ = nullptr;
};

}  // namespace tw
