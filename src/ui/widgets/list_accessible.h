#pragma once

class QTableView;

namespace tw {

/// Screen readers meet the table as a table of its shown columns only: a column the view keeps
/// from the eye (the list's one-pixel id column) and the hidden row numbers are left out of its
/// columns, its cells and its header. Qt's own table interface lists every column of the model.
/// The cells' names are the model's display texts; the header cells' the column captions.
void HideColumnFromAccessibility(QTableView* view, int column);

}  // namespace tw
