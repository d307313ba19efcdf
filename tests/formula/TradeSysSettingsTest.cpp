// The trading systems' entry prices, colours and stop rules kept beside the
// formula files: written when one changes, given back to the systems of the
// next start's tree by name (a back-test then takes them), dropped for a
// system that is gone, and a damaged file told once and set aside.

#include "formula/FormulaKinds.h"
#include "formula/FormulaTree.h"
#include "formula/TradeSysSettings.h"
#include "foundation/util/HisData.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/core/GdiTypes.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

CTradeSysFormula* AddSystem(CFormulaTree& tree, const std::string& name)
{
    auto* sys = dynamic_cast<CTradeSysFormula*>(CFormulaObject::NewOfKind(FML_KIND_TRADESYS));
    sys->m_strName = name;
    return dynamic_cast<CTradeSysFormula*>(tree.AddFormula(sys, FML_KIND_TRADESYS, false, false));
}

// A long entry on bar 0; with its close (kind 4) as the entry price only bar
// 2 loses more than 5%, with the next bar's mid price (kind 5, the default)
// bar 1 already does.
std::vector<SHisData> EntryBars()
{
    std::vector<SHisData> bars(3);
    bars[0].open = bars[0].high = bars[0].low = bars[0].close = 10.0f;
    bars[1].open = bars[1].high = bars[1].low = 12.0f; // a mid price of (9.6 + 12 + 12) / 3
    bars[1].close = 9.6f;
    bars[2].open = bars[2].high = bars[2].low = bars[2].close = 9.4f;
    return bars;
}

class TradeSysSettingsTest : public ::testing::Test {
protected:
    std::unique_ptr<CTradeSysSettingsGroup> Group()
    {
        auto group = std::make_unique<CTradeSysSettingsGroup>();
        group->SetRootFolder(dir.Path());
        return group;
    }
    TempDir dir;
};

TEST_F(TradeSysSettingsTest, WhatWasSetComesBackAtTheNextStartAndTheBackTestTakesIt)
{
    {
        CFormulaTree tree;
        CTradeSysFormula* sys = AddSystem(tree, "均线系统");
        ASSERT_NE(sys, nullptr);
        auto group = Group();
        sys->m_priceKinds = {4, 6, 7, 8};
        sys->m_colours = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9), RGB(10, 11, 12)};
        sys->m_stopRules.m_bMaxLoss = 1;
        sys->m_stopRules.m_fMaxLossRatio = 0.05f;
        ASSERT_EQ(group->Take(*sys), 1);
        EXPECT_TRUE(std::filesystem::is_regular_file(group->FilePath()));
        EXPECT_FALSE(group->IsModified());
    }
    CFormulaTree tree;
    CTradeSysFormula* sys = AddSystem(tree, "均线系统");
    CTradeSysFormula* other = AddSystem(tree, "其它系统");
    auto group = Group();
    ASSERT_EQ(group->Load(), 1);
    group->GiveTo(tree);
    EXPECT_EQ(sys->m_priceKinds, (std::array<int32_t, 4>{4, 6, 7, 8}));
    EXPECT_EQ(sys->m_colours[3], RGB(10, 11, 12));
    EXPECT_EQ(sys->m_stopRules.m_bMaxLoss, 1u);
    EXPECT_FLOAT_EQ(sys->m_stopRules.m_fMaxLossRatio, 0.05f);
    EXPECT_EQ(other->m_priceKinds, (std::array<int32_t, 4>{5, 5, 5, 5})) << "another system keeps its defaults";

    std::vector<SHisData> bars = EntryBars();
    std::vector<SHisData*> pointers;
    for (SHisData& b : bars)
        pointers.push_back(&b);
    float words[3] = {float(TRADE_ENTER_LONG), 0, 0};
    sys->ApplyStopRules(words, pointers, 0, 2);
    EXPECT_EQ(words[1], 0.0f) << "entered at bar 0's close, not the next bar's mid price";
    EXPECT_EQ(words[2], float(TRADE_LONG_MAX_LOSS));
}

TEST_F(TradeSysSettingsTest, ARenamedSystemTakesItsSettingsAlongAndAGoneOneIsDropped)
{
    CFormulaTree tree;
    CTradeSysFormula* sys = AddSystem(tree, "旧名");
    auto group = Group();
    sys->m_priceKinds[0] = 3;
    ASSERT_EQ(group->Take(*sys), 1);
    sys->m_strName = "新名";
    ASSERT_EQ(group->Take(*sys, "旧名"), 1);
    ASSERT_EQ(group->GetCount(), 1);
    EXPECT_NE(group->Find("新名"), nullptr);
    // Unchanged: nothing to write.
    EXPECT_EQ(group->Take(*sys, "新名"), 1);
    EXPECT_FALSE(group->IsModified());

    CFormulaTree without;
    AddSystem(without, "别的");
    auto again = Group();
    ASSERT_EQ(again->Load(), 1);
    again->GiveTo(without);
    EXPECT_EQ(again->GetCount(), 0);
    EXPECT_TRUE(again->IsModified()) << "the next write leaves it out";
}

TEST_F(TradeSysSettingsTest, ADamagedFileIsToldOnceAndSetAside)
{
    CFormulaTree tree;
    CTradeSysFormula* sys = AddSystem(tree, "均线系统");
    sys->m_priceKinds[0] = 2;
    std::string good;
    {
        auto group = Group();
        ASSERT_EQ(group->Take(*sys), 1);
        ASSERT_TRUE(ReadWholeFile(group->FilePath(), good));
    }
    const std::string path = Group()->FilePath();
    for (const SDamage& d : kDamages) {
        SCOPED_TRACE(d.what);
        ASSERT_TRUE(MakeDamage(path, d.kind, good, 12));
        std::filesystem::remove_all(path + ".bad");
        ScriptedMessageBoxes told;
        auto group = Group();
        EXPECT_EQ(group->Load(), 0);
        EXPECT_EQ(group->GetCount(), 0);
        EXPECT_EQ(told.Texts().size(), 1u);
        EXPECT_TRUE(IsSetAside(path, d.kind, good, 12));
    }
}

} // namespace
