// Which items a formula tree lists for each tree and list mode, over a
// small fixed formula set.

#include "formula/FormulaClass.h"
#include "formulatools/FormulaTreeBuild.h"
#include "tests/formulatools/FormulaFixture.h"

#include <gtest/gtest.h>

namespace {

// Takes the direct children only and keeps their order, so comparing the result checks the order
// of the items as well as their presence.
std::vector<std::string> Texts(const SFormulaTreeNode& node)
{
    std::vector<std::string> out;
    for (const SFormulaTreeNode& c : node.children)
        out.push_back(c.text);
    return out;
}

// Gives the first direct child with this text, or nullptr. The pointer leads into the node's own
// children, so the node must outlive it.
const SFormulaTreeNode* Child(const SFormulaTreeNode& node, const std::string& text)
{
    for (const SFormulaTreeNode& c : node.children)
        if (c.text == text)
            return &c;
    return nullptr;
}

TEST(FormulaTreeModesTest, EachTreeModeChangesTheMaskAndTheChangesAccumulate)
{
    struct Case {
        std::vector<uint16_t> modes;
        uint32_t mask;
    } cases[] = {
        {{0}, 0x2F},  {{3}, 0x2F},  {{1}, 0x3F},       {{2}, 0xFF},  {{4}, 0x4F},  {{5}, 0x01},
        {{6}, 0x07},  {{7}, 0x26},  {{9}, 0x0F},       {{13}, 0x0B}, {{14}, 0x03}, {{10}, 0x01},
        {{4, 1}, 0x5F}, // patterns and finance, no composite conditions
        {{1, 4}, 0x5F}, {{5, 2}, 0xD1},
    };
    for (const Case& c : cases) {
        // Modes are applied one after another to the mask the previous one left. Mode 5 alone
        // gives 0x01, and mode 2 after it gives 0xD1, not the 0xFF that mode 2 gives from the
        // default: it adds 0xD0 and does not bring back what mode 5 took away.
        uint32_t mask = kDefaultFormulaKindMask;
        for (uint16_t m : c.modes)
            mask = ApplyTreeModeToMask(mask, m);
        // front() needs at least one mode in each case.
        EXPECT_EQ(mask, c.mask) << "modes starting with " << c.modes.front();
    }
}

TEST(FormulaTreeBuildTest, TreeModeTwoListsEverySectionInOrder)
{
    auto tree = fmltest::MakeFormulaSet();
    SFormulaTreeFill fill;
    // Gives 0xFF, as the mask test shows: eight bits set, and eight sections below.
    fill.mask = ApplyTreeModeToMask(kDefaultFormulaKindMask, 2);
    const SFormulaTreeNode top = BuildFormulaTreeNodes(*tree, fill);
    EXPECT_EQ(top.text, "指标系统");
    EXPECT_EQ(top.kind, FTI_TOP);
    EXPECT_EQ(Texts(top), (std::vector<std::string>{"技术指标", "条件选股", "交易系统", "五彩K线", "模式匹配", "组合条件",
                                                      "基本面条件", "动态行情"}));
    // Paired by position with the titles above, so a section added or moved needs the same change
    // in both lists. The first four share one kind; the others each have their own.
    const FormulaTreeItemKind kinds[] = {FTI_CLASS, FTI_CLASS, FTI_CLASS, FTI_CLASS, FTI_PATTERN_SECTION,
                                         FTI_COMPOSITE_SECTION, FTI_FINANCE, FTI_REALTIME};
    for (size_t i = 0; i < top.children.size(); ++i)
        EXPECT_EQ(top.children[i].kind, kinds[i]) << top.children[i].text;
}

TEST(FormulaTreeBuildTest, TreeModeFourThenOneListsPatternsAndFinanceButNoCompositeConditions)
{
    auto tree = fmltest::MakeFormulaSet();
    SFormulaTreeFill fill;
    // Mode 4 gives 0x4F and mode 1 adds 0x10, which makes 0x5F. Against the 0xFF of mode 2 the
    // bits 0x20 and 0x80 are missing, and so are two of its sections, 组合条件 and 动态行情.
    fill.mask = ApplyTreeModeToMask(ApplyTreeModeToMask(kDefaultFormulaKindMask, 4), 1);
    const SFormulaTreeNode top = BuildFormulaTreeNodes(*tree, fill);
    EXPECT_EQ(Texts(top),
              (std::vector<std::string>{"技术指标", "条件选股", "交易系统", "五彩K线", "模式匹配", "基本面条件"}));
}

TEST(FormulaTreeBuildTest, ListModesArrangeTheFormulas)
{
    struct Case {
        const char* name;
        uint16_t listMode;
        std::vector<std::string> indicatorChildren; // of "技术指标"
        // Left empty for the modes that put the formulas directly under the class; the loop then
        // expects formula items instead of groups.
        std::vector<std::string> firstGroupFormulas;
    } cases[] = {
        // Groups sorted by their GBK bytes (pinyin: liang < qi < qu), formulas inside sorted.
        {"by group", FLM_BY_GROUP, {"量能", "其它", "趋势"}, {"VOL VOL说明"}},
        {"all", FLM_ALL, {"KDJ KDJ说明", "MA MA说明", "MACD MACD说明", "VOL VOL说明"}, {}},
        {"user", FLM_USER, {"KDJ KDJ说明", "MA MA说明", "VOL VOL说明"}, {}},
        {"common", FLM_COMMON, {"MA MA说明", "MACD MACD说明", "VOL VOL说明"}, {}},
        // A time of a day or less is no time.
        {"by date", FLM_BY_DATE, {"2024-05-01", "2024-05-02", "历史"}, {"MACD MACD说明"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tree = fmltest::MakeFormulaSet();
        SFormulaTreeFill fill;
        // Only the list mode is set; the mask keeps its default, which includes the indicator
        // section looked up below.
        fill.listMode = c.listMode;
        const SFormulaTreeNode top = BuildFormulaTreeNodes(*tree, fill);
        const SFormulaTreeNode* indicators = Child(top, "技术指标");
        // Stops here if the section is missing, since the next line dereferences it.
        ASSERT_TRUE(indicators);
        EXPECT_EQ(Texts(*indicators), c.indicatorChildren);
        if (!c.firstGroupFormulas.empty()) {
            EXPECT_EQ(indicators->children.front().kind, FTI_GROUP);
            EXPECT_EQ(Texts(indicators->children.front()), c.firstGroupFormulas);
        } else {
            for (const SFormulaTreeNode& f : indicators->children)
                EXPECT_EQ(f.kind, FTI_FORMULA) << f.text;
        }
    }
}

TEST(FormulaTreeBuildTest, GroupingLearnsTheGroupsAndOtherModesKeepThem)
{
    auto tree = fmltest::MakeFormulaSet();
    CFormulaClass* indicators = tree->GetClass(0);
    // A group that no formula of the set has. It must be gone after the build, which shows that
    // grouping replaces the list instead of adding to it.
    indicators->m_arrGroups = {"旧组"};
    SFormulaTreeFill fill;
    // Called for its effect on the class; the nodes are not needed. The default fill lists by
    // group.
    BuildFormulaTreeNodes(*tree, fill);
    // Not the order of the tree, which sorts the same groups as 量能, 其它, 趋势.
    EXPECT_EQ(indicators->m_arrGroups, (std::vector<std::string>{"趋势", "量能", "其它"}));
    // The dates of list mode 4 are no groups; list mode 1 leaves the list alone.
    for (uint16_t mode : {FLM_BY_DATE, FLM_ALL}) {
        fill.listMode = mode;
        // The same tree as before, so a build that cleared or refilled the list would show here.
        BuildFormulaTreeNodes(*tree, fill);
        EXPECT_EQ(indicators->m_arrGroups, (std::vector<std::string>{"趋势", "量能", "其它"})) << mode;
    }
}

TEST(FormulaTreeBuildTest, FormulaItemsShowTheirCommonListsAndImports)
{
    auto tree = fmltest::MakeFormulaSet();
    CFormulaObject* macd = tree->FindFormula("MACD", 0);
    CFormulaObject* ma = tree->FindFormula("MA", 0);
    CFormulaObject* vol = tree->FindFormula("VOL", 0);
    CFormulaObject* kdj = tree->FindFormula("KDJ", 0);
    // The caller's colour for a formula with no colour of its own. It differs from the other
    // expected colours, so KDJ getting it proves the fallback.
    const COLORREF leaf = RGB(48, 48, 48);
    struct Case {
        CFormulaObject* formula;
        COLORREF colour;
        bool bold;
    } cases[] = {{macd, RGB(0, 0, 255), true}, {ma, RGB(0, 128, 128), true}, {vol, RGB(128, 128, 0), false},
                 {kdj, leaf, false}};
    for (const Case& c : cases) {
        const SFormulaItemLook look = FormulaItemLook(*c.formula, leaf);
        EXPECT_EQ(look.colour, c.colour) << c.formula->m_strName;
        EXPECT_EQ(look.bold, c.bold) << c.formula->m_strName;
    }
    // KDJ was plain and not bold a moment ago, so the new colour, weight and suffix all come from
    // these three fields. They are set together, and the checks below cover their joint result.
    kdj->m_bNewlyImported = 1;
    kdj->m_bLocked = 1;
    kdj->m_strLockWord = "A1B2";
    const SFormulaItemLook imported = FormulaItemLook(*kdj, leaf);
    EXPECT_EQ(imported.colour, RGB(239, 185, 21));
    EXPECT_TRUE(imported.bold);
    EXPECT_EQ(imported.text, "KDJ KDJ说明(加密)");
}

} // namespace
