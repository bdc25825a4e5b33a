// The desktop list and `tagwacht-cli list` show the same rows in the same order for one folder:
// the window's model builds its cells its own way, and nothing else would notice if it drifted.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <QAbstractItemModel>
#include <cstdlib>
#include <sstream>

#include "core/entries/list_view.h"
#include "ui/entry_list_model.h"
#include "ui/ui_fixture.h"

namespace tw::test {
namespace {

// Ties in every sortable column, names that differ only in letter case or by umlauts, an
// unknown year, 29 February, all three events, and empty and filled mail and remark fields.
const std::vector<TFixtureEntry> kVaried = {
    {"anton Meier", "02.01.1985", [](TTWEntry& e) { e.EMail = "anton@example.org"; }},
    {"Anton meier", "02.01.1990", [](TTWEntry& e) { e.Remark = "Vetter"; }},
    {"Ärger Bernd", "29.02.1988", [](TTWEntry& e) { e.Remark = "zz"; }},
    {"Zoe", "11.12.1999"},
    {"Özlem", "12.12.9999"},
    {"Hochzeit Lenz", "02.01.1985", [](TTWEntry& e) { e.Event = 1; }},
    {"Firma", "15.08.2001",
     [](TTWEntry& e) {
         e.Event = 2;
         e.UserEvent = "Jubiläum";
         e.EMail = "chef@example.org";
         e.Remark = "Vetter";
     }},
    {"bert", "31.12.1970"},
    {"Bert", "31.12.1970", [](TTWEntry& e) { e.Remark = "a"; }},
    {"_unter", "01.01.2000"},
};

std::vector<std::string> WindowRows(const TEntryListModel& model) {
    std::vector<std::string> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        std::string line = std::to_string(model.IdAt(row));
        for (int column = 1; column < kListColumns; ++column)
            line += '\t' + model.data(model.index(row, column), Qt::DisplayRole).toString().toStdString();
        rows.push_back(line);
    }
    return rows;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ListRowsMatchCli, EverySortOrderOfTheWindowEqualsTheCommandLine) {
    TScopedClock clock(D(11, 12, 2026) + 0.5);
    TMainWindowFixture fixture(kVaried);
    TfMain& window = fixture.Window();
    TTempDir scratch;

    struct TOrder {
        int Column;  // -1: as read
        bool Ctrl;
    };
    std::vector<TOrder> orders = {{-1, false}, {2, true}};
    for (int column = 0; column < kListColumns; ++column) orders.push_back({column, false});

    for (const TOrder& order : orders) {
        SCOPED_TRACE("column " + std::to_string(order.Column) + (order.Ctrl ? " with ctrl" : ""));
        // A first click on the column, as the command line sorts.
        fixture.App().Sort = TListSortState{};
        window.FillListView();
        if (order.Column >= 0) window.ColumnClick(order.Column, order.Ctrl);

        std::string arguments;
        if (order.Column >= 0)
            arguments = " --sort " + std::to_string(order.Column) + (order.Ctrl ? " --ctrl" : "");
        // The window holds the folder: the command line only reads it.
        const std::string command = "XDG_CONFIG_HOME='" + scratch.Path() + "' " +
                                    FixedClockPrefix("2026-12-11 12:00:00") + "'" + TAGWACHT_CLI +
                                    "' --data-dir '" + fixture.DataDir().Path() + "' --program-dir '" +
                                    TAGWACHT_RESOURCE_DIR + "' list" + arguments + " >'" +
                                    scratch.File("out") + "' 2>'" + scratch.File("err") + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(scratch.File("err"));
        const std::vector<std::string> cli = Lines(ReadFile(scratch.File("out")));
        ASSERT_EQ(cli.size(), kVaried.size());
        EXPECT_EQ(WindowRows(*window.ListModel()), cli);
    }
}

}  // namespace
}  // namespace tw::test
