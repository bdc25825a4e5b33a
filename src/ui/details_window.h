#pragma once

#include <QDialog>
#include <QPixmap>
#include <functional>

#include "core/entries/entry.h"

class QLabel;
class QPushButton;
class QWidget;

namespace tw {

class TImageLabel;
class TTagwacht;
class TfMain;

/// The details window "fDetails": everything about one entry on one page, with its picture. From
/// here the entry is changed (in the entry wizard) or deleted, and its picture enlarged, opened
/// in the desktop's viewer or saved as a copy.
class TfDetails : public QDialog {
    Q_OBJECT
  public:
    /// main_window is disabled while this window is open and loses the row of an entry deleted
    /// here.
    TfDetails(TTagwacht& app, TfMain& main_window, QWidget* parent = nullptr);
    ~TfDetails() override;

    /// What "change the entry" hands over to: the entry wizard for the entry with this id.
    void SetEditEntry(std::function<void(int id)> edit_entry) { edit_entry_ = std::move(edit_entry); }
    /// Asks for the file the picture copy goes to, given the dialog's file-type filter in the
    /// language file's form; an empty name means cancelled. A save dialog by default.
    void SetSaveFileChooser(std::function<QString(const QString& filter)> chooser) {
        choose_save_file_ = std::move(chooser);
    }

    /// Fills the window for the entry with that id, disables the main window and shows this one
    /// without making it modal. An id that no entry has leaves everything as it was.
    void ShowDetails(int id);
    /// The button captions of detail mode (false) or picture mode (true).
    void SetButtonMode(bool picture_mode);
    bool PictureMode() const;
    /// The copy of the entry shown.
    const TTWEntry& Entry() const { return entry_; }

    // Clicks.
    void Unten_DeleteClick();
    void Unten_ChangeClick();
    void Unten_CloseClick();
    void eEmailClick();
    void iImageClick();

  protected:
    /// Every way of closing (button, system menu, Escape) ends here.
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    void DeleteEntry();
    void SavePictureCopy();
    QString ChooseSaveFile(const QString& filter);

    TTagwacht& app_;
    TfMain& main_window_;
    TTWEntry entry_;
    QPixmap picture_;
    std::function<void(int id)> edit_entry_;
    std::function<QString(const QString& filter)> choose_save_file_;

    QWidget* middle_ = nullptr;
    QLabel* eName_ = nullptr;
    QLabel* eDatum_ = nullptr;
    QLabel* eEmail_ = nullptr;
    QLabel* eKommentar_ = nullptr;
    QLabel* eEreignis_ = nullptr;
    QLabel* eAlter_ = nullptr;
    QLabel* eNextTime_ = nullptr;
    QLabel* eOptionen_ = nullptr;
    QLabel* eZeiten_ = nullptr;
    QLabel* eAdressbuch_ = nullptr;
    TImageLabel* iImage_ = nullptr;
    QWidget* pImage_ = nullptr;
    QLabel* iImageBig_ = nullptr;
    QPushButton* delete_button_ = nullptr;
    QPushButton* change_button_ = nullptr;
    QPushButton* close_button_ = nullptr;
};

}  // namespace tw
