// The order book's level changes between refreshes, and the side panel's
// areas for stocks and indexes.

#include "panels/OrderBookLevels.h"
#include "panels/SidePanelAreas.h"

#include <gtest/gtest.h>

namespace {

// A book of five levels: bid k at 10.00 - 0.01 (k - 1), ask k at 10.01 + 0.01 (k - 1).
SOrderBook Book(std::initializer_list<float> bidVolumes, std::initializer_list<float> askVolumes)
{
    // Each book starts with the same prices, so two successive books differ in volume alone unless
    // a test moves a price.
    SOrderBook book;
    book.levels = 5;
    int k = 0;
    for (float v : bidVolumes) {
        book.bids[k].price.value = 10.00f - 0.01f * k;
        book.bids[k].volume.value = v;
        ++k;
    }
    // The asks are counted from the first level again; going on from the bids would place them
    // beyond it.
    k = 0;
    for (float v : askVolumes) {
        book.asks[k].price.value = 10.01f + 0.01f * k;
        book.asks[k].volume.value = v;
        ++k;
    }
    return book;
}

// These addresses belong to no object. They serve to tell one security from another and must not
// be read through.
const CSecurities* const kFirst = reinterpret_cast<const CSecurities*>(0x1000);
const CSecurities* const kSecond = reinterpret_cast<const CSecurities*>(0x2000);

TEST(OrderBookTracker, ChangesShowFromTheSecondRefreshOfTheSameSecurity)
{
    COrderBookTracker tracker;
    tracker.Update(kFirst, Book({500, 100, 100, 100, 100}, {200, 200, 200, 200, 200}));
    float change = 0;
    EXPECT_FALSE(tracker.ShowsChanges());
    EXPECT_FALSE(tracker.VolumeChange(true, 1, change)) << "the first refresh shows no change";

    // Bid 1 goes from 500 to 800 and ask 2 from 200 to 150. Levels are numbered from 1 in
    // VolumeChange, while the book's arrays start at 0.
    tracker.Update(kFirst, Book({800, 100, 100, 100, 100}, {200, 150, 200, 200, 200}));
    ASSERT_TRUE(tracker.VolumeChange(true, 1, change));
    EXPECT_EQ(COrderBookTracker::FormatChange(change), "+300");
    ASSERT_TRUE(tracker.VolumeChange(false, 2, change));
    EXPECT_EQ(COrderBookTracker::FormatChange(change), "-50");
    EXPECT_FALSE(tracker.VolumeChange(true, 2, change)) << "an unchanged level shows nothing";

    // Compared with the other security's book, bid 1 would show 900 - 800 = +100.
    tracker.Update(kSecond, Book({900, 100, 100, 100, 100}, {200, 200, 200, 200, 200}));
    EXPECT_FALSE(tracker.VolumeChange(true, 1, change)) << "another security starts again";
}

TEST(OrderBookTracker, APriceThatMovedFromAskToBidComparesWithItsAskVolume)
{
    COrderBookTracker tracker;
    tracker.Update(kFirst, Book({500, 100, 100, 100, 100}, {700, 200, 200, 200, 200}));
    // The ask-1 price 10.01 is now bid 1 with 650 left.
    SOrderBook moved = Book({650, 520, 100, 100, 100}, {200, 200, 200, 200, 300});
    // Volumes are matched by price and not by level: 10.01 had 700 as ask 1, so 650 is -50, and
    // 10.00 had 500 as bid 1, so 520 is +20. By level the changes would be +150 and +420.
    moved.bids[0].price.value = 10.01f;
    moved.bids[1].price.value = 10.00f;
    tracker.Update(kFirst, moved);
    float change = 0;
    ASSERT_TRUE(tracker.VolumeChange(true, 1, change));
    EXPECT_EQ(COrderBookTracker::FormatChange(change), "-50");
    ASSERT_TRUE(tracker.VolumeChange(true, 2, change)) << "10.00 moved from bid 1 to bid 2";
    EXPECT_EQ(COrderBookTracker::FormatChange(change), "+20");
}

TEST(OrderBookTracker, APriceNotSeenBeforeShowsNoChange)
{
    COrderBookTracker tracker;
    tracker.Update(kFirst, Book({500, 100, 100, 100, 100}, {700, 200, 200, 200, 200}));
    SOrderBook next = Book({500, 100, 100, 100, 100}, {700, 200, 200, 200, 200});
    // The earlier bids end at 9.96, so 9.50 was on neither side and there is no volume to compare
    // with.
    next.bids[0].price.value = 9.50f;
    tracker.Update(kFirst, next);
    float change = 0;
    EXPECT_FALSE(tracker.VolumeChange(true, 1, change));
}

TEST(OrderBookLevels, AMarketSetToMoreLevelsShowsWhatTheRecordHolds)
{
    EXPECT_EQ(ShownBookLevels(5), 5);
    // The record has five levels, so a request for ten is cut to five; a negative request gives
    // none. Without a security the book still reports its five levels.
    EXPECT_EQ(ShownBookLevels(10), 5);
    EXPECT_EQ(ShownBookLevels(3), 3);
    EXPECT_EQ(ShownBookLevels(-1), 0);
    EXPECT_EQ(ReadOrderBook(nullptr, 10).levels, 5);
}

TEST(SidePanelAreas, RowsFollowTheSecurity)
{
    const CRect panel(800, 0, 1000, 900);
    SSidePanelShape stock;
    SSidePanelAreas a = LayOutSidePanel(panel, stock);
    // A row is 21 pixels high: the stock's order book takes 13 rows (273), the quote 8 rows (168),
    // and the tabbed area gets the rest down to 900.
    EXPECT_EQ(a.bidAsk, CRect(800, 0, 1000, 273));
    EXPECT_EQ(a.quote, CRect(800, 273, 1000, 441));
    EXPECT_EQ(a.tabbed, CRect(800, 441, 1000, 900));

    SSidePanelShape index;
    index.isIndex = true;
    index.statisticsRows = 4;
    a = LayOutSidePanel(panel, index);
    // An index has 10 rows (210 pixels) in the upper area here, with four statistics rows.
    EXPECT_EQ(a.bidAsk.Height(), 210);
    EXPECT_EQ(a.quote.Height(), 11 * 21);

    SSidePanelShape whole;
    whole.wholePanel = true;
    a = LayOutSidePanel(panel, whole);
    // Both upper areas must be empty, so that nothing is laid out under the tabbed area that fills
    // the panel.
    EXPECT_TRUE(a.bidAsk.IsRectEmpty());
    EXPECT_TRUE(a.quote.IsRectEmpty());
    EXPECT_EQ(a.tabbed, panel);
}

TEST(SidePanelAreas, TheTabStripTakesSixteenPixels)
{
    CRect strip, regions;
    // With true the strip lies along the bottom, from 400 - 16 = 384; with false it runs down the
    // left edge, 16 pixels wide. The regions take what remains, without overlap.
    SplitTabbedArea(CRect(0, 100, 200, 400), true, strip, regions);
    EXPECT_EQ(strip, CRect(0, 384, 200, 400));
    EXPECT_EQ(regions, CRect(0, 100, 200, 384));
    SplitTabbedArea(CRect(0, 100, 200, 400), false, strip, regions);
    EXPECT_EQ(strip, CRect(0, 100, 16, 400));
    EXPECT_EQ(regions, CRect(16, 100, 200, 400));
}

} // namespace
