// Layout items and window records: the factories, the defaults, and the
// stored forms byte for byte.

#include "shell/layout/LayoutItemObj.h"
#include "shell/layout/PanelRecords.h"
#include "shell/layout/ReportListRecords.h"
#include "tests/formula/ArchiveBytes.h"
#include "tests/shell/layout/LayoutFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The item's own form after its two version words.
Bytes ItemBody(uint16_t kind, const std::string& titleGbk)
{
    // The values repeat what FillItem sets, in stored order, so a change to one needs the same
    // change in the other. Only the kind and the title vary between callers.
    Bytes b;
    b.u16(kind).u16(3).u32(0x30);                        // kind, sub-kind, flags
    b.u32(11).u32(1).u32(1).u32(0).u32(1).u32(13);      // words 1-2, locks, fixed width, word 3
    b.u32(14).i32(-1).u32(16);                          // words 4-6
    // The title is passed as GBK bytes because that is the stored encoding, while the objects hold
    // it as the source literal spells it. The two characters of 行情 take four bytes, so the length
    // prefix is 4.
    b.str(titleGbk);
    b.f32(0).f32(80).f32(12.5f).f32(100);               // left, right, top, bottom
    b.i32(1).i32(2).i32(641).i32(480);                  // pixel rectangle
    b.u32(200);                                         // fixed width in pixels
    return b;
}

// Leaves the window kind to the caller. The left edge and m_nSetting5 keep their defaults, which
// ItemBody writes as 0 and -1.
void FillItem(CLayoutItemObj& item)
{
    item.m_wSubKind = 3;
    item.m_dwFlags = 0x30;
    item.m_dwSetting1 = 11;
    item.m_dwSetting2 = 1;
    item.m_bLockHeight = 1;
    item.m_bFixedWidth = 1;
    item.m_dwSetting3 = 13;
    item.m_dwSetting4 = 14;
    item.m_dwSetting6 = 16;
    item.m_strTitle = "行情";
    item.m_fRight = 80;
    item.m_fTop = 12.5f;
    item.m_fBottom = 100;
    item.m_rcPixels = CRect(1, 2, 641, 480);
    item.m_dwFixedWidthPixels = 200;
}

// Asks both factories for the same kind and checks that each result carries that kind. Kinds with
// no record class of their own get a plain CSavePropObj, and of those listed only 25 and 27 give
// an item that is a sheet.
TEST(LayoutFactories, KindsGiveTheirClasses)
{
    struct Case {
        uint16_t kind;
        bool sheetItem;
        const char* recordClass; // null: no record
    };
    const Case cases[] = {
        {0, false, "CSavePropObj"},         {3, false, "CSavePropObj"},
        {4, false, "COrderListLytObj"},     {6, false, "CMultiChartLytObj"},
        {20, false, "CRelateSecLytObj"},    {25, true, "CSheetPanelLytObj"},
        {26, false, "CSavePropObj"},        {27, true, "CSavePropObj"},
        {32, false, "CReportAnaLytObj"},    {33, false, "CStarFieldLytObj"},
        {35, false, "CSingChartLytObj"},    {38, false, "CChartReportLytObj"},
        {39, false, "CRangeStatLytObj"},    {40, false, "CHisDataLytObj"},
        {41, false, "CSavePropObj"},        {42, false, "CSavePropObj"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CLayoutItemObj> item(CreateLayoutItem(c.kind));
        ASSERT_NE(item, nullptr) << c.kind;
        EXPECT_EQ(item->m_wWindowKind, c.kind);
        EXPECT_EQ(item->IsKindOf(RUNTIME_CLASS(CSheetWndLytObj)), c.sheetItem) << c.kind;
        std::unique_ptr<CSavePropObj> prop(CreateLayoutProp(c.kind));
        ASSERT_NE(prop, nullptr) << c.kind;
        EXPECT_STREQ(prop->GetRuntimeClass()->m_lpszClassName, c.recordClass) << c.kind;
        EXPECT_EQ(prop->m_wWindowKind, c.kind);
    }
    // 43 is also the kind a bare CLayoutItemObj starts with, so an item whose kind was never set
    // has no class in either factory.
    EXPECT_EQ(CreateLayoutItem(43), nullptr);
    EXPECT_EQ(CreateLayoutProp(43), nullptr);
    EXPECT_EQ(CreateLayoutItem(0xFFFF), nullptr);
}

TEST(LayoutFactories, NewObjectsCarryTheirDefaults)
{
    CLayoutItemObj item;
    EXPECT_EQ(item.m_wWindowKind, 43);
    EXPECT_EQ(item.m_nSetting5, -1);
    EXPECT_EQ(item.m_fLeft + item.m_fRight + item.m_fTop + item.m_fBottom, 0.0f);

    CRelateSecLytObj relate;
    EXPECT_EQ(relate.m_dwQuoteField, 18u);
    CReportAnaLytObj ana;
    EXPECT_EQ(ana.m_wTabMode, 0);
    EXPECT_EQ(ana.m_dwSortOrder, 16u);
    EXPECT_EQ(ana.m_dwRefreshInterval, 60000u);
    CRangeStatLytObj range;
    EXPECT_EQ(range.m_bAutoRefresh, 0u);
    EXPECT_EQ(range.m_dwRefreshInterval, 60000u);
    EXPECT_EQ(range.m_bUserPeriod, 0u);
    EXPECT_EQ(range.m_dwSourceMode, 1u);
    COrderListLytObj order;
    // Cells 0 to 10 start with their own index and the later ones with 0; these two lines check
    // both sides of that edge.
    EXPECT_EQ(order.m_arrCells[10], 10u);
    EXPECT_EQ(order.m_arrCells[11], 0u);
}

// Checks against bytes written by hand, since a round trip alone would pass if storing and loading
// had the same mistake. 18 and 1 are the item's version words.
TEST(LayoutItemForm, CurrentVersionIsWrittenAsTheTableSaysAndReadsBack)
{
    CLayoutItemObj item;
    item.m_wWindowKind = 2;
    FillItem(item);
    const std::string expected = Bytes().u16(18).u16(1).append(ItemBody(2, "\xD0\xD0\xC7\xE9").get()).get();
    EXPECT_EQ(StoreToBytes(item), expected);

    CLayoutItemObj back;
    LoadFromBytes(back, expected);
    EXPECT_EQ(back.m_strTitle, "行情");
    EXPECT_EQ(back.m_rcPixels, CRect(1, 2, 641, 480));
    EXPECT_EQ(back.m_fTop, 12.5f);
    // Storing the loaded item again covers the fields that are not compared one by one above.
    EXPECT_EQ(StoreToBytes(back), expected);
}

// The body is the current one, so the version word 17 in place of 18 is what makes the read throw.
TEST(LayoutItemForm, OlderItemVersionIsRefused)
{
    CLayoutItemObj item;
    const std::string old = Bytes().u16(17).u16(1).append(ItemBody(2, "").get()).get();
    EXPECT_THROW(LoadFromBytes(item, old), CArchiveException);
}

TEST(LayoutItemForm, TitleLengthPrefixChangesAt255Bytes)
{
    CLayoutItemObj item;
    // The sum is 48, the offset of the title's length prefix; the fields before it have fixed
    // sizes, so the title cannot move it.
    const size_t titleAt = 4 + 4 + 4 + 24 + 12; // version words, kinds, flags, six words, three words
    item.m_strTitle = std::string(254, 'a');
    std::string bytes = StoreToBytes(item);
    EXPECT_EQ(uint8_t(bytes[titleAt]), 254);
    // A length of 254 still fits the single byte. From 255 on that byte is 0xFF as a marker and
    // the real length follows as a 16-bit word, which is why 255 itself already needs the longer
    // form.
    item.m_strTitle = std::string(255, 'a');
    bytes = StoreToBytes(item);
    EXPECT_EQ(uint8_t(bytes[titleAt]), 0xFF);
    EXPECT_EQ(U16At(bytes, titleAt + 1), 255);
}

TEST(SheetItemForm, ThreeRecordsRoundTripByteForByte)
{
    CSheetWndLytObj sheet;
    sheet.m_wWindowKind = 25;
    FillItem(sheet);
    // The new sheet has no records yet; GetProp makes the one of the kind asked for and the sheet
    // keeps it. The order of these calls, 4, 20, 35, is the order in which the records are stored
    // and found again by GetPropAt.
    auto* order = static_cast<COrderListLytObj*>(sheet.GetProp(4));
    order->m_dwBlockMode = 1;
    order->m_strBlockName = "自选股1";
    order->m_arrCells[14] = 7;
    auto* relate = static_cast<CRelateSecLytObj*>(sheet.GetProp(20));
    relate->m_dwSortColumn = 3;
    relate->m_arrColumnFields = {1, 5, 18};
    auto* single = static_cast<CSingChartLytObj*>(sheet.GetProp(35));
    single->m_strFullCode = "SH600000";
    single->m_dwStyle = 9;
    sheet.m_dwActiveTab = 2;

    const std::string bytes = StoreToBytes(sheet);
    // After the item: count, active tab, then the first record's kind and version words.
    const size_t after = 4 + ItemBody(25, "\xD0\xD0\xC7\xE9").get().size();
    // Offsets from the end of the item: 0 is the count, 4 the active tab, 8 the first record's
    // kind and 10 its version.
    EXPECT_EQ(U32At(bytes, after), 3u);
    EXPECT_EQ(U32At(bytes, after + 4), 2u);
    EXPECT_EQ(U16At(bytes, after + 8), 4);
    EXPECT_EQ(U16At(bytes, after + 10), 2); // the ranking record is always written as version 2

    CSheetWndLytObj back;
    LoadFromBytes(back, bytes);
    ASSERT_EQ(back.GetPropCount(), 3);
    EXPECT_EQ(back.GetPropAt(0)->m_wWindowKind, 4);
    EXPECT_EQ(back.GetPropAt(1)->m_wWindowKind, 20);
    EXPECT_EQ(back.GetPropAt(2)->m_wWindowKind, 35);
    EXPECT_EQ(back.m_dwActiveTab, 2u);
    EXPECT_EQ(static_cast<COrderListLytObj*>(back.GetPropAt(0))->m_strBlockName, "自选股1");
    EXPECT_EQ(static_cast<CRelateSecLytObj*>(back.GetPropAt(1))->m_arrColumnFields, (std::vector<uint32_t>{1, 5, 18}));
    EXPECT_EQ(static_cast<CSingChartLytObj*>(back.GetPropAt(2))->m_strFullCode, "SH600000");
    // Equal bytes show that nothing in the three records was lost, including fields not compared
    // above.
    EXPECT_EQ(StoreToBytes(back), bytes);
}

// Different addresses alone would not prove separate contents, so the copy's cell is changed to 3
// and the source must still hold its 9.
TEST(SheetItemForm, CopyIsDeep)
{
    CSheetWndLytObj sheet;
    sheet.m_wWindowKind = 27;
    static_cast<COrderListLytObj*>(sheet.GetProp(4))->m_arrCells[0] = 9;
    sheet.m_dwActiveTab = 1;
    CSheetWndLytObj copy;
    copy.CopyFrom(&sheet);
    ASSERT_EQ(copy.GetPropCount(), 1);
    EXPECT_NE(copy.GetPropAt(0), sheet.GetPropAt(0));
    static_cast<COrderListLytObj*>(copy.GetPropAt(0))->m_arrCells[0] = 3;
    EXPECT_EQ(static_cast<COrderListLytObj*>(sheet.GetPropAt(0))->m_arrCells[0], 9u);
    EXPECT_EQ(copy.m_dwActiveTab, 1u);
}

// A sheet item's stored records: what follows a record of no known kind, or a
// count beyond the limit, cannot be found, so reading gives up.
TEST(SheetItemForm, UnreadableRecordListsAbandonTheItem)
{
    // Both inputs begin with a whole current item, so reading gets as far as the record list
    // before it gives up.
    const Bytes item = Bytes().u16(18).u16(1).append(ItemBody(25, "").get());
    // One record is announced and it has the shape of a plain one: its kind, two version words,
    // the kind again and a word. Only the kind 43 is unknown.
    const std::string unknownKind =
        Bytes(item).u32(1).u32(0).u16(43).u16(1).u16(1).u16(43).u32(0).get();
    const std::string tooMany = Bytes(item).u32(1001).u32(0).get();
    for (const std::string& bytes : {unknownKind, tooMany}) {
        CSheetWndLytObj sheet;
        EXPECT_THROW(LoadFromBytes(sheet, bytes), CArchiveException);
    }
}

// Version one ends after the style word, so the block mode, the block name and the cells must come
// from the defaults instead of the archive.
TEST(RankingRecord, VersionOneReadsWithDefaultsAndIsWrittenAsVersionTwo)
{
    COrderListLytObj record;
    LoadFromBytes(record, Bytes().u16(1).u16(1).u16(4).u32(6).get());
    EXPECT_EQ(record.m_dwStyle, 6u);
    EXPECT_EQ(record.m_dwBlockMode, 0u);
    EXPECT_TRUE(record.m_strBlockName.empty());
    for (uint32_t i = 0; i < 15; ++i)
        EXPECT_EQ(record.m_arrCells[i], i <= 10 ? i : 0u);

    Bytes expected;
    // The first word is now 2, and the fields that version one lacked follow the style: mode 0,
    // the name and fifteen cells. An empty block name is stored as N/A, not as an empty string.
    expected.u16(2).u16(1).u16(4).u32(6).u32(0).str("N/A");
    for (uint32_t i = 0; i < 15; ++i)
        expected.u32(i <= 10 ? i : 0);
    EXPECT_EQ(StoreToBytes(record), expected.get());
}

// A block that is not there when the page is read (its file not loaded, a
// rename undone later) must not vanish from the layout at the next save.
TEST(ReportRecords, MissingBlocksKeepTheirNames)
{
    // No block of this name exists in the test, so GetListBlock gives null. The name and the use
    // flag must survive all the same, or the bytes stored afterwards would differ.
    CRelateSecLytObj relate;
    relate.m_wWindowKind = 20;
    relate.m_bUseBlock = 1;
    relate.m_strBlockName = "不在了";
    CRelateSecLytObj back;
    const std::string bytes = StoreToBytes(relate);
    LoadFromBytes(back, bytes);
    EXPECT_EQ(back.GetListBlock(), nullptr);
    EXPECT_EQ(back.m_bUseBlock, 1u);
    EXPECT_EQ(StoreToBytes(back), bytes);

    CChartReportLytObj board;
    board.m_wWindowKind = 38;
    // One row with three block names, the middle one empty, so three entries are written and two
    // come back.
    board.m_arrRows.push_back({{"甲", "", "乙"}, "丙", 5});
    CChartReportLytObj boardBack;
    LoadFromBytes(boardBack, StoreToBytes(board));
    ASSERT_EQ(boardBack.m_arrRows.size(), 1u);
    // The empty entry was written as "N/A", which names nothing to keep.
    EXPECT_EQ(boardBack.m_arrRows[0].blockNames, (std::vector<std::string>{"甲", "乙"}));
    EXPECT_EQ(boardBack.m_arrRows[0].blockName, "丙");
}

TEST(ReportRecords, BlockSetIsStoredOnlyUnderSourceModeZero)
{
    CRangeStatLytObj range;
    range.m_wWindowKind = 39;
    range.m_tStart = 1700000000;
    range.m_bUserPeriod = 1;
    // Stored while the source mode still has its default of 1, so this form carries no block set
    // and serves as the base for the size comparison.
    const std::string withoutSets = StoreToBytes(range);
    range.m_dwSourceMode = 0;
    const std::string withSets = StoreToBytes(range);
    // The empty block set is its marker and a zero count.
    EXPECT_EQ(withSets.size(), withoutSets.size() + 8);
    CRangeStatLytObj back;
    LoadFromBytes(back, withSets);
    EXPECT_EQ(back.m_dwSourceMode, 0u);
    EXPECT_EQ(back.m_tStart, 1700000000u);
    EXPECT_EQ(back.m_bUserPeriod, 1u);
    EXPECT_EQ(StoreToBytes(back), withSets);
}

TEST(StarFieldRecord, NeedsItsDefinitionToBeReadOrWritten)
{
    {
        // No definition is registered in this scope, and a record without one cannot be stored.
        CStarFieldLytObj bare;
        EXPECT_THROW(StoreToBytes(bare), CArchiveException);
    }
    // Must come before the records below: their m_pStarField is used with nothing but the
    // constructor to have made it. The hooks are cleared when the test ends, after the records are
    // gone.
    ScopedFakeStarField fake;
    CStarFieldLytObj record;
    record.m_wWindowKind = 33;
    record.m_dwWord = 4;
    // The subject starts as 0, so a 1 in the loaded record and in the copy shows that the
    // definition's contents were carried over, not just a new one made.
    static_cast<CFakeStarField*>(record.m_pStarField.get())->m_dwSubject = 1;
    CStarFieldLytObj back;
    const std::string bytes = StoreToBytes(record);
    LoadFromBytes(back, bytes);
    EXPECT_EQ(back.m_dwWord, 4u);
    EXPECT_EQ(static_cast<CFakeStarField*>(back.m_pStarField.get())->m_dwSubject, 1u);
    CStarFieldLytObj copy;
    copy.CopyFrom(&record);
    EXPECT_EQ(static_cast<CFakeStarField*>(copy.m_pStarField.get())->m_dwSubject, 1u);
}

} // namespace
