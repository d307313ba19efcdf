// Pane stacks built from indicator lists, with "N/A", the VOL fallback and
// hidden panes.

#include "chartwindows/PaneStack.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Stands in for a real pane with just a formula name and an active flag, which is what the stack's
// results are judged by. The formula is public so that a test can change it as a user's edit
// would.
class CFakePane : public IChartPane {
public:
    explicit CFakePane(std::string formula) : formula_(std::move(formula)) {}
    std::string FirstFormulaName() const override { return formula_; }
    void SetActiveFlag(bool active) override { active_ = active; }
    bool ActiveFlag() const override { return active_; }
    std::string formula_;
    bool active_ = false;
};

// Knows a fixed set of formulas and makes fake panes for whatever name it is handed. The fallback
// to VOL is therefore the stack's work, not the maker's.
class CFakeMaker : public IChartPaneMaker {
public:
    bool HasIndicator(const std::string& name) const override { return formulas.count(name) != 0; }
    std::unique_ptr<IChartPane> MakeMainPane(bool, const std::string& main) override
    {
        return std::make_unique<CFakePane>(main);
    }
    std::unique_ptr<IChartPane> MakeIndicatorPane(bool, const std::string& name) override
    {
        // Counts indicator panes, not main panes, so a test can tell whether hidden ones were
        // reused or made again.
        ++made;
        return std::make_unique<CFakePane>(name);
    }
    std::set<std::string> formulas{"MA", "VOL", "MACD", "KDJ", "RSI"};
    int made = 0;
};

// A K-line stack built from a list and a count.
CPaneStack Built(CFakeMaker& maker, const std::string& list, int count, bool intraday = false)
{
    CPaneStack s(intraday);
    // The list and the count have to be set before CreatePanes, which reads both and may correct
    // them.
    s.indicatorList = list;
    s.count = count;
    s.CreatePanes(maker);
    return s;
}

// Goes by Size(), which includes hidden panes, not by count.
std::vector<std::string> Names(const CPaneStack& s)
{
    std::vector<std::string> names;
    for (int i = 0; i < s.Size(); ++i)
        names.push_back(s.Pane(i)->FirstFormulaName());
    return names;
}

TEST(PaneStack, ListSplitsAndJoins)
{
    EXPECT_TRUE(SplitIndicatorList("").empty());
    // A trailing separator adds no entry, whereas two separators in a row do give an empty one in
    // the middle.
    EXPECT_EQ(SplitIndicatorList("MA;VOL;"), (std::vector<std::string>{"MA", "VOL"}));
    EXPECT_EQ(SplitIndicatorList("N/A;;MACD"), (std::vector<std::string>{"N/A", "", "MACD"}));
    EXPECT_EQ(JoinIndicatorList({"N/A", "VOL"}), "N/A;VOL");
}

TEST(PaneStack, NotAvailableGivesAPricePaneWithoutIndicatorAndTheListKeepsIt)
{
    CFakeMaker maker;
    CPaneStack s = Built(maker, "N/A;VOL;MACD", 3);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"", "VOL", "MACD"}));
    EXPECT_EQ(s.count, 3);
    EXPECT_EQ(s.activeIndex, 2); // the last shown pane
    EXPECT_TRUE(s.Pane(2)->ActiveFlag());

    // The cast holds because CFakeMaker makes nothing but CFakePane. The main pane has an empty
    // formula, and the rebuilt list writes that back as "N/A".
    static_cast<CFakePane*>(s.Pane(2))->formula_ = "KDJ";
    s.UpdateIndicatorList();
    EXPECT_EQ(s.indicatorList, "N/A;VOL;KDJ");
}

TEST(PaneStack, UnknownNamesFallBackToVolAndPanesWithoutAnyAreLeftOut)
{
    CFakeMaker maker;
    CPaneStack s = Built(maker, "MA;NOSUCH;RSI", 3);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"MA", "VOL", "RSI"}));

    // With VOL gone too, NOSUCH has no fallback, so its pane is dropped and the count falls from 3
    // to 2.
    maker.formulas.erase("VOL");
    CPaneStack t = Built(maker, "MA;NOSUCH;RSI", 3);
    EXPECT_EQ(Names(t), (std::vector<std::string>{"MA", "RSI"}));
    EXPECT_EQ(t.count, 2);
    EXPECT_EQ(t.activeIndex, 1);
}

TEST(PaneStack, CountBeyondTheListStartsWithTheMainPaneAlone)
{
    CFakeMaker maker;
    // Four panes are asked for but the list names two. The stored list is discarded as a whole, so
    // not even MA survives in the main pane.
    CPaneStack kline = Built(maker, "MA;VOL", 4);
    EXPECT_EQ(kline.count, 1);
    EXPECT_EQ(kline.indicatorList, "");
    EXPECT_EQ(Names(kline), (std::vector<std::string>{""}));
    EXPECT_EQ(kline.activeIndex, 0);

    // An intraday stack resets its list to "N/A" where the K-line stack above leaves it empty.
    CPaneStack intraday = Built(maker, "", 0, true);
    EXPECT_EQ(intraday.indicatorList, "N/A");
}

TEST(PaneStack, AddingPanesPastTheListGivesVol)
{
    CFakeMaker maker;
    CPaneStack s = Built(maker, "MA", 1);
    s.SetPaneCount(maker, 4);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"MA", "VOL", "VOL", "VOL"}));
    EXPECT_EQ(s.count, 4);
    EXPECT_EQ(s.activeIndex, 3);
}

TEST(PaneStack, AddedPanePastTheListTakesTheFormulaOfTheOneBefore)
{
    CFakeMaker maker;
    CPaneStack s = Built(maker, "MA;VOL;KDJ", 1);
    // The return value is the number of panes added. Indices 1 and 2 take VOL and KDJ from the
    // list; index 3 has no entry and repeats KDJ.
    EXPECT_EQ(s.AddPanes(maker, 4), 3);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"MA", "VOL", "KDJ", "KDJ"}));
}

TEST(PaneStack, HiddenPanesAreKeptAndComeBackWithoutNewLookups)
{
    CFakeMaker maker;
    CPaneStack s = Built(maker, "MA;VOL;MACD;KDJ;RSI", 5);
    const int made = maker.made;
    s.SetPaneCount(maker, 2);
    EXPECT_EQ(s.count, 2);
    // Size() still counts the three hidden panes, while count is the number shown. The active pane
    // was index 4, now hidden, so the last shown one takes over.
    EXPECT_EQ(s.Size(), 5);
    EXPECT_EQ(s.activeIndex, 1);
    EXPECT_FALSE(s.Pane(4)->ActiveFlag());
    s.UpdateIndicatorList();
    EXPECT_EQ(s.indicatorList, "MA;VOL;MACD;KDJ;RSI"); // entries past the count stay
    s.SetPaneCount(maker, 5);
    // An unchanged counter proves that the hidden panes themselves came back.
    EXPECT_EQ(maker.made, made);
    EXPECT_EQ(Names(s), (std::vector<std::string>{"MA", "VOL", "MACD", "KDJ", "RSI"}));
    EXPECT_EQ(s.count, 5);
}

TEST(PaneStack, NinePanesAtMostAndOnePaneHasNothingToSelect)
{
    CFakeMaker maker;
    CPaneStack s = Built(maker, "", 1);
    EXPECT_FALSE(s.SelectPane(1));
    s.SetPaneCount(maker, 12);
    EXPECT_EQ(s.count, 9);
}

TEST(PaneStack, AStoredListOfMoreThanNinePanesShowsTheFirstNine)
{
    CFakeMaker maker;
    CPaneStack s = Built(maker, "MA;VOL;MACD;KDJ;RSI;VOL;MACD;KDJ;RSI;VOL;MACD;KDJ", 12);
    EXPECT_EQ(s.count, CPaneStack::kMaxPanes);
    EXPECT_EQ(s.Size(), CPaneStack::kMaxPanes);
}

TEST(PaneStack, SelectPaneWraps)
{
    CFakeMaker maker;
    CPaneStack s = Built(maker, "MA;VOL;MACD;KDJ", 4);
    // A fresh stack has its last pane, 3, active. Moving to 2 first makes the wrap to 3 below a
    // real change, since selecting the pane that is already active returns false.
    ASSERT_TRUE(s.SelectPane(2));
    EXPECT_TRUE(s.SelectPane(0)); // below 1: the last shown pane
    EXPECT_EQ(s.activeIndex, 3);
    EXPECT_TRUE(s.SelectPane(4)); // past the count: pane 1
    EXPECT_EQ(s.activeIndex, 1);
    EXPECT_TRUE(s.Pane(1)->ActiveFlag());
    EXPECT_FALSE(s.Pane(3)->ActiveFlag());
    EXPECT_FALSE(s.SelectPane(1));
}

TEST(PaneStack, DeletingAPaneLowersTheCount)
{
    CFakeMaker maker;
    CPaneStack s = Built(maker, "MA;VOL;MACD", 3);
    // Index 0 is the main pane, which can't be deleted.
    EXPECT_FALSE(s.DeletePane(0));
    EXPECT_TRUE(s.DeletePane(1));
    EXPECT_EQ(Names(s), (std::vector<std::string>{"MA", "MACD"}));
    EXPECT_EQ(s.count, 2);
    // The active index was 2, which no longer exists after the deletion, so it ends on the last
    // remaining pane.
    EXPECT_EQ(s.activeIndex, 1);
}

} // namespace
