#pragma once

#include <QWidget>
#include <vector>

#include "core/importexport/csv_field_lists.h"

class QListWidget;
class QPushButton;

namespace tw {

/// The field choice of the CSV windows: the list box of available fields "lAv" in "gAv", the list
/// box of chosen fields "lSel" in "gSelected", and the buttons that move a field across, up and
/// down. The codes behind the rows live in the core's TCsvFieldLists.
class TCsvFieldPicker : public QWidget {
    Q_OBJECT
  public:
    /// to_selected_name and to_available_name name the "-->" and "<--" buttons; with
    /// double_clicks a double click on a row moves it across.
    TCsvFieldPicker(QWidget* parent, const char* to_selected_name, const char* to_available_name,
                    bool double_clicks);

    /// All seven fields available in code order, none chosen.
    void Reset();
    /// The chosen fields in file order.
    const std::vector<TCsvField>& Selected() const { return lists_.Selected; }
    const std::vector<TCsvField>& Available() const { return lists_.Available; }
    QListWidget* AvailableBox() const { return available_; }
    QListWidget* SelectedBox() const { return selected_; }

    // The buttons: without a highlighted row each says so (text 123) and does nothing.
    void ToSelectedClick();
    void ToAvailableClick();
    void UpClick();
    void DownClick();

  private:
    /// Rebuilds both list boxes from the codes and highlights the rows given (-1: none).
    void Fill(int available_row, int selected_row);
    bool HasHighlight(QListWidget* box) const;

    TCsvFieldLists lists_;
    QListWidget* available_ = nullptr;
    QListWidget* selected_ = nullptr;
};

}  // namespace tw
