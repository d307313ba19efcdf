// The securities pool's objects: what each kind is made with, the handles
// and their cursors, the candidates a box resolves to, the tip texts, and
// each kind's archive byte for byte against a Python reader of the layout
// tables, then read back and written again to the same bytes; archives cut
// short or claiming more than they hold are refused.

#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "screening/SecuPoolGroup.h"
#include "screening/SecuPoolObj.h"
#include "tests/screening/ScreeningFixtures.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::vector<std::string>>;

// Binary mode keeps the archive bytes free of newline translation, and trunc replaces whatever an
// earlier call left under the same path.
bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

// Stands in for the window that owns the pool objects: it records what the objects ask for, and
// the tests set answer and lookup to steer what they get back.
class CFakeOwner : public ISecuPoolOwner {
public:
    bool EditPoolObject(CSecuPoolObj&) override
    {
        // Counted before the answer is looked at, so a cancelled dialog adds to edits just as an
        // accepted one does.
        ++edits;
        return answer;
    }
    void InvalidatePoolObject(const CSecuPoolObj&) override {}
    void SetPoolCursor(uint16_t c) override { cursor = c; }
    void ShowPoolTip(int x, int y, const std::string& title, const std::string& text) override
    {
        // The numbers are turned into strings so that a test can compare the whole tip as one
        // vector; an empty vector means no tip has been shown since the last clear.
        tip = {std::to_string(x), std::to_string(y), title, text};
    }
    SPoolLookup PoolLookup() const override { return lookup; }

    SPoolLookup lookup;
    bool answer = true;
    int edits = 0;
    uint16_t cursor = 0;
    std::vector<std::string> tip;
};

// Builds a small market for each test: four securities, one block holding three of them, an empty
// formula tree, and an owner whose lookup leads to all of these.
class SecuPoolModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        marketgen::AddDefaultMarkets(list);
        // The tests refer to these by index: 0 is SH600000, 1 is SH600036, 2 is SZ000001 and 3 is
        // SH600519. Changing the order changes the expected lists below.
        for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{
                 {"SH600000", "浦发银行"}, {"SH600036", "招商银行"}, {"SZ000001", "平安银行"}, {"SH600519", "贵州茅台"}})
            securities.push_back(list.AddSecurity(code, name));
        // A fatal failure in SetUp keeps the test body from running, so the bodies can use these
        // pointers without checking them again.
        for (CSecurities* s : securities)
            ASSERT_NE(s, nullptr);
        blocks = std::make_unique<CSecBlockManager>(&list, dir.Path() + "/block/");
        bank = blocks->GetOrCreateBlock({0, "银行"}, 1);
        ASSERT_NE(bank, nullptr);
        // Index 3, SH600519, stays outside the block, which lets a test mix the block with a
        // security that the block does not bring in itself.
        for (int i : {0, 1, 2})
            bank->AddSecurity(securities[size_t(i)], false);
        // Filled in last because the block manager exists only from this point; the lookup holds
        // plain pointers to members of the fixture.
        owner.lookup = {blocks.get(), &list, &tree};
    }

    // Creates an object in the group and casts it to the class the test expects. The result is
    // null both when the group refuses the kind and when the kind belongs to another class. The
    // object stays with the group, so callers must not delete it.
    template <typename T>
    T* Make(uint16_t kind)
    {
        return dynamic_cast<T*>(group.CreateObject(kind, &owner));
    }

    // Writes the object through a storing archive and returns the path, not the bytes, so that the
    // same file can go to the Python reader, to Load and to Bytes.
    std::string Store(CQVArchiveObj& object, const std::string& name)
    {
        const std::string path = dir.File(name);
        CFile file;
        EXPECT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        // The archive buffers its output, so it has to be closed while the file is still open;
        // closing the file first would lose the tail.
        ar.Close();
        file.Close();
        std::string bytes;
        // Checks only that the file can be read back; the content is dropped here, and callers
        // fetch it with Bytes.
        EXPECT_TRUE(ReadWholeFile(path, bytes));
        return path;
    }
    // Reads the file into the object; false when the archive refuses it.
    static bool Load(CQVArchiveObj& object, const std::string& path)
    {
        CFile file;
        if (!file.Open(path, CFile::modeRead))
            return false;
        CArchive ar(&file, CArchive::load);
        // Only an archive exception counts as a refusal. Anything else, such as a failed
        // allocation, leaves this function and fails the test. After a refusal the object may be
        // partly filled.
        try {
            object.Serialize(ar);
        } catch (const CArchiveException&) {
            return false;
        }
        return true;
    }
    static std::string Bytes(const std::string& path)
    {
        std::string bytes;
        ReadWholeFile(path, bytes);
        return bytes;
    }
    // Hands the path to the Python script, with the kind and the expected name and value rows as
    // JSON. Exit code 0 becomes "ok"; otherwise the script's output is returned, so a failed
    // comparison against "ok" prints what the script said.
    static std::string ReaderSays(const std::string& path, uint16_t kind, const Fields& fields)
    {
        const std::string json = "{\"kind\":" + std::to_string(kind) + ",\"fields\":" + pycheck::JsonRows(fields) + "}";
        const pycheck::Result r =
            pycheck::Run(std::string(MORAINE_SOURCE_DIR) + "/tests/screening/pool_archive_reader.py", path, json);
        return r.exitCode == 0 ? "ok" : r.output;
    }

    // Members are destroyed in reverse order: the group and its objects go first, while the owner,
    // tree, blocks and securities they point to still exist. Keep group last and dir first when
    // adding members.
    TempDir dir;
    CSecuritiesList list;
    std::vector<CSecurities*> securities;
    std::unique_ptr<CSecBlockManager> blocks;
    CSecBlock* bank = nullptr;
    CFormulaTree tree;
    CFakeOwner owner;
    CSecuPoolGroup group;
};

// Covers every kind from 1 to 11 with its class, default size and handle count, then the kinds and
// owners the group refuses.
TEST_F(SecuPoolModelTest, EachKindIsMadeWithItsClassSizeAndHandles)
{
    struct Case {
        uint16_t kind;
        const char* cls;
        int width, height, handles;
    };
    const Case cases[] = {
        {1, "CSecuPoolObj", 20, 20, 8},        {2, "CSecuPoolObj", 20, 20, 8},
        {3, "CSecuPoolObj", 20, 20, 8},        {4, "CSecuPoolObj", 20, 20, 8},
        {5, "CSecuPoolObj", 20, 20, 8},        {6, "CSecuPoolObj", 20, 20, 2},
        {7, "CSecuPoolRangeObj", 30, 60, 8},   {8, "CSecuPoolCondObj", 40, 40, 8},
        {9, "CSecuPoolFlowObj", 60, 60, 3},    {10, "CSecuPoolStateObj", 100, 100, 8},
        {11, "CSecuPoolGarbageObj", 140, 200, 8},
    };
    for (const Case& c : cases) {
        CSecuPoolObj* object = group.CreateObject(c.kind, &owner);
        ASSERT_NE(object, nullptr) << c.kind;
        EXPECT_STREQ(object->GetRuntimeClass()->m_lpszClassName, c.cls) << c.kind;
        EXPECT_EQ(object->m_wKind, c.kind);
        // The objects keep half sizes while the table lists full ones: kind 7 is 30 by 60 in the
        // table and so holds 15 and 30.
        EXPECT_EQ(2 * object->m_nHalfWidth, c.width) << c.kind;
        EXPECT_EQ(2 * object->m_nHalfHeight, c.height) << c.kind;
        EXPECT_EQ(object->HandleCount(), c.handles) << c.kind;
        EXPECT_EQ(object->m_pOwner, &owner);
        EXPECT_EQ(object->m_bHollow, 0u);
        EXPECT_EQ(object->m_bVisible, 1u);
        EXPECT_EQ(object->m_wTextAlign, 1u);
        EXPECT_EQ(object->m_crColor, PoolObjectColours().fill);
    }
    EXPECT_EQ(group.GetCount(), 11);
    // Make adds to the group as well, so this line and the next bring the count from 11 to 13.
    EXPECT_EQ(Make<CSecuPoolCondObj>(8)->m_crCondition, RGB(255, 0, 0));
    EXPECT_EQ(Make<CSecuPoolGarbageObj>(11)->m_crLine, PoolObjectColours().bin);
    // 0 and 12 lie just outside the range of kinds; 7 in the third call is a good kind, refused
    // there for its null owner.
    EXPECT_EQ(group.CreateObject(0, &owner), nullptr);
    EXPECT_EQ(group.CreateObject(12, &owner), nullptr);
    EXPECT_EQ(group.CreateObject(7, nullptr), nullptr);
    EXPECT_EQ(group.GetCount(), 13) << "refused kinds are not added";
    // The same number is expected as h.kind in the diagram archive further down.
    EXPECT_EQ(group.m_wKindId, 526);
}

TEST_F(SecuPoolModelTest, HandlesFollowTheRectangleAndGiveTheirCursors)
{
    CSecuPoolObj* box = group.CreateObject(POOL_RECT, &owner);
    box->m_rect = {100, 200, 140, 260};
    // The rectangle was assigned directly, so the handles have to be laid out again before they
    // are read or hit.
    box->LayoutHandles();
    // Handles are numbered column by column from the left, top to bottom within a column, and the
    // centre has none. For this rectangle the middles are (100+140)/2 = 120 and (200+260)/2 = 230,
    // so handle 3 is (120, 200) and handle 6 is (140, 230).
    const SPoolPoint expected[] = {{100, 200}, {100, 230}, {100, 260}, {120, 200},
                                   {120, 260}, {140, 200}, {140, 230}, {140, 260}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(box->HandleAt(i), expected[i]) << i;

    struct Case {
        int x, y;
        int handle;
        uint16_t cursor;
    };
    // A point may be 3 away from a handle on either axis and still hit it: (103, 197) hits handle
    // 0, while (104, 200) is 4 away and misses. Opposite handles share a cursor: 17 for corners 0
    // and 7, 18 for corners 2 and 5, 19 for top and bottom, 20 for the sides, and 15 where nothing
    // is hit.
    const Case cases[] = {
        {100, 200, 0, 17}, {103, 197, 0, 17}, {140, 263, 7, 17}, {97, 230, 1, 20}, {140, 230, 6, 20},
        {100, 260, 2, 18}, {140, 200, 5, 18}, {120, 200, 3, 19}, {121, 259, 4, 19}, {104, 200, -1, 15},
        {120, 230, -1, 15},
    };
    // The point lies exactly on handle 0, so only the missing selection can explain the arrow.
    EXPECT_EQ(box->GetHandleCursor(100, 200), 15) << "nothing selected: the arrow";
    box->m_bSelected = 1;
    for (const Case& c : cases) {
        EXPECT_EQ(box->HitTestHandle(c.x, c.y), c.handle) << c.x << "," << c.y;
        EXPECT_EQ(box->GetHandleCursor(c.x, c.y), c.cursor) << c.x << "," << c.y;
        // The object keeps the result of the last hit test, including -1 for a miss, so a stale
        // handle does not survive a move off it.
        EXPECT_EQ(box->m_nCurHandle, c.handle);
    }

    CSecuPoolObj* line = group.CreateObject(POOL_LINE, &owner);
    // The end lies above the start, 5 against 20. The handles must keep the two ends as given and
    // not sort them into a normal rectangle.
    line->m_rect = {10, 20, 50, 5};
    line->LayoutHandles();
    EXPECT_EQ(line->HandleAt(0), (SPoolPoint{10, 20}));
    EXPECT_EQ(line->HandleAt(1), (SPoolPoint{50, 5}));
    EXPECT_EQ(line->HitTestHandle(50, 5), 1);
    EXPECT_EQ(line->HitTestHandle(30, 12), -1) << "a line has two handles only";
}

TEST_F(SecuPoolModelTest, HoverSetsTheCursorAndShowsTheTip)
{
    auto* state = Make<CSecuPoolStateObj>(POOL_STATE);
    state->m_rect = {0, 0, 100, 100};
    state->LayoutHandles();
    // Without the selection the hover would give the arrow even though (0, 0) is the state's
    // handle 0.
    state->m_bSelected = 1;
    state->OnHover(0, 0);
    EXPECT_EQ(owner.cursor, 17);
    // The first two entries are the hover point itself. The text comes from a new state's
    // defaults, a keep time of 55 with unit 0, which reads as days.
    EXPECT_EQ(owner.tip, (std::vector<std::string>{"0", "0", "状态池", "证券进入后保持55天\r\n"}));
    CSecuPoolObj* plain = group.CreateObject(POOL_RECT, &owner);
    // The fake keeps the last tip it was given, so it is emptied here to tell "no tip" from the
    // one shown above.
    owner.tip.clear();
    plain->OnHover(5, 5);
    EXPECT_TRUE(owner.tip.empty()) << "a plain object has no tip";
    // The cursor was 17 after the first hover, so 15 shows that an object without a tip still sets
    // it.
    EXPECT_EQ(owner.cursor, 15);
}

TEST_F(SecuPoolModelTest, ABoxHoldingABlockAndOneOfItsMembersResolvesEachSecurityOnce)
{
    auto* range = Make<CSecuPoolRangeObj>(POOL_RANGE);
    // The second value tells what the key is: 1 for a block name, 0 for a security code.
    range->m_items = {{"SH600036", 0}, {"银行", 1}, {"SH600519", 0}, {"SH600000", 0}};
    range->ResolveSecurities();
    // A security keeps the place where it first turns up. SH600036 comes first by itself, the
    // block then adds only SH600000 and SZ000001, SH600519 follows, and the last item is already
    // there.
    EXPECT_EQ(range->m_securities, (SecurityVector{securities[1], securities[0], securities[2], securities[3]}));
    range->m_items.push_back({"不存在的板块", 1});
    range->m_items.push_back({"SH999999", 0});
    // Resolving a second time over the same object must not pile up on the first result, so the
    // size stays at 4 although the first four items are resolved again.
    range->ResolveSecurities();
    EXPECT_EQ(range->m_securities.size(), 4u) << "items that no longer resolve add nothing";
}

// Each case builds one object, updates its tip and compares title and text exactly, line ends
// included.
TEST_F(SecuPoolModelTest, TipTextsOfTheKinds)
{
    struct Case {
        const char* what;
        std::function<CSecuPoolObj*()> make;
        const char* title;
        const char* text;
    };
    const Case cases[] = {
        {"empty box", [&] { return Make<CSecuPoolRangeObj>(7); }, "备选证券控件", ""},
        {"two items",
         [&] {
             auto* r = Make<CSecuPoolRangeObj>(7);
             // A block is shown by its key, a security by its name from the list, which is why
             // SH600519 appears as 贵州茅台.
             r->m_items = {{"银行", 1}, {"SH600519", 0}};
             return r;
         },
         "备选证券控件", "备选证券，共2类\r\n   银行\r\n   贵州茅台"},
        {"seven items",
         [&] {
             auto* r = Make<CSecuPoolRangeObj>(7);
             // The count gives all seven items, but only the first five are named before the
             // closing "等...". The last two blocks do not exist, which has no effect on the count.
             r->m_items = {{"银行", 1},     {"SH600519", 0}, {"SH600000", 0}, {"SH600036", 0},
                           {"SZ000001", 0}, {"板块乙", 1},   {"板块丙", 1}};
             return r;
         },
         "备选证券控件", "备选证券，共7类\r\n   银行\r\n   贵州茅台\r\n   浦发银行\r\n   招商银行\r\n   平安银行等..."},
        {"condition not configured",
         [&] {
             auto* c = Make<CSecuPoolCondObj>(8);
             // The mode is set, yet an unconfigured condition shows its plain title and no text.
             c->m_nTransferMode = 1;
             return c;
         },
         "转移条件", ""},
        {"last 20 of a sort",
         [&] {
             auto* c = Make<CSecuPoolCondObj>(8);
             c->m_bConfigured = 1;
             c->m_nTransferMode = 1;
             // In sort mode, end 1 picks the last m_nCount of the order and end 0 the first, as
             // the case with 5 below shows by leaving the default.
             c->m_nSortEnd = 1;
             c->m_nCount = 20;
             return c;
         },
         "转移选定指标排序后20名的证券", "满足自设定公式条件\r\n"},
        {"satisfying, all flags",
         [&] {
             auto* c = Make<CSecuPoolCondObj>(8);
             c->m_bConfigured = 1;
             c->m_bKeepInSource = c->m_bClearDestination = c->m_bOutputConstituents = 1;
             return c;
         },
         "转移满足指标条件的证券", "满足自设定公式条件\r\n不删源状态中证券\r\n转移前先情空目的状态\r\n输出成分股\r\n"},
        {"first 5 of a sort",
         [&] {
             auto* c = Make<CSecuPoolCondObj>(8);
             c->m_bConfigured = 1;
             c->m_nTransferMode = 1;
             c->m_nCount = 5;
             c->m_bClearDestination = 1;
             return c;
         },
         "转移选定指标排序前5名的证券", "满足自设定公式条件\r\n转移前先情空目的状态\r\n"},
        {"state kept 30 minutes",
         [&] {
             auto* s = Make<CSecuPoolStateObj>(10);
             // The keep unit picks the word after the number: 0 days, 1 hours, 2 minutes. The
             // value -1 in the next case leaves the line out.
             s->m_nKeepUnit = 2;
             s->m_nKeepTime = 30;
             return s;
         },
         "状态池", "证券进入后保持30分钟\r\n"},
        {"state with name and every flag",
         [&] {
             auto* s = Make<CSecuPoolStateObj>(10);
             s->m_strName = "强势股";
             s->m_nKeepUnit = -1;
             // The lines of the text follow a fixed order of their own: the track line comes
             // before the highlight line, whatever order the flags are set in.
             s->m_bHighlightNew = s->m_bRecordTrack = s->m_bShowOverview = s->m_bPlaySound = 1;
             s->m_bPopupAlert = s->m_bScrollBar = s->m_bPrevStateYield = s->m_bYieldAnalysis = 1;
             s->m_nYieldLimit = 300;
             return s;
         },
         "状态池",
         "强势股\r\n进入时记录历史轨迹\r\n高亮显示新加入证券\r\n显示到股票池总览\r\n发出声音\r\n弹出预警框\r\n"
         "输出到滚动信息栏\r\n基于前一状态计算收益\r\n收益分析，最多证券数300只\r\n"},
        {"state kept 2 hours",
         [&] {
             auto* s = Make<CSecuPoolStateObj>(10);
             s->m_nKeepUnit = 1;
             s->m_nKeepTime = 2;
             return s;
         },
         "状态池", "证券进入后保持2小时\r\n"},
    };
    for (const Case& c : cases) {
        CSecuPoolObj* object = c.make();
        // True says that the kind has a tip, not that there is text: the empty box and the
        // unconfigured condition pass here with an empty string.
        ASSERT_TRUE(object->UpdateTipText()) << c.what;
        EXPECT_EQ(object->m_strTipTitle, c.title) << c.what;
        EXPECT_EQ(object->m_strTipText, c.text) << c.what;
    }
    for (uint16_t kind : {1, 5, 6, 9, 11})
        EXPECT_FALSE(group.CreateObject(kind, &owner)->UpdateTipText()) << kind;
}

TEST_F(SecuPoolModelTest, ANewStateListsTheTenDefaultColumnsInOrder)
{
    auto* state = Make<CSecuPoolStateObj>(POOL_STATE);
    // The order is part of the expectation, since the columns are archived as a list in this
    // order.
    EXPECT_EQ(state->m_columns, (std::vector<uint32_t>{2, 551, 552, 553, 15, 42, 17, 18, 54, 59}));
    EXPECT_EQ(state->m_nKeepTime, 55u);
    EXPECT_EQ(state->m_nKeepUnit, 0);
    EXPECT_EQ(state->m_nYieldLimit, 4000u);
}

// The owner's answer decides whether a condition becomes configured; objects without a dialog must
// leave the owner alone.
TEST_F(SecuPoolModelTest, PropertiesGoToTheOwnerAndAConditionIsConfiguredByOk)
{
    auto* condition = Make<CSecuPoolCondObj>(POOL_COND);
    owner.answer = false;
    EXPECT_FALSE(condition->EditProperties());
    EXPECT_EQ(condition->m_bConfigured, 0u) << "a cancelled dialog configures nothing";
    owner.answer = true;
    EXPECT_TRUE(condition->EditProperties());
    EXPECT_EQ(condition->m_bConfigured, 1u);
    EXPECT_EQ(owner.edits, 2);
    // Made outside the group, so nothing has given it an owner.
    CSecuPoolObj orphan;
    orphan.SetKind(POOL_RECT);
    EXPECT_FALSE(orphan.EditProperties()) << "no owner, no dialog";
    // These two report success without asking the owner, which the unchanged count of 2 edits
    // confirms.
    EXPECT_TRUE(Make<CSecuPoolGarbageObj>(POOL_GARBAGE)->EditProperties());
    EXPECT_TRUE(Make<CSecuPoolFlowObj>(POOL_FLOW)->EditProperties());
    EXPECT_EQ(owner.edits, 2) << "the bin and the arrow have no dialog";
}

// ---- archives ------------------------------------------------------------

TEST_F(SecuPoolModelTest, PlainObjectsStoreTheirVersionWordsOnly)
{
    // Kinds 7, 8 and 10 are left out because they store fields of their own and have separate
    // tests.
    for (uint16_t kind : {1, 2, 3, 4, 5, 6, 9, 11}) {
        CSecuPoolObj* object = group.CreateObject(kind, &owner);
        // Set so that the four-byte result also proves the text is not archived.
        object->m_strText = "说明";
        const std::string path = Store(*object, "plain" + std::to_string(kind));
        EXPECT_EQ(ReaderSays(path, kind, {{"version", "1"}, {"subversion", "1"}}), "ok") << kind;
        // Two 16-bit words of value 1, low byte first. The explicit length is needed because a
        // plain C string would end at the first zero byte.
        EXPECT_EQ(Bytes(path), std::string("\x01\x00\x01\x00", 4)) << kind;
    }
}

TEST_F(SecuPoolModelTest, ABoxArchiveRoundTripsAndSkipsABlockThatIsGone)
{
    // SH600519 is then reachable twice, by its own item and through this block, which matters once
    // the block is deleted below.
    blocks->GetOrCreateBlock({0, "白酒"}, 1)->AddSecurity(securities[3], false);
    auto* range = Make<CSecuPoolRangeObj>(POOL_RANGE);
    range->m_nReloadMode = 3;
    range->m_items = {{"银行", 1}, {"SH600519", 0}, {"白酒", 1}};
    const std::string path = Store(*range, "range");
    EXPECT_EQ(ReaderSays(path, 7,
                         {{"version", "1"}, {"subversion", "1"}, {"reload", "3"}, {"items", "3"}, {"item0.block", "1"},
                          {"item0.key", "银行"}, {"item1.block", "0"}, {"item1.key", "SH600519"}, {"item2.block", "1"},
                          {"item2.key", "白酒"}}),
              "ok");
    auto* back = Make<CSecuPoolRangeObj>(POOL_RANGE);
    ASSERT_TRUE(Load(*back, path));
    EXPECT_EQ(back->m_items, range->m_items);
    EXPECT_EQ(back->m_nReloadMode, 3u);
    // Load alone fills the securities, with no call to ResolveSecurities here, and SH600519
    // appears once although two items lead to it.
    EXPECT_EQ(back->m_securities, (SecurityVector{securities[0], securities[1], securities[2], securities[3]}));
    EXPECT_EQ(Bytes(Store(*back, "range2")), Bytes(path));

    // The file still names the block, so the load has to drop that one item and go on instead of
    // refusing the archive.
    blocks->DeleteBlock("白酒");
    auto* without = Make<CSecuPoolRangeObj>(POOL_RANGE);
    ASSERT_TRUE(Load(*without, path));
    EXPECT_EQ(without->m_items, (std::vector<SPoolRangeItem>{{"银行", 1}, {"SH600519", 0}}));
    // All four remain: the bank gives the first three and the item for SH600519 gives the last
    // without the deleted block.
    EXPECT_EQ(without->m_securities, (SecurityVector{securities[0], securities[1], securities[2], securities[3]}));
}

// What follows the common fields depends on the condition: nothing when it is not configured, the
// formula for source 0, the composite for source 1.
TEST_F(SecuPoolModelTest, ConditionArchivesRoundTripByTheirSource)
{
    std::unique_ptr<CFormulaObject> own(CFormulaObject::NewOfKind(1));
    own->m_strName = "均线之上";
    // The tree takes over the released formula; the returned pointer only refers to it and serves
    // as the model for the copy below.
    CFormulaObject* inTree = tree.AddFormula(own.release(), 1, false, false);
    ASSERT_NE(inTree, nullptr);
    CFormulaObject* macd = screening_test::AddNamedMacd(tree);

    struct Case {
        const char* what;
        std::function<void(CSecuPoolCondObj&)> set;
        Fields tail;
    };
    // Each tail lists the fields after the two version words. An unconfigured condition stops at
    // configured2 but still stores its count of 7; a configured one goes on with "has", which is 0
    // when there is no formula to write.
    const Case cases[] = {
        {"not configured", [](CSecuPoolCondObj& c) { c.m_nCount = 7; },
         {{"source", "0"}, {"keep", "0"}, {"clear", "0"}, {"constituents", "0"}, {"configured", "0"}, {"mode", "0"},
          {"end", "0"}, {"n", "7"}, {"configured2", "0"}}},
        {"own formula",
         [&](CSecuPoolCondObj& c) {
             c.m_bConfigured = 1;
             c.m_bKeepInSource = 1;
             c.m_nTransferMode = 1;
             c.m_nSortEnd = 1;
             c.m_nCount = 20;
             c.m_wPeriod = 6;
             // The condition owns what it holds here, so it gets its own object made from the
             // tree's formula and not the tree's pointer.
             c.m_pFormula.reset(CFormulaObject::CreateOfKind(*inTree, 1));
         },
         {{"source", "0"}, {"keep", "1"}, {"clear", "0"}, {"constituents", "0"}, {"configured", "1"}, {"mode", "1"},
          {"end", "1"}, {"n", "20"}, {"configured2", "1"}, {"has", "1"}, {"cond.version", "1"},
          {"cond.subversion", "1"}, {"cond.kind", "1"}, {"cond.period", "6"}, {"cond.count", "0"},
          {"cond.name", "均线之上"}, {"cond.line", "0"}, {"cond.operator", "0"}, {"cond.value1", "0"},
          {"cond.value2", "0"}, {"cond.line1", "0"}, {"cond.line2", "0"}}},
        {"composite without a formula",
         [](CSecuPoolCondObj& c) {
             c.m_bConfigured = 1;
             c.m_wSource = 1;
             c.m_bOutputConstituents = 1;
         },
         {{"source", "1"}, {"keep", "0"}, {"clear", "0"}, {"constituents", "1"}, {"configured", "1"}, {"mode", "0"},
          {"end", "0"}, {"n", "10"}, {"configured2", "1"}, {"has", "0"}}},
    };
    int i = 0;
    for (const Case& c : cases) {
        auto* condition = Make<CSecuPoolCondObj>(POOL_COND);
        c.set(*condition);
        // i has moved on by the time the copy is stored below, so the first case writes cond0 and
        // back1; the different prefixes keep the files apart.
        const std::string path = Store(*condition, "cond" + std::to_string(i++));
        Fields expected = {{"version", "1"}, {"subversion", "1"}};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(ReaderSays(path, 8, expected), "ok") << c.what;
        auto* back = Make<CSecuPoolCondObj>(POOL_COND);
        ASSERT_TRUE(Load(*back, path)) << c.what;
        EXPECT_EQ(back->m_nCount, condition->m_nCount) << c.what;
        EXPECT_EQ(back->m_wPeriod, condition->m_wPeriod) << c.what;
        // Comparing the rewritten bytes also catches fields that were read wrongly but have no
        // check of their own above.
        EXPECT_EQ(Bytes(Store(*back, "back" + std::to_string(i))), Bytes(path)) << c.what;
    }

    // The composite source with a formula condition: its own archive follows.
    auto* composite = Make<CSecuPoolCondObj>(POOL_COND);
    composite->m_bConfigured = 1;
    composite->m_wSource = 1;
    composite->m_compose.Copy(screening_test::MakeMacdCrossComposite(*macd).get());
    // Holds the same composite on its own, so that its archive alone gives the bytes expected
    // inside the condition's archive.
    CSecuPoolCondObj alone;
    alone.m_compose.Copy(&composite->m_compose);
    const std::string composeOnly = dir.File("compose");
    {
        // The inner scope ends the archive and the file before Bytes reads the path again.
        CFile file;
        ASSERT_TRUE(file.Open(composeOnly, CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        alone.m_compose.Serialize(ar);
        ar.Close();
    }
    std::string hex;
    // The bytes go into the JSON as hex text. They must be unsigned: a signed byte such as 0xff
    // would widen to a negative int and print as ffffffff instead of ff.
    for (unsigned char b : Bytes(composeOnly))
        hex += Format("%02x", b);
    const std::string path = Store(*composite, "composite");
    EXPECT_EQ(ReaderSays(path, 8,
                         {{"version", "1"}, {"subversion", "1"}, {"source", "1"}, {"keep", "0"}, {"clear", "0"},
                          {"constituents", "0"}, {"configured", "1"}, {"mode", "0"}, {"end", "0"}, {"n", "10"},
                          {"configured2", "1"}, {"has", "1"}, {"compose", hex}}),
              "ok");
    auto* back = Make<CSecuPoolCondObj>(POOL_COND);
    ASSERT_TRUE(Load(*back, path));
    std::string a, b;
    EXPECT_EQ(back->m_compose.GetDescription(a, &tree), composite->m_compose.GetDescription(b, &tree));
    // The string started out empty, so this shows that the reloaded composite did describe itself.
    EXPECT_FALSE(a.empty());
}

TEST_F(SecuPoolModelTest, AStateArchiveRoundTripsWithItsSecurities)
{
    auto* state = Make<CSecuPoolStateObj>(POOL_STATE);
    state->m_bPlaySound = 1;
    state->m_bYieldAnalysis = 1;
    state->m_strName = "观察池";
    state->m_strSoundFile = "/home/user/叮咚.WAV";
    state->m_nYieldLimit = 300;
    state->m_nKeepTime = 30;
    state->m_nKeepUnit = 2;
    state->m_columns = {2, 551, 15};
    // Deliberately not in the order of the securities list, so a load that sorted them would be
    // noticed.
    state->m_securities = {securities[3], securities[0]};
    const std::string path = Store(*state, "state");
    // A string is stored behind a present mark. The empty description has the mark 0 and no value
    // row, while the name and the sound file have 1 and then their text.
    EXPECT_EQ(ReaderSays(path, 10,
                         {{"version", "1"}, {"subversion", "1"}, {"highlight", "0"}, {"track", "0"}, {"overview", "0"},
                          {"sound", "1"}, {"popup", "0"}, {"scroll", "0"}, {"prevyield", "0"}, {"yield", "1"},
                          {"name.present", "1"}, {"name", "观察池"}, {"description.present", "0"},
                          {"soundfile.present", "1"}, {"soundfile", "/home/user/叮咚.WAV"}, {"limit", "300"},
                          {"keeptime", "30"}, {"keepunit", "2"}, {"columns", "2 551 15"},
                          {"securities", "SH600519 SH600000"}}),
              "ok");
    auto* back = Make<CSecuPoolStateObj>(POOL_STATE);
    ASSERT_TRUE(Load(*back, path));
    EXPECT_EQ(back->m_strName, "观察池");
    EXPECT_EQ(back->m_strDescription, "");
    EXPECT_EQ(back->m_columns, state->m_columns);
    // The archive holds codes, and the comparison is between pointers, so the load has to find the
    // very same securities through the owner's lookup.
    EXPECT_EQ(back->m_securities, state->m_securities);
    EXPECT_EQ(Bytes(Store(*back, "state2")), Bytes(path));
}

TEST_F(SecuPoolModelTest, TheDiagramArchiveHasItsHeaderThenEachObject)
{
    group.CreateObject(POOL_RECT, &owner);
    group.CreateObject(POOL_GARBAGE, &owner);
    group.CreateObject(POOL_FLOW, &owner);
    const std::string path = Store(group, "diagram");
    // Kind 0 asks the reader for a whole diagram. The three kinds chosen store only their version
    // words, so each object adds just two rows after the header.
    EXPECT_EQ(ReaderSays(path, 0,
                         {{"version", "1"}, {"subversion", "1"}, {"h.subversion", "1"}, {"h.version", "1"},
                          {"h.kind", "526"}, {"h.state", "1"}, {"h.count", "3"}, {"object0.version", "1"},
                          {"object0.subversion", "1"}, {"object1.version", "1"}, {"object1.subversion", "1"},
                          {"object2.version", "1"}, {"object2.subversion", "1"}}),
              "ok");
    CSecuPoolGroup other;
    EXPECT_FALSE(Load(other, path)) << "the archive names no kinds: an empty diagram cannot take it";
    EXPECT_EQ(other.GetCount(), 0);
    // The group still holds the three objects that were stored, so the archive is read into them;
    // the count stays 3 and does not grow to 6.
    EXPECT_TRUE(Load(group, path));
    EXPECT_EQ(group.GetCount(), 3);
}

// Archives cut short, or claiming more items than they hold, are refused.
TEST_F(SecuPoolModelTest, DamagedArchivesAreRefused)
{
    auto* range = Make<CSecuPoolRangeObj>(POOL_RANGE);
    range->m_items = {{"银行", 1}, {"SH600519", 0}};
    auto* state = Make<CSecuPoolStateObj>(POOL_STATE);
    state->m_strName = "观察池";
    state->m_securities = {securities[0]};
    auto* condition = Make<CSecuPoolCondObj>(POOL_COND);
    // Configured so that the archive goes on past configured2, giving the cuts more fields to fall
    // into.
    condition->m_bConfigured = 1;
    struct Case {
        const char* what;
        CSecuPoolObj* object;
        size_t countOffset; // where a u32 count sits; 0 for none
    };
    // In a box archive the item count sits at byte 8, after two 2-byte version words and the
    // 4-byte reload mode. The other two objects are tested by cutting only.
    const Case cases[] = {{"range", range, 8}, {"state", state, 0}, {"condition", condition, 0}};
    int i = 0;
    for (const Case& c : cases) {
        const std::string good = Bytes(Store(*c.object, "good" + std::to_string(i)));
        // Tries each shorter length from 1 byte up to one byte less than the full archive, so a
        // cut falls inside and between fields.
        for (size_t cut = 1; cut < good.size(); ++cut) {
            const std::string path = dir.File("cut" + std::to_string(i) + "_" + std::to_string(cut));
            ASSERT_TRUE(WriteWholeFile(path, good.substr(0, cut)));
            std::unique_ptr<CSecuPoolObj> fresh(group.CreateObject(c.object->m_wKind, &owner));
            // CreateObject has put the object in the group, so it is taken out again to leave the
            // unique_ptr as its single owner; otherwise it would be deleted twice. A new object
            // for each cut keeps a partial load from affecting the next.
            group.Remove(fresh.get());
            EXPECT_FALSE(Load(*fresh, path)) << c.what << " cut at " << cut;
        }
        if (c.countOffset) {
            std::string huge = good;
            // Written low byte first this is 0x7fffffff, or 2147483647 items where the box has
            // two. Four bytes replace four, so the rest of the archive is unchanged, and the load
            // has to refuse with an archive exception.
            huge.replace(c.countOffset, 4, std::string("\xff\xff\xff\x7f", 4));
            const std::string path = dir.File("huge" + std::to_string(i));
            ASSERT_TRUE(WriteWholeFile(path, huge));
            std::unique_ptr<CSecuPoolObj> fresh(group.CreateObject(c.object->m_wKind, &owner));
            group.Remove(fresh.get());
            EXPECT_FALSE(Load(*fresh, path)) << c.what;
        }
        ++i;
    }
}

} // namespace
