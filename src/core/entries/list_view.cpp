#include "core/entries/list_view.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "core/text/clock.h"
#include "core/text/date_text.h"

namespace tw {
namespace {

enum class TOwnOrder { None, Descending, Ascending };

std::string UpperAscii(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// "Datum" without Ctrl: day and month placed in the leap year 2000, so 29 February sorts after
// 28 February.
double DayMonthKey(const std::string& text) {
    auto date = FixedTextToDate(text);
    if (!date) return 0;
    return FixedTextToDate(DayMonthText(*date) + "2000").value_or(0);
}

}  // namespace

TListRow ListRow(const TTWEntry& entry) {
    TListRow row;
    for (int column = 0; column < kListColumns; ++column) row[static_cast<size_t>(column)] = ListCell(entry, column);
    return row;
}

std::string ListCell(const TTWEntry& entry, int column) {
    switch (column) {
    case 0: return std::to_string(entry.Id);
    case 1: return entry.Name;
    case 2: return DateToText(entry.Date);
    case 3: return entry.EventText();
    case 4: return entry.AgeText();
    case 5: return entry.NextText();
    case 6: return entry.EMail;
    case 7: return entry.Remark;
    default: return "";
    }
}

std::vector<TListRow> ListRows(const TTWEntries& entries) {
    std::vector<TListRow> rows;
    TFrozenNow one_moment;
    rows.reserve(entries.Count());
    for (size_t i = 0; i < entries.Count(); ++i) rows.push_back(ListRow(entries[i]));
    return rows;
}

std::vector<size_t> SortOrder(const std::vector<TListRow>& rows, int column, bool ctrl, TListSortState& state) {
    return SortOrder(
        rows.size(), [&](size_t row, int c) { return rows[row][static_cast<size_t>(c)]; }, column, ctrl, state);
}

std::vector<size_t> SortOrder(size_t count, const std::function<std::string(size_t row, int column)>& cell,
                              int column, bool ctrl, TListSortState& state) {
    // The list compares rows pairwise and checks the state at every comparison; a list of fewer
    // than two rows compares nothing and so leaves the direction as it was.
    if (count >= 2 && column != state.SortColumn) state.SortDir = false;
    const bool inverted = column == state.SortColumn && state.SortDir;

    TFrozenNow one_moment;
    std::vector<size_t> order(count);
    std::iota(order.begin(), order.end(), size_t{0});

    // Each row's key is computed once; the comparison of two keys gives what the pairwise
    // comparison of the rows gives.
    TOwnOrder own = TOwnOrder::None;
    std::vector<std::string> text_keys;
    std::vector<double> number_keys;
    switch (column) {
    case 1:
    case 3:
    case 6:
    case 7:
        own = TOwnOrder::Descending;
        text_keys.reserve(count);
        for (size_t row = 0; row < count; ++row) text_keys.push_back(UpperAscii(cell(row, column)));
        break;
    case 2:
    case 4:
    case 5:
        own = TOwnOrder::Ascending;
        number_keys.reserve(count);
        for (size_t row = 0; row < count; ++row) {
            double key = 0;
            const std::string date_text = cell(row, 2);
            if (column == 2) {
                key = ctrl ? FixedTextToDate(date_text).value_or(0) : DayMonthKey(date_text);
            } else if (std::optional<TDateTime> date = FixedTextToDate(date_text)) {
                TTWEntry dated;
                dated.Date = *date;
                key = column == 4 ? dated.AgeInDays() : dated.DaysToNext();
            }
            number_keys.push_back(key);
        }
        break;
    default: break;  // the hidden id column and unknown columns give no order
    }

    if (own != TOwnOrder::None) {
        bool descending = (own == TOwnOrder::Descending) != inverted;
        auto before = [&](size_t a, size_t b) {
            if (!text_keys.empty())
                return descending ? text_keys[a] > text_keys[b] : text_keys[a] < text_keys[b];
            return descending ? number_keys[a] > number_keys[b] : number_keys[a] < number_keys[b];
        };
        std::stable_sort(order.begin(), order.end(), before);
    }

    state.SortColumn = column;
    if (column != 3) state.SortDir = !state.SortDir;
    return order;
}

void SortRows(std::vector<TListRow>& rows, int column, bool ctrl, TListSortState& state) {
    std::vector<size_t> order = SortOrder(rows, column, ctrl, state);
    // Follows the permutation's cycles, so the rows are moved in place without a second copy.
    for (size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) continue;
        TListRow held = std::move(rows[start]);
        size_t at = start;
        while (order[at] != start) {
            size_t from = order[at];
            rows[at] = std::move(rows[from]);
            order[at] = at;
            at = from;
        }
        rows[at] = std::move(held);
        order[at] = at;
    }
}

}  // namespace tw
