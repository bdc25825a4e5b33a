#pragma once

#include <QDialog>
#include <QPointer>
#include <string>

class QLabel;

namespace tw {

/// The about window "fAbout": version, the folder that holds the entries and options, the web
/// site and the credits of the libraries the program is built on.
class TfAbout : public QDialog {
    Q_OBJECT
  public:
    /// main_window is disabled while this window is open; data_dir is the data folder shown.
    TfAbout(QWidget* main_window, std::string data_dir, QWidget* parent = nullptr);
    ~TfAbout() override;

    /// Fills version and data folder, centres the window, disables the main window and shows
    /// this one without making it modal.
    void ShowAbout();
    /// Opens the web site in the browser.
    void protectedLabel2Click();

  protected:
    /// Every way of closing (button, system menu, Escape) ends here.
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    void SetLinkHovered(bool hovered);

    QPointer<QWidget> main_window_;
    std::string data_dir_;
    QLabel* lVersion_ = nullptr;
    QLabel* eSaveDir_ = nullptr;
    QLabel* site_ = nullptr;
};

}  // namespace tw
