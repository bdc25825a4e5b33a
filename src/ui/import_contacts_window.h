#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tw {

class TFileDialogFilter;
class TRadioGroup;
class TTagwacht;
class TfMain;

/// The contacts import window "fImportOutlook": takes the birthdays of contacts in vCard format
/// over as new entries, from one .vcf file or from a folder of them (one contact per file, as
/// address books export them). The user chooses which e-mail address and which contact field
/// the entries get.
class TfImportOutlook : public QDialog {
    Q_OBJECT
  public:
    /// What a chooser returns: the chosen path, empty when cancelled. folder: a folder is wanted.
    using TPathChooser = std::function<QString(bool folder)>;

    /// main_window is disabled while this window is open.
    TfImportOutlook(TTagwacht& app, TfMain& main_window, QWidget* parent = nullptr);
    ~TfImportOutlook() override;

    /// Sets both choices to their first item, ticks "anniversaries" and "other dates" and clears
    /// "skip existing", centres the window, disables the main window and shows this one without
    /// making it modal.
    void ShowImportWindow();

    /// Imports from the chosen file or folder with the window disabled (the progress window
    /// offers the cancel), then reports: after an import the list is refreshed and the window
    /// closes; after a failure or a cancel it stays.
    void UntenImportClick();
    void UntenCancelClick();

    /// Replaces the file and folder dialogs (tests); empty restores them.
    void SetPathChooser(TPathChooser chooser) { choose_path_ = std::move(chooser); }

  protected:
    /// Every way of closing (buttons, close button, Escape) ends here.
    void done(int result) override;

  private:
    void CreateControls();
    void ChoosePath(bool folder);

    TTagwacht& app_;
    TfMain& main_window_;
    TPathChooser choose_path_;

    TRadioGroup* rMail_ = nullptr;
    TRadioGroup* rRemark_ = nullptr;
    QLineEdit* eSource_ = nullptr;
    QCheckBox* cAnniversaries_ = nullptr;
    QCheckBox* cOtherDates_ = nullptr;
    QCheckBox* cSkipExisting_ = nullptr;
    QPushButton* import_ = nullptr;
    TFileDialogFilter* open_dialog_ = nullptr;
};

}  // namespace tw
