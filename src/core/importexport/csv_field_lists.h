#pragma once

#include <vector>

#include "core/importexport/csv_split.h"

namespace tw {

/// The field choice of the CSV windows: the fields still available and the fields chosen, each in
/// the order its list box shows them. A move takes the field's code with it, so Selected is
/// always the column order of the file.
struct TCsvFieldLists {
    std::vector<TCsvField> Available;
    std::vector<TCsvField> Selected;

    /// The opening state: all seven fields available in code order, none chosen.
    void Reset();
    /// Moves the available field at index to the end of the chosen ones. Returns the row the
    /// available list highlights afterwards (the one before, else the new first one, else -1);
    /// an index out of range changes nothing and returns -2.
    int MoveToSelected(int index);
    /// The same from the chosen fields to the end of the available ones.
    int MoveToAvailable(int index);
    /// Swaps the chosen field at index with the one above (Up) or below (Down). Returns the
    /// field's new row (unchanged at the top or bottom); -2 for an index out of range.
    int MoveUp(int index);
    int MoveDown(int index);
};

/// The language text that names a field in the windows: 41, 121, 122, 46, 43, 42, 45.
int CsvFieldTextId(TCsvField field);

}  // namespace tw
