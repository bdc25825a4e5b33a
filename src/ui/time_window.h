#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;

namespace tw {

class TTagwacht;
class TfMain;

/// The time window "fTime": sets the computer's clock from a Time Protocol server chosen from a
/// list or typed in, and holds the option to do so by itself once per run.
class TfTime : public QDialog {
    Q_OBJECT
  public:
    /// main_window is disabled while this window is open.
    TfTime(TTagwacht& app, TfMain& main_window, QWidget* parent = nullptr);
    ~TfTime() override;

    /// Preselects the first listed server (or the one last used successfully), sets the check
    /// box from the options, centres the window, disables the main window and shows this one
    /// without making it modal.
    void ShowTimeWindow();

    /// Sets the clock from the server. An empty server text, a failure and a clock that may not
    /// be set are each reported in a box and the window stays; on success the server is stored,
    /// the options are saved, the success is reported and the window closes.
    void bDoClick();
    void bCancelClick();

  protected:
    /// Every way of closing (buttons, close button, Escape) ends here.
    void done(int result) override;

  private:
    void CreateControls();
    /// Stores a changed check box and enables the main window.
    void FormCloseQuery();

    TTagwacht& app_;
    TfMain& main_window_;

    QComboBox* cServer_ = nullptr;
    QCheckBox* cAuto_ = nullptr;
};

}  // namespace tw
