#pragma once

#include <QDialog>
#include <vector>

#include "core/entries/entry_search.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace tw {

class TTagwacht;
class TfMain;

/// The search window "fSearch": finds the entries whose name, remark or e-mail address holds a
/// text or matches a regular expression, selects their rows in the main list and leaves them to
/// the main window's Left and Right keys (SearchHits).
class TfSearch : public QDialog {
    Q_OBJECT
  public:
    /// main_window is disabled while this window is open.
    TfSearch(TTagwacht& app, TfMain& main_window, QWidget* parent = nullptr);
    ~TfSearch() override;

    /// Empties the query, clears the expression box, centres the window, disables the main
    /// window and shows this one without making it modal.
    void ShowSearchWindow();

    /// Runs the search. An empty query, an invalid expression or one that needs too much work
    /// is reported in a box and the window stays open with the previous hits as they were;
    /// otherwise the hits are selected in the main list, their count goes to the status bar and
    /// the window closes.
    void bDoClick();
    void bCancelClick();

  protected:
    /// Every way of closing (buttons, close button, Escape) ends here.
    void done(int result) override;

  private:
    void CreateControls();
    void FormCloseQuery();
    /// Whether the search ran; false after its failure was shown.
    bool ReportFailure(const TSearchOutcome& outcome);
    /// Selects the rows of the entries found, fills SearchHits and returns the rows' count.
    int SelectHits(const std::vector<int>& ids);
    void ReportCount(int rows);

    TTagwacht& app_;
    TfMain& main_window_;

    QLineEdit* eQuery_ = nullptr;
    QCheckBox* cRegExpr_ = nullptr;
    QPlainTextEdit* mHint_ = nullptr;
};

}  // namespace tw
