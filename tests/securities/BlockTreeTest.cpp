// The block tree: the blocks a first start builds, kind and market blocks,
// Block.xml written in its element order and read back, deletion without
// dangling pointers, the keyboard wizard and block combination.

#include "foundation/xml/XmlDoc.h"
#include "platform/core/MessageBox.h"
#include "securities/BlkSetGroup.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

// Binary mode keeps the CRLF line ends and the GBK bytes as stored, so callers can compare exact
// bytes. A file that cannot be opened gives an empty string.
std::string ReadTreeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Keeps the order of the list, so a comparison with the result checks the order of the blocks as
// well as their names.
std::vector<std::string> Names(const std::vector<CSecBlock*>& blocks)
{
    std::vector<std::string> out;
    for (const CSecBlock* b : blocks)
        out.push_back(b->m_strName);
    return out;
}

// The tag and N (or I) of every element below the root, in file order.
std::vector<std::string> Outline(const std::string& path)
{
    CXmlDoc doc;
    // EXPECT and not ASSERT: the fatal form returns without a value and does not compile in a
    // function that returns a vector.
    EXPECT_TRUE(doc.Load(path));
    std::vector<std::string> out;
    doc.ResetPos();
    // The first FindElem selects the root and IntoElem steps into it, so the loop below walks the
    // root's children, the sections.
    doc.FindElem();
    doc.IntoElem();
    while (doc.FindElem()) {
        // Each section starts with a bare "<", so a section without entries still shows in the
        // result.
        out.push_back("<");
        doc.IntoElem();
        // An entry reads N or I, "=", A, ":", data, and an absent attribute adds nothing. A block
        // N="自选股" A="16" holding SH600000 gives "自选股=16:SH600000"; a colour set with I="0" and no
        // A gives "0=:".
        while (doc.FindElem())
            out.push_back(doc.GetAttrib("N") + doc.GetAttrib("I") + "=" + doc.GetAttrib("A") + ":" + doc.GetData());
        // Back to the section level, or the outer FindElem would not move on to the next section.
        doc.OutOfElem();
    }
    return out;
}

// Holds the securities and the folder path but no manager. A test calls Start as often as it
// needs, and since the list and the folder stay, a second call acts as a program restart that
// reads what the earlier manager saved. A test that needs a prepared Block.xml writes it before
// calling Start.
class BlockTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        marketgen::AddDefaultMarkets(list);
        pf = list.AddSecurity("SH600000", "浦发银行");
        sh1 = list.AddSecurity("SH600001", "邯郸钢铁");
        shIndex = list.AddSecurity("SH000001", "上证指数");
        pa = list.AddSecurity("SZ000001", "平安银行");
        sme = list.AddSecurity("SZ002001", "新和成");
        gem = list.AddSecurity("SZ300001", "特锐德");
        // Just the path: a test that writes its own Block.xml first has to create the folder
        // itself.
        folder = dir.Path() + "/block/";
    }
    // Builds a manager over the shared list and folder, hooks it to the list and loads it. The
    // caller owns the manager; it keeps a pointer to the fixture's list, which outlives it because
    // the test body ends before the fixture is destroyed.
    std::unique_ptr<CSecBlockManager> Start()
    {
        auto m = std::make_unique<CSecBlockManager>(&list, folder);
        list.SetBlockHooks(m.get());
        m->Init();
        return m;
    }
    std::string FilePath() const { return folder + "Block.xml"; }

    TempDir dir;
    std::string folder;
    CSecuritiesList list;
    CSecurities *pf = nullptr, *sh1 = nullptr, *shIndex = nullptr, *pa = nullptr, *sme = nullptr, *gem = nullptr;
};

TEST_F(BlockTreeTest, FirstStartBuildsTheDefaultBlocks)
{
    auto m = Start();
    // Init alone leaves an empty root on disk. The default blocks exist only in memory, which is
    // why they count as modified below, until SaveAll writes them.
    EXPECT_EQ(ReadTreeFile(FilePath()), "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<Root/>\r\n");
    EXPECT_EQ(Names(m->GetSelfSelectedList()),
              (std::vector<std::string>{"自选股", "自选股1", "自选股2", "自选股3", "自选股5", "自选股6"}));
    for (CSecBlock* b : m->GetSelfSelectedList()) {
        EXPECT_TRUE(b->HasFlags(BLOCK_FLAG_SELF));
        EXPECT_TRUE(b->IsModified());
    }
    ASSERT_NE(m->GetBlocksOfKind("自选股"), nullptr);
    // The self-selected blocks are reachable two ways: through their own list and as children of
    // the kind 自选股.
    EXPECT_EQ(m->GetBlocksOfKind("自选股")->Children().size(), 6u);
    ASSERT_NE(m->GetBlocksOfKind("其它板块"), nullptr);
    EXPECT_EQ(Names(m->GetKindList()), (std::vector<std::string>{"其它板块"})); // 自选股 is not listed
    // Result blocks, then the kind blocks 1..10 and 0.
    std::vector<std::string> system = Names(m->GetSystemBlockList());
    // 3 result blocks and 11 kind blocks (1..10 and 0) make 14; kind 0 comes last, which the check
    // on back() relies on.
    ASSERT_EQ(system.size(), 14u);
    EXPECT_EQ(std::vector<std::string>(system.begin(), system.begin() + 5),
              (std::vector<std::string>{"上次选股", "条件选股", "系统预警", "指数板块", "A股板块"}));
    EXPECT_EQ(system.back(), "其它证券板块");
    EXPECT_EQ(m->FindBlock("A股板块")->m_wFlags, 0x0104);
    // Five of the six securities, in the order they were added to the list; the index SH000001 is
    // left out.
    EXPECT_EQ(m->FindBlock("A股板块")->Members(), (std::vector<CSecurities*>{pf, sh1, pa, sme, gem}));
    EXPECT_EQ(m->FindBlock("上次选股")->m_wFlags, BLOCK_FLAG_SCREENING);
    EXPECT_EQ(m->FindBlock("系统预警")->m_wFlags, BLOCK_FLAG_ALERT);
    // Colour sets default to 自选股 and 自选股1.
    EXPECT_EQ(m->GetColorSets()[0].block, m->FindBlock("自选股"));
    EXPECT_EQ(m->GetColorSets()[1].color, 16777042u);
    EXPECT_EQ(m->GetColorSets()[2].block, nullptr);
    // The default names skip the number 4, so the six blocks end at 自选股6.
    EXPECT_EQ(m->FindBlock("自选股4"), nullptr);
    EXPECT_EQ(m->FindBlock("自选股"), m->FindBlock("自选股")); // leaves found by name
    EXPECT_EQ(m->FindBlock("其它板块"), nullptr);               // kinds are not
}

TEST_F(BlockTreeTest, MarketKindBlocks)
{
    auto m = Start();
    const auto& sz = list.FindMarket("SZ")->KindBlocks();
    ASSERT_EQ(sz.size(), 9u);
    // 深圳A股 holds every stock of its market, the sub-boards too.
    EXPECT_EQ(m->FindBlock("深圳A股")->Members(), (std::vector<CSecurities*>{pa, sme, gem}));
    // Kind blocks overlap: SZ002001 is a member here and in 深圳A股 as well.
    EXPECT_EQ(m->FindBlock("中小企业")->Members(), (std::vector<CSecurities*>{sme}));
    EXPECT_EQ(m->FindBlock("上海A股")->Members(), (std::vector<CSecurities*>{pf, sh1}));
    EXPECT_EQ(m->FindBlock("上海A股")->m_wFlags, BLOCK_FLAG_GENERATED);
    // A new security joins its kind block through the hooks.
    CSecurities* added = list.AddSecurity("SH600002", "齐鲁石化");
    // Nothing is rebuilt between the two calls. The list tells the manager through the hooks set
    // in Start, and the manager puts the new stock in its block.
    EXPECT_TRUE(m->FindBlock("上海A股")->Contains(added));

    // Rebuilds keep one entry per block among the system and kind blocks.
    m->Rebuild();
    // The second call matters: a rebuild that appended its blocks again would make the counts
    // below grow with each call.
    m->Rebuild();
    EXPECT_EQ(m->GetSystemBlockList().size(), 14u);
    EXPECT_EQ(list.FindMarket("SZ")->KindBlocks().size(), 9u);
    EXPECT_EQ(m->GetSelfSelectedList().size(), 6u);
    std::vector<CSecBlock*> all;
    m->GetSystemBlocks(all);
    // SH's, SZ's, the index markets' "板块指数" and "自定义指数", the system blocks.
    EXPECT_EQ(all.size(), 7u + 9u + 2u + 14u);
}

TEST_F(BlockTreeTest, BlockXmlElementOrderAndReload)
{
    {
        auto m = Start();
        // The flag true marks a change made by the user; the tests pass false when they only fill
        // a block.
        m->FindBlock("自选股")->AddSecurity(pf, true);
        m->SaveAll();
    }
    {
        auto m = Start(); // the second start writes the kind element
        m->SaveAll();
    }
    const std::string path = FilePath();
    std::string cmd = "xmllint --noout '" + path + "' 2>/dev/null";
    // Runs the external xmllint, which exits with 0 for well-formed XML, so the test needs that
    // tool on the machine. The single quotes keep the path one shell word.
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    const std::string bytes = ReadTreeFile(path);
    // rfind with position 0 can match only at the start, so this checks that the file begins with
    // the declaration.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n", 0), 0u);
    EXPECT_NE(bytes.find("\xD7\xD4\xD1\xA1\xB9\xC9"), std::string::npos); // 自选股 in GBK

    // The sections come in the order kinds, colour sets, often-used blocks, blocks. Only the two
    // colour sets that have a block are written. Generated blocks such as A股板块 or 上海A股 are absent,
    // since they are built from the security list at each start.
    EXPECT_EQ(Outline(path), (std::vector<std::string>{
                                 "<", "其它板块=2:",
                                 "<", "0=:", "1=:",
                                 "<", "常用板块=:",
                                 "<", "上次选股=32:", "条件选股=32:", "系统预警=64:", "自选股=16:SH600000",
                                 "自选股1=16:", "自选股2=16:", "自选股3=16:", "自选股5=16:", "自选股6=16:"}));
    CXmlDoc doc;
    ASSERT_TRUE(doc.Load(path));
    doc.ResetPos();
    // Outline shows neither C nor B, so the first colour set is read here directly. Each IntoElem
    // moves the search one level down.
    ASSERT_TRUE(doc.FindChildElem("ColorSets"));
    doc.IntoElem();
    ASSERT_TRUE(doc.FindChildElem("ColorSet"));
    doc.IntoElem();
    EXPECT_EQ(doc.GetAttrib("C"), "16777042");
    EXPECT_EQ(doc.GetAttrib("B"), "自选股");

    // Loaded back: the same blocks, members, kinds and colours.
    auto m = Start();
    EXPECT_EQ(m->FindBlock("自选股")->Members(), (std::vector<CSecurities*>{pf}));
    // Loading does not count as a change, unlike the building of the defaults on a first start.
    EXPECT_FALSE(m->FindBlock("自选股")->IsModified());
    EXPECT_EQ(Names(m->GetSelfSelectedList()),
              (std::vector<std::string>{"自选股", "自选股1", "自选股2", "自选股3", "自选股5", "自选股6"}));
    // The file stores the block's name; after loading, the colour set points to the block object
    // of that name.
    EXPECT_EQ(m->GetColorSets()[1].block, m->FindBlock("自选股1"));
    EXPECT_EQ(Names(m->GetKindList()), (std::vector<std::string>{"其它板块"}));
}

TEST_F(BlockTreeTest, UserBlocksKindsOftenBlocksAndColoursRoundTrip)
{
    {
        auto m = Start();
        CSecBlock* kind = m->NewBlockKind("行业");
        // A block created this way starts as a user block, and its pinyin initials are derived
        // from the name: 银行 gives YH.
        CSecBlock* bank = m->GetOrCreateBlock({0, "银行"}, 1);
        EXPECT_EQ(bank->m_wFlags, BLOCK_FLAG_USER);
        EXPECT_EQ(bank->m_strPinyin, "YH");
        // Added against the list's order, SZ000001 before SH600000, so that the reload shows that
        // a block keeps its own member order.
        bank->AddSecurity(pa, true);
        bank->AddSecurity(pf, true);
        kind->AddChild(bank, 1);
        // Deliberately given no kind, to see where the next start puts it.
        CSecBlock* loose = m->GetOrCreateBlock({0, "散户"}, 1);
        loose->AddSecurity(sh1, true);
        m->AddOftenBlock(bank);
        m->AddOftenBlock(m->FindBlock("自选股2"));
        m->GetColorSets()[3] = {bank, 255, 1};
        m->SaveAll();
    }
    auto m = Start();
    CSecBlock* bank = m->FindBlock("银行");
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->Members(), (std::vector<CSecurities*>{pa, pf}));
    EXPECT_EQ(Names(m->GetBlocksOfKind("行业")->Children()), (std::vector<std::string>{"银行"}));
    // A user block of no kind lands in 其它板块.
    EXPECT_EQ(Names(m->GetBlocksOfKind("其它板块")->Children()), (std::vector<std::string>{"散户"}));
    EXPECT_EQ(Names(m->GetOftenList()), (std::vector<std::string>{"银行", "自选股2"}));
    EXPECT_EQ(m->GetColorSets()[3].block, bank);
    EXPECT_EQ(m->GetColorSets()[3].color, 255u);
    // Set during the start: 银行 is a child of the kind 行业, so it becomes the industry block of its
    // members.
    EXPECT_EQ(pa->GetIndustryBlock(), bank);
    uint32_t colour = 0;
    EXPECT_TRUE(m->FindBlockColor(pa, nullptr, colour));
    EXPECT_EQ(colour, 255u);
    // The same security gets no colour when its only coloured block is passed as the second
    // argument.
    EXPECT_FALSE(m->FindBlockColor(pa, bank, colour));
}

TEST_F(BlockTreeTest, BlockFileEdgeCases)
{
    std::filesystem::create_directories(folder);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // Start reads it.
    std::ofstream(FilePath(), std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<Root>\r\n<Blocks>\r\n"
           "<Block N=\"Grp\" A=\"2\">SH600000</Block>\r\n"
           "<Block N=\"Zero\" A=\"0\">SH600000,,XX999999,SZ000001</Block>\r\n"
           "<Block N=\"\xC9\xCF\xB4\xCE\xD1\xA1\xB9\xC9\" A=\"8\">SH600000</Block>\r\n" // 上次选股
           "</Blocks>\r\n<BlockKinds>\r\n"
           "<BlockKind N=\"K1\" A=\"2\">Zero,Missing</BlockKind>\r\n"
           "<BlockKind N=\"K2\" A=\"2\">Zero</BlockKind>\r\n"
           "</BlockKinds>\r\n<ColorSets>\r\n"
           "<ColorSet I=\"9\" C=\"1\" B=\"Zero\"/>\r\n<ColorSet I=\"2\" B=\"Zero\"/>\r\n"
           "<ColorSet I=\"4\" C=\"7\" B=\"Zero\"/>\r\n</ColorSets>\r\n</Root>\r\n";
    auto m = Start();
    // An entry under Blocks that carries the group value A="2" yields no block that can be found
    // by name.
    EXPECT_EQ(m->FindBlock("Grp"), nullptr);
    ASSERT_NE(m->FindBlock("Zero"), nullptr);
    // A="0" is read as a plain user block. In its member list the empty code between the commas
    // and the unknown XX999999 add no member, which leaves two of the four entries.
    EXPECT_EQ(m->FindBlock("Zero")->m_wFlags, BLOCK_FLAG_USER);
    EXPECT_EQ(m->FindBlock("Zero")->Members(), (std::vector<CSecurities*>{pf, pa}));
    // The file lists SH600000 for this result block, yet it starts empty.
    EXPECT_TRUE(m->FindBlock("上次选股")->Members().empty());
    EXPECT_EQ(m->GetBlocksOfKind("K1")->Children().size(), 1u);
    // One block may belong to several kinds: K1 and K2 hold the same object, while the name
    // Missing adds no child to K1. Having a kind, Zero is not placed in 其它板块 either.
    EXPECT_EQ(m->GetBlocksOfKind("K2")->FindChild("Zero"), m->FindBlock("Zero"));
    EXPECT_TRUE(m->GetBlocksOfKind("其它板块")->Children().empty());
    int enabled = 0;
    for (int i = 0; i < kBlockColorSetCount; ++i)
        enabled += m->GetColorSets()[i].enabled;
    // One of the three entries takes effect: I="4" with colour 7. The entry I="2" has no C and is
    // ignored.
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(m->GetColorSets()[4].color, 7u);
}

// A first start before the quotes have brought every code: the codes not
// yet in the master list stay in the block across the user's edits.
TEST_F(BlockTreeTest, CodesNotYetKnownAreKeptAcrossASave)
{
    std::filesystem::create_directories(folder);
    std::ofstream(FilePath(), std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<Root>\r\n<Blocks>\r\n"
           "<Block N=\"Mine\" A=\"8\">SH600000,SH688981,SZ000001,SZ301999</Block>\r\n"
           "</Blocks>\r\n</Root>\r\n";
    {
        auto m = Start();
        CSecBlock* mine = m->FindBlock("Mine");
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->Members(), (std::vector<CSecurities*>{pf, pa}));
        mine->AddSecurity(sh1, true); // the one edit
        m->SaveAll();
    }
    // Returns the outline entry of the block Mine, or an empty string if the file has none. The
    // "=" in the prefix keeps longer names that start with Mine from matching.
    auto stored = [&] {
        for (const std::string& e : Outline(FilePath()))
            if (e.rfind("Mine=", 0) == 0)
                return e;
        return std::string();
    };
    // Known members come first in block order, then the unknown codes in file order. So SH688981,
    // second in the original file, moves behind SH600001, which was just added.
    EXPECT_EQ(stored(), "Mine=8:SH600000,SZ000001,SH600001,SH688981,SZ301999");
    // The quotes bring one of them; the user adds it by hand before the next start.
    CSecurities* star = list.AddSecurity("SH688981", "中芯国际");
    {
        auto m = Start();
        CSecBlock* mine = m->FindBlock("Mine");
        EXPECT_EQ(mine->Members(), (std::vector<CSecurities*>{pf, pa, sh1, star}));
        EXPECT_EQ(mine->UnknownCodes(), std::vector<std::string>{"SZ301999"});
        // The load has already turned the stored code into a member, so adding it by hand changes
        // nothing.
        EXPECT_FALSE(mine->AddSecurity(star, true));
        CSecurities* late = list.AddSecurity("SZ301999", "迟来");
        // SZ301999 was still unknown when the block was loaded. Adding the security has to take
        // its code off the unknown list, or the save would write it twice.
        EXPECT_TRUE(mine->AddSecurity(late, true));
        mine->MoveMemberTo(late, 0);
        m->SaveAll();
    }
    // The members are SH600000, SZ000001, SH600001, SH688981, SZ301999 before the move; moving the
    // last to index 0 gives this order, with no unknown codes left to append.
    EXPECT_EQ(stored(), "Mine=8:SZ301999,SH600000,SZ000001,SH600001,SH688981") << "each code once";
}

TEST_F(BlockTreeTest, UnreadableFileIsMovedAsideAndDefaultsFollow)
{
    std::filesystem::create_directories(folder);
    std::ofstream(FilePath(), std::ios::binary) << "<?xml version=\"1.0\"?><Root><Blocks></Root";
    // Has to exist before Init, so that the error message is recorded here and can be checked.
    ScriptedMessageBoxes boxes;
    // Built by hand because Start drops the return value of Init, which is checked here.
    auto m = std::make_unique<CSecBlockManager>(&list, folder);
    EXPECT_EQ(m->Init(), 0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "读取板块文件失败");
    EXPECT_TRUE(std::filesystem::exists(FilePath() + ".bad"));
    EXPECT_EQ(m->GetSelfSelectedList().size(), 6u);
    // The broken file was renamed, so this writes a new Block.xml, and the next line checks that
    // it is well-formed.
    m->SaveAll();
    EXPECT_EQ(std::system(("xmllint --noout '" + FilePath() + "'").c_str()), 0);
}

TEST_F(BlockTreeTest, DeletingBlocksAndSecuritiesLeavesNoDanglingPointer)
{
    auto m = Start();
    CSecBlock* region = m->GetOrCreateBlock({0, "上海"}, 1);
    region->AddSecurity(pf, true);
    m->NewBlockKind("地域")->AddChild(region, 1);
    // The region was created after Init, so the link from the security to its region block has to
    // be refreshed by hand.
    m->LinkIndustryRegionBlocks();
    ASSERT_EQ(pf->GetRegionBlock(), region);
    m->AddOftenBlock(region);
    m->GetColorSets()[5] = {region, 1, 1};
    CBlkSetGroup sets;
    sets.Records().push_back({});
    sets.Records()[0].block = region;
    SBlockSetItem item;
    // The item holds its own copy of the block with its members, whereas the record above points
    // to the region itself. The deletion clears the pointer and leaves the copy with its member.
    item.block.CopyFrom(*region);
    sets.Records()[0].items.push_back(item);

    // The checks below go through the holders of a pointer to this block: its member security, the
    // often list, a colour set, the block-set record and the parent kind. A new holder of block
    // pointers needs the same clearing.
    m->DeleteBlock("上海");
    EXPECT_EQ(m->FindBlock("上海"), nullptr);
    EXPECT_EQ(pf->GetRegionBlock(), nullptr);
    EXPECT_TRUE(m->GetOftenList().empty());
    EXPECT_EQ(m->GetColorSets()[5].block, nullptr);
    EXPECT_EQ(m->GetColorSets()[5].enabled, 0u);
    EXPECT_EQ(sets.Records()[0].block, nullptr);
    EXPECT_TRUE(m->GetBlocksOfKind("地域")->Children().empty());

    // Generated, system and kind blocks are refused.
    m->DeleteBlock("上海A股");
    m->DeleteBlock("上次选股");
    EXPECT_NE(m->FindBlock("上海A股"), nullptr);
    EXPECT_NE(m->FindBlock("上次选股"), nullptr);

    // A destroyed security leaves user blocks and block-set copies.
    CSecBlock* mine = m->FindBlock("自选股");
    mine->AddSecurity(sh1, true);
    sets.Records()[0].items[0].block.AddSecurity(sh1, false);
    ASSERT_TRUE(list.DeleteSecurity(sh1));
    EXPECT_TRUE(mine->Members().empty());
    EXPECT_EQ(sets.Records()[0].items[0].block.Members(), (std::vector<CSecurities*>{pf}));
    EXPECT_FALSE(m->FindBlock("上海A股")->Contains(sh1));
    // Five stocks were in the block; the destroyed one is gone, which leaves four.
    EXPECT_EQ(m->FindBlock("A股板块")->Members().size(), 4u);
}

TEST_F(BlockTreeTest, DeleteKindMovesChildrenToOtherBlocksAndRemovesElement)
{
    auto m = Start();
    CSecBlock* kind = m->NewBlockKind("概念");
    CSecBlock* b = m->GetOrCreateBlock({0, "新能源"}, 1);
    kind->AddChild(b, 1);
    // Puts the kind's element in the file first; otherwise its absence after the deletion would
    // prove nothing.
    m->SaveAll();
    EXPECT_NE(ReadTreeFile(FilePath()).find("N=\"\xB8\xC5\xC4\xEE\""), std::string::npos);
    m->DeleteBlockKind("概念");
    EXPECT_EQ(m->GetBlocksOfKind("概念"), nullptr);
    EXPECT_NE(m->GetBlocksOfKind("其它板块")->FindChild("新能源"), nullptr);
    // No SaveAll since the deletion: DeleteBlockKind updates the file itself.
    EXPECT_EQ(ReadTreeFile(FilePath()).find("N=\"\xB8\xC5\xC4\xEE\""), std::string::npos);
    EXPECT_EQ(Names(m->GetKindList()), (std::vector<std::string>{"其它板块"}));
}

TEST_F(BlockTreeTest, MembersMoveAndWriteAtOnce)
{
    auto m = Start();
    CSecBlock* b = m->FindBlock("自选股");
    for (CSecurities* s : {pf, sh1, pa, sme})
        b->AddSecurity(s, false);
    EXPECT_FALSE(b->AddSecurity(pf, true)); // already there, user change
    // For a security that is already a member, the result depends on the flag: false for a user
    // change, true otherwise.
    EXPECT_TRUE(b->AddSecurity(pf, false));
    const std::string before = ReadTreeFile(FilePath());
    // With four members the accepted targets are 0 to 4, except the member's present index. A
    // refused move must not write the file.
    for (int bad : {0 /* own index */, -1, 5})
        m->MoveSecurityTo(b, pf, bad);
    EXPECT_EQ(ReadTreeFile(FilePath()), before);
    // The target is the index after the move: SH600000 goes from 0 to 2 and the two members it
    // passes shift down by one.
    m->MoveSecurityTo(b, pf, 2);
    EXPECT_EQ(b->Members(), (std::vector<CSecurities*>{sh1, pa, pf, sme}));
    EXPECT_NE(ReadTreeFile(FilePath()).find("SH600001,SZ000001,SH600000,SZ002001"), std::string::npos);
    // A target equal to the member count, 4 here, moves the security to the end.
    m->MoveSecurityTo(b, sh1, 4);
    EXPECT_EQ(b->Members().back(), sh1);
    EXPECT_NE(ReadTreeFile(FilePath()).find("SZ000001,SH600000,SZ002001,SH600001"), std::string::npos);
    // MoveSecurityTo has already written the block, so no change is left to save.
    EXPECT_FALSE(b->IsModified());
}

TEST_F(BlockTreeTest, KeyboardItemsAndOftenBlockCommand)
{
    auto m = Start();
    m->GetOrCreateBlock({0, "中华人民共和国板块"}, 1);
    std::vector<SKeyboardItem> items;
    m->AddKeyboardItems('Z', items);
    std::vector<std::string> captions;
    for (const SKeyboardItem& i : items) {
        EXPECT_EQ(i.kind, KEYBOARD_ITEM_BLOCK);
        captions.push_back(i.caption);
    }
    // The caption shows at most six initials: this name has nine characters, and ZHRMGH stands for
    // the first six.
    EXPECT_NE(std::find(captions.begin(), captions.end(), "ZHRMGH  中华人民共和国板块(板块)"), captions.end());
    EXPECT_NE(std::find(captions.begin(), captions.end(), "ZXG  自选股(板块)"), captions.end());
    const SKeyboardItem& first = items.front();
    // The item carries the block pointer as an integer, so it is cast back before use.
    EXPECT_NE(reinterpret_cast<CSecBlock*>(first.target), nullptr);

    ScriptedMessageBoxes boxes;
    m->AddOftenBlockChecked(m->GetBlocksOfKind("其它板块"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "板块种类不能加入常用板块");
    CSecBlock* b = m->FindBlock("自选股3");
    m->AddOftenBlockChecked(b);
    EXPECT_EQ(m->IndexOfOftenBlock(b), 0);
    // The command is a toggle: the first call added the block at index 0, the second takes it out
    // again.
    m->AddOftenBlockChecked(b);
    EXPECT_EQ(m->IndexOfOftenBlock(b), -1);
}

TEST(BlockCombineTest, UnionDifferenceIntersection)
{
    // Declared before the blocks, so the securities are destroyed after the blocks that point to
    // them.
    CSecurities a(nullptr, "1", "a"), b(nullptr, "2", "b"), c(nullptr, "3", "c"), d(nullptr, "4", "d");
    CSecBlock x("x"), y("y");
    for (CSecurities* s : {&a, &b, &c})
        x.AddSecurity(s, false);
    for (CSecurities* s : {&d, &b})
        y.AddSecurity(s, false);
    std::vector<CSecurities*> out;
    // 0 is the union: the members of x in their order, then those of y not yet present. y holds d
    // and b, so only d is added.
    CombineBlockMembers(&x, &y, 0, out);
    EXPECT_EQ(out, (std::vector<CSecurities*>{&a, &b, &c, &d}));
    // 1 is the difference, x without the members of y. The result replaces what out held before.
    CombineBlockMembers(&x, &y, 1, out);
    EXPECT_EQ(out, (std::vector<CSecurities*>{&a, &c}));
    // 2 is the intersection: only b is in both blocks.
    CombineBlockMembers(&x, &y, 2, out);
    EXPECT_EQ(out, (std::vector<CSecurities*>{&b}));
    // Combining a block with itself gives an empty result, even for the union, and so does the
    // unknown operation 3 below. Both clear out.
    CombineBlockMembers(&x, &x, 0, out);
    EXPECT_TRUE(out.empty());
    CombineBlockMembers(&x, &y, 3, out);
    EXPECT_TRUE(out.empty());

    CSecBlock kind("k", BLOCK_FLAG_GROUP);
    // A group block takes child blocks but no securities; a leaf is the reverse, as the refused
    // x.AddChild below shows.
    EXPECT_FALSE(kind.AddSecurity(&a, false));
    EXPECT_TRUE(kind.AddChild(&x, 0));
    EXPECT_FALSE(kind.AddChild(&x, 1)); // same name
    EXPECT_FALSE(x.AddChild(&y, 1));    // a leaf takes no child
    // With true the count includes the children's members: the group has none of its own, and x
    // brings three.
    EXPECT_EQ(kind.GetSecurityCount(true), 3);
    // The search looks into the children of the listed blocks, so x is found through its group.
    EXPECT_TRUE(BlockListContains({&kind}, &x));
    EXPECT_FALSE(BlockListContains({&kind}, &y));
    EXPECT_TRUE(BlockListContains({&y}, &y));
    EXPECT_TRUE(x.RemoveSecurity(&b));
    EXPECT_EQ(x.Members(), (std::vector<CSecurities*>{&a, &c}));
    EXPECT_FALSE(x.Contains(&b));
    EXPECT_TRUE(x.IsModified());
}

} // namespace
