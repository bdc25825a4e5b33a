/*
 * Keeps the two lists of a dialog that picks and orders CSV export fields: Available and Selected.
 * Each operation returns the row to highlight afterwards: -1 for none, or -2 when the given index
 * lies outside the list. Reset puts all seven fields back into Available in their standard order
 * and empties Selected.
 */
#include "core/importexport/csv_field_lists.h"

#include <utility>

#include "core/languages/text_ids.h"

namespace tw {

namespace {

bool InRange(const std::vector<TCsvField>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size();
}

// Takes the field at index from one list to the end of the other; the source list then
// highlights the row before it, or its new first row, or none.
int Move(std::vector<TCsvField>& from, std::vector<TCsvField>& to, int index) {
    if (!InRange(from, index)) return -2;
    to.push_back(from[static_cast<size_t>(index)]);
    from.erase(from.begin() + index);
    if (from.empty()) return -1;
    // Example: taking index 2 from [A,B,C,D] leaves [A,B,D] with row 1 highlighted; taking index 0
    // keeps row 0.
    return index > 0 ? index - 1 : 0;
}

}  // namespace

void TCsvFieldLists::Reset() {
    Available = {TCsvField::Name,  TCsvField::FirstName, TCsvField::LastName, TCsvField::Date,
                 TCsvField::EMail, TCsvField::Remark,    TCsvField::Event};
    Selected.clear();
}

int TCsvFieldLists::MoveToSelected(int index) { return Move(Available, Selected, index); }

int TCsvFieldLists::MoveToAvailable(int index) { return Move(Selected, Available, index); }

int TCsvFieldLists::MoveUp(int index) {
    if (!InRange(Selected, index)) return -2;
    // The top row cannot move up and stays highlighted.
    if (index == 0) return index;
    std::swap(Selected[static_cast<size_t>(index)], Selected[static_cast<size_t>(index - 1)]);
    return index - 1;
}

int TCsvFieldLists::MoveDown(int index) {
    if (!InRange(Selected, index)) return -2;
    // The last row cannot move down and stays highlighted.
    if (static_cast<size_t>(index) + 1 == Selected.size()) return index;
    std::swap(Selected[static_cast<size_t>(index)], Selected[static_cast<size_t>(index + 1)]);
    return index + 1;
}

int CsvFieldTextId(TCsvField field) {
    switch (field) {
    case TCsvField::Name: return kTextColumnName;
    case TCsvField::FirstName: return kTextFirstName;
    case TCsvField::LastName: return kTextLastName;
    case TCsvField::Date: return kTextColumnDate;
    case TCsvField::EMail: return kTextColumnEMail;
    case TCsvField::Remark: return kTextColumnRemark;
    case TCsvField::Event: return kTextColumnEvent;
    }
    // Fallback for a value outside the enumeration.
    return kTextColumnName;
}

}  // namespace tw
