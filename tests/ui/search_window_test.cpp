/*
 * Drives the search window through the main window's search command the way a user would, then
 * checks what each search leaves behind. The checks cover the hit ids and current hit index held
 * by the main window, the selected rows of its list, the text of status panel 4 and the message
 * boxes the fixture records. The fixture shows the main window over two hundred entries and
 * installs a hook, without which the search command is disabled. While the search window is open
 * the main window is disabled. A finished search, with or without hits, closes the window and
 * enables the main window again; an empty or failing query keeps it open.
 */
#include "ui/search_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/languages/languages.h"
#include "core/languages/text_ids.h"
#include "core/text/text_helpers.h"
#include "ui/entry_list_model.h"
#include "ui/translation.h"
#include "ui/ui_fixture.h"
#include "ui/widgets/status_panels.h"

namespace tw::test {
namespace {

// Two hundred entries that no query below finds, and three hits spread over the collection:
// id 30 is named so that a sort by name puts it at the very bottom, id 180 is found by its
// e-mail address only. Id 100 nearly matches a sequence of words, which nested repetitions
// take ages to rule out.
std::vector<TFixtureEntry> ManyWithThreeHits() {
    std::vector<TFixtureEntry> entries;
    // The numbered names contain none of the queries below, and all entries share one birth date,
    // so only the entries changed below can match.
    for (int i = 0; i < 200; ++i) entries.push_back({"Person " + std::to_string(1000 + i), "01.02.1990"});
    entries[30].Name = "Zacharias Max";
    // Every word is followed by a space except the last, which ends in '!'. An anchored pattern of
    // repeated words therefore fails only after trying every way of splitting the words.
    entries[100].Name = "Oma und Opa feiern im Garten mit Kuchen und Kaffee!";
    entries[150].Name = "Max Mustermann";
    entries[180].Name = "Anna Berg";
    entries[180].Change = [](TTWEntry& entry) { entry.EMail = "anna.max@example.org"; };
    return entries;
}

class SearchWindowTest : public ::testing::Test {
  protected:
    // Members are built in declaration order: clock_, then fixture_, then search_. So the clock is
    // fixed before the entries are built, and search_ receives an application and main window that
    // already exist.
    explicit SearchWindowTest(std::vector<TFixtureEntry> entries = ManyWithThreeHits())
        : fixture_(entries), search_(fixture_.App(), fixture_.Window()) {
        TfMain& main = fixture_.Window();
        // The height is far below two hundred rows, so after scrollToTop a row at the bottom of a
        // sorted list lies outside the viewport, which the scroll checks rely on.
        main.resize(600, 500);
        main.show();
        // Row geometry such as visualRect is only meaningful once the window is exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&main));
        TMainWindowHooks hooks;
        // Every test that opens the window through the menu depends on this hook, because the
        // command is only enabled while it is set.
        hooks.ShowSearchWindow = [this] { search_.ShowSearchWindow(); };
        main.SetHooks(hooks);
    }

    TfMain& Main() { return fixture_.Window(); }
    // The children are found by object name, and findChild returns null when no child has that
    // name.
    QLineEdit* Query() { return search_.findChild<QLineEdit*>(QStringLiteral("eQuery")); }
    QCheckBox* RegExpr() { return search_.findChild<QCheckBox*>(QStringLiteral("cRegExpr")); }
    QPushButton* Button(const char* name) {
        return search_.findChild<QPushButton*>(QString::fromLatin1(name));
    }
    std::string MessagePanel() { return Main().Status()->PanelText(4).toStdString(); }

    // Opens the window through the main window's command and searches as the user would.
    void Search(const QString& query, bool expression = false) {
        // The action is triggered rather than ShowSearchWindow being called, so the hook installed
        // by the constructor is exercised too.
        Main().Action(QStringLiteral("MainMenu_Eintrag_Search"))->trigger();
        ASSERT_TRUE(search_.isVisible());
        // keyClicks appends to what the field holds, so this relies on each opening starting with
        // an empty field.
        QTest::keyClicks(Query(), query);
        // The click toggles the box, so passing true only ticks it because every opening starts
        // with the box unchecked.
        if (expression) QTest::mouseClick(RegExpr(), Qt::LeftButton);
        QTest::mouseClick(Button("bDo"), Qt::LeftButton);
    }

    // The ids of the highlighted rows, from the top of the list.
    std::vector<int> SelectedIds() {
        std::vector<int> rows;
        // selectedRows gives view rows in no guaranteed order. Sorting by row number yields the
        // ids from top to bottom, which can differ from collection order.
        for (const QModelIndex& index : Main().List()->selectionModel()->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        std::vector<int> ids;
        for (const int row : rows) ids.push_back(Main().ListModel()->IdAt(row));
        return ids;
    }

    // The whole row is within the list's height.
    bool RowVisible(int id) {
        const int row = Main().ListModel()->RowOfId(id);
        const QRect rect = Main().List()->visualRect(Main().ListModel()->index(row, 1));
        // visualRect is in viewport coordinates. A row scrolled above the viewport has a negative
        // top, and one below it has a bottom at or past the viewport height.
        return rect.top() >= 0 && rect.bottom() < Main().List()->viewport()->height();
    }

    // Declared first, so the clock is fixed before the fixture is built and is restored only after
    // everything else is destroyed.
    TScopedClock clock_{D(11, 12, 2026) + 0.5};
    TMainWindowFixture fixture_;
    TfSearch search_;
};

TEST_F(SearchWindowTest, HitsAreSelectedInTheListInCollectionOrderAndTheFirstIsScrolledIntoView) {
    // The first click on the name column may sort either way. If id 180 is not on top, a second
    // click reverses the order, so that id 180 is first and id 30 last.
    Main().ColumnClick(1);
    if (fixture_.ListedNames().front() != "Anna Berg") Main().ColumnClick(1);
    ASSERT_EQ(fixture_.ListedNames().front(), "Anna Berg");
    ASSERT_EQ(fixture_.ListedNames().back(), "Zacharias Max");
    Main().List()->scrollToTop();
    // This precondition for the scroll check requires id 30 to start below the visible rows.
    ASSERT_FALSE(RowVisible(30));

    Search(QStringLiteral("MAX"));

    // SearchHits stays in collection order whatever the list's sort, and index 0 points at id 30.
    // That is why id 30's row, at the bottom of the list, must be scrolled into view.
    EXPECT_EQ(Main().SearchHits, (std::vector<int>{30, 150, 180}));
    EXPECT_EQ(Main().SearchHitIndex, 0);
    EXPECT_EQ(SelectedIds(), (std::vector<int>{180, 150, 30}));  // as the sorted list shows them
    EXPECT_TRUE(RowVisible(30));
    // With several hits the count is prefixed to the text; a single hit gets a text of its own.
    EXPECT_EQ(MessagePanel(), "3 " + GetText(kTextEntriesFound));
    EXPECT_TRUE(fixture_.Messages().Boxes.empty());
    EXPECT_FALSE(search_.isVisible());
    EXPECT_TRUE(Main().isEnabled());
}

TEST_F(SearchWindowTest, LeftAndRightStepThroughTheHitsAndKeepThemSelected) {
    // Plain searches ignore case, so lower case finds the same three hits as in the first test.
    Search(QStringLiteral("max"));
    ASSERT_EQ(Main().SearchHits, (std::vector<int>{30, 150, 180}));
    Main().List()->setFocus();
    // Scrolling to the top first means each key press must scroll its hit into view by itself.
    Main().List()->scrollToTop();

    // From index 0 (id 30), Left wraps back to 180 and then moves to 150. Right then moves to 180
    // and wraps past the end to 30, so both wrap-arounds are covered.
    const std::pair<Qt::Key, int> steps[] = {
        {Qt::Key_Left, 180}, {Qt::Key_Left, 150}, {Qt::Key_Right, 180}, {Qt::Key_Right, 30}};
    for (const auto& [key, id] : steps) {
        SCOPED_TRACE(id);
        QTest::keyClick(Main().List(), key);
        EXPECT_EQ(Main().SearchHits[static_cast<size_t>(Main().SearchHitIndex)], id);
        EXPECT_TRUE(RowVisible(id));
        // The keys move only the current hit; the selection of all three rows stays.
        EXPECT_EQ(SelectedIds(), (std::vector<int>{30, 150, 180}));
    }
}

TEST_F(SearchWindowTest, ExpressionsAnchorAtTheStartOfTheFieldAndAreCaseSensitiveUnlessTheySayOtherwise) {
    const struct {
        const char* Query;
        std::vector<int> Ids;
    } cases[] = {
        {"^Max", {150}},
        {"(?i)^max", {150}},
        {"Max$", {30}},
    };
    // Only id 150's name starts with the word and only id 30's name ends with it. Id 180 has it
    // only in the middle of its e-mail and in lower case, so no anchored pattern finds it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Query);
        // Each search reopens the window, so its box starts unchecked and the click in Search
        // ticks it.
        Search(QString::fromUtf8(c.Query), true);
        EXPECT_EQ(Main().SearchHits, c.Ids);
        EXPECT_EQ(SelectedIds(), c.Ids);
        // Every case yields exactly one hit, so the panel shows the one-hit text instead of a
        // count.
        EXPECT_EQ(MessagePanel(), GetText(kTextOneEntryFound));
    }
}

TEST_F(SearchWindowTest, NoHitSaysSoAndClearsThePreviousHits) {
    Search(QStringLiteral("max"));
    // Three rows are selected first, so the test can see that a search without hits clears them.
    ASSERT_EQ(SelectedIds().size(), 3u);

    // Plain text knows no anchors.
    Search(QStringLiteral("^max"));
    EXPECT_EQ(fixture_.Messages().Boxes, std::vector<std::string>{GetText(kTextNoMatchingEntry)});
    // No hit is reported with an information icon, while the empty and failing queries get the
    // error icon.
    EXPECT_EQ(fixture_.Messages().Icons, std::vector<TMsgIcon>{TMsgIcon::Information});
    EXPECT_EQ(MessagePanel(), GetText(kTextNoEntryFound));
    EXPECT_TRUE(Main().SearchHits.empty());
    EXPECT_TRUE(SelectedIds().empty());
    // A search without hits still counts as finished: the window closes and the main window is
    // enabled again.
    EXPECT_FALSE(search_.isVisible());
    EXPECT_TRUE(Main().isEnabled());
}

TEST_F(SearchWindowTest, AnEmptyQueryAsksForOneAndTheWindowStaysOpen) {
    // An empty QString types nothing, so the button is pressed on an empty field.
    Search(QString());
    EXPECT_EQ(fixture_.Messages().Boxes, std::vector<std::string>{GetText(kTextEnterSearchTerm)});
    EXPECT_EQ(fixture_.Messages().Icons, std::vector<TMsgIcon>{TMsgIcon::Error});
    EXPECT_TRUE(search_.isVisible());
    // The main window stays disabled because the search window is still open.
    EXPECT_FALSE(Main().isEnabled());
}

// An expression the engine refuses, or one that would backtrack for ages, is explained in a
// box; the window stays open and the hits of the search before stay as they were.
TEST_F(SearchWindowTest, AFailedExpressionIsExplainedAndThePreviousHitsStay) {
    Search(QStringLiteral("max"));
    ASSERT_EQ(Main().SearchHits, (std::vector<int>{30, 150, 180}));
    // A new search would reset the index to 0, so finding it still at 2 shows the failed search
    // changed nothing.
    Main().SearchHitIndex = 2;
    // The panel text of the successful search, compared after each failing case.
    const std::string panel = MessagePanel();

    // The first case is refused when compiled, and its text carries the engine's reason and a
    // number. The second compiles but exceeds the match limit on id 100's name, so its expected
    // text is built in the loop and marked by an empty Box.
    const struct {
        const char* Query;
        std::string Box;
    } cases[] = {
        {"Max (Muster", Format(GetText(kTextSearchExpressionInvalid), {"missing closing parenthesis", 12LL})},
        {"^(\\w+\\s?)+$", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Query);
        // Clearing per case makes the size check count only this search's box.
        fixture_.Messages().Boxes.clear();
        fixture_.Messages().Icons.clear();
        Search(QString::fromUtf8(c.Query), true);
        ASSERT_EQ(fixture_.Messages().Boxes.size(), 1u);
        if (!c.Box.empty()) {
            EXPECT_EQ(fixture_.Messages().Boxes[0], c.Box);
        } else {
            EXPECT_EQ(fixture_.Messages().Boxes[0],
                      Format(GetText(kTextSearchTooComplex), {"match limit exceeded"}));
        }
        EXPECT_EQ(fixture_.Messages().Icons, std::vector<TMsgIcon>{TMsgIcon::Error});
        EXPECT_TRUE(search_.isVisible());
        EXPECT_FALSE(Main().isEnabled());
        EXPECT_EQ(Main().SearchHits, (std::vector<int>{30, 150, 180}));
        EXPECT_EQ(Main().SearchHitIndex, 2);
        EXPECT_EQ(SelectedIds(), (std::vector<int>{30, 150, 180}));
        EXPECT_EQ(MessagePanel(), panel);
        // Closing lets the next case open the window afresh with the box unchecked, which Search's
        // click relies on.
        search_.close();
    }
}

TEST_F(SearchWindowTest, OpeningAgainStartsEmptyAndEveryWayOfClosingFreesTheMainWindow) {
    // Each closing way is paired with a label for SCOPED_TRACE. The lambdas capture this so that
    // they reach the window only when called.
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"bCancel", [this] { QTest::mouseClick(Button("bCancel"), Qt::LeftButton); }},
        {"close button", [this] { search_.close(); }},
        {"Escape", [this] { QTest::keyClick(&search_, Qt::Key_Escape); }},
    };
    for (const auto& [name, close] : ways) {
        SCOPED_TRACE(name);
        Main().Action(QStringLiteral("MainMenu_Eintrag_Search"))->trigger();
        // From the second pass on, this shows that the text and the ticked box left by the
        // previous pass are reset on opening.
        EXPECT_TRUE(Query()->text().isEmpty());
        EXPECT_FALSE(RegExpr()->isChecked());
        // The window is not modal, yet the main window is disabled while it is open, so every
        // closing path is checked for enabling it again.
        EXPECT_FALSE(search_.isModal());
        ASSERT_FALSE(Main().isEnabled());
        // The unclosed parenthesis would fail as an expression, so any closing way that ran a
        // search would record a box, which the final check rules out.
        QTest::keyClicks(Query(), QStringLiteral("(left behind"));
        RegExpr()->setChecked(true);
        close();
        EXPECT_FALSE(search_.isVisible());
        EXPECT_TRUE(Main().isEnabled());
    }
    EXPECT_TRUE(fixture_.Messages().Boxes.empty());  // cancelling searches nothing
}

TEST_F(SearchWindowTest, TheSearchCommandNeedsTheWindow) {
    QAction* command = Main().Action(QStringLiteral("MainMenu_Eintrag_Search"));
    EXPECT_TRUE(command->isEnabled());
    EXPECT_EQ(command->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    // Empty hooks remove ShowSearchWindow, and the command's enabled state follows at once.
    Main().SetHooks({});
    EXPECT_FALSE(command->isEnabled());
}

TEST_F(SearchWindowTest, ShippedLanguagesTranslateEveryCaption) {
    TTWLanguages& languages = *fixture_.App().Session.Languages;
    // Each shipped language is loaded in turn and the form translated; the hint is compared only
    // by its first words.
    for (const char* file : {"english.twl", "german.twl"}) {
        SCOPED_TRACE(file);
        languages.SetCurrentLanguage(file);
        languages.LoadStrings();
        TranslateForm("fSearch");
        const bool english = std::string(file) == "english.twl";
        EXPECT_EQ(search_.findChild<QGroupBox*>(QStringLiteral("gSearch"))->title(),
                  english ? "Search" : "Suchen");
        EXPECT_EQ(RegExpr()->text(),
                  english ? "Regular expressions (advanced)" : "Reguläre Ausdrücke (für Fortgeschrittene)");
        EXPECT_EQ(Button("bDo")->text(), english ? "Search" : "Suchen");
        EXPECT_EQ(Button("bCancel")->text(), english ? "Cancel" : "Abbrechen");
        EXPECT_TRUE(search_.findChild<QPlainTextEdit*>(QStringLiteral("mHint"))
                        ->toPlainText()
                        .startsWith(english ? "Use the left and right arrow keys" : "Mit den Pfeiltasten"));
        // Both error texts must format in every language with the arguments the window passes: a
        // reason alone for the match limit, and a reason and a number for an invalid expression.
        for (const int text : {kTextSearchExpressionInvalid, kTextSearchTooComplex})
            EXPECT_TRUE(TryFormat(GetText(text), text == kTextSearchTooComplex
                                                     ? std::vector<TFormatArg>{"why"}
                                                     : std::vector<TFormatArg>{"why", 1LL})
                            .has_value());
    }
    EXPECT_TRUE(fixture_.Messages().Boxes.empty());  // no key names a component the window lacks
}

}  // namespace
}  // namespace tw::test
