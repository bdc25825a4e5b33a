#include "core/importexport/csv_field_lists.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

using F = TCsvField;

TEST(CsvFieldLists, MovesTakeTheirCodesAlongAndSetTheHighlight) {
    TCsvFieldLists lists;
    lists.Reset();
    lists.Selected = {F::Remark};  // Reset must empty it again
    lists.Reset();
    EXPECT_TRUE(lists.Selected.empty());
    ASSERT_EQ(lists.Available.size(), 7u);

    EXPECT_EQ(lists.MoveToSelected(2), 1);  // Nachname; the row before is highlighted
    EXPECT_EQ(lists.MoveToSelected(0), 0);  // Name, the first row: the new first row
    EXPECT_EQ(lists.MoveToSelected(1), 0);  // Datum (Vorname is at 0 now)
    EXPECT_EQ(lists.Selected, (std::vector<F>{F::LastName, F::Name, F::Date}));
    EXPECT_EQ(lists.Available, (std::vector<F>{F::FirstName, F::EMail, F::Remark, F::Event}));

    // Back to the end of the available fields, not to their code place.
    EXPECT_EQ(lists.MoveToAvailable(1), 0);
    EXPECT_EQ(lists.Available.back(), F::Name);
    EXPECT_EQ(lists.Selected, (std::vector<F>{F::LastName, F::Date}));

    EXPECT_EQ(lists.MoveToSelected(7), -2);  // out of range: nothing moves
    EXPECT_EQ(lists.MoveToAvailable(-1), -2);
    EXPECT_EQ(lists.Selected.size() + lists.Available.size(), 7u);

    // Emptying a list leaves no highlight.
    lists.MoveToAvailable(0);
    EXPECT_EQ(lists.MoveToAvailable(0), -1);
    EXPECT_TRUE(lists.Selected.empty());
}

TEST(CsvFieldLists, UpAndDownSwapNeighboursAndStopAtTheEnds) {
    TCsvFieldLists lists;
    lists.Reset();
    for (int i = 0; i < 3; ++i) lists.MoveToSelected(0);  // Name, Vorname, Nachname
    EXPECT_EQ(lists.MoveUp(0), 0);
    EXPECT_EQ(lists.MoveDown(2), 2);
    EXPECT_EQ(lists.Selected, (std::vector<F>{F::Name, F::FirstName, F::LastName}));

    EXPECT_EQ(lists.MoveDown(0), 1);
    EXPECT_EQ(lists.MoveDown(1), 2);
    EXPECT_EQ(lists.Selected, (std::vector<F>{F::FirstName, F::LastName, F::Name}));
    EXPECT_EQ(lists.MoveUp(1), 0);
    EXPECT_EQ(lists.Selected, (std::vector<F>{F::LastName, F::FirstName, F::Name}));
    EXPECT_EQ(lists.MoveUp(3), -2);
    EXPECT_EQ(lists.MoveDown(-1), -2);
}

TEST(CsvFieldLists, FieldsAreNamedByTheirTexts) {
    const std::vector<int> texts = {41, 121, 122, 46, 43, 42, 45};
    for (int code = 0; code < 7; ++code) EXPECT_EQ(CsvFieldTextId(static_cast<F>(code)), texts[code]);
}

}  // namespace
}  // namespace tw
