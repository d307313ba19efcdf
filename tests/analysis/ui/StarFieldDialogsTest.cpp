// The star field's settings dialog (316) and list dialog (509) as windows of
// their own over a block tree of the test's: what a new definition shows,
// the switch to blocks, the statistic lists of block axes, the current-list
// box, a formula axis without formula, OK without any range, and the pick
// by OK and by a double click.

#include "analysis/StarFieldGroup.h"
#include "analysis/ui/StarFieldListDlg.h"
#include "analysis/ui/StarViewSetDlg.h"
#include "platform/core/MessageBox.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using D = CStarViewSetDlg;

// Gives each test its own block tree of three blocks in two kinds, installs it as the global block
// manager, and swaps the formula picker for a stub that counts its calls and cancels. Both swaps
// reach beyond the fixture, so TearDown puts the earlier values back. Tests adjust the definition
// or the global manager first, then call Open, then drive the controls by id.
class StarFieldDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        marketgen::AddDefaultMarkets(list);
        // The manager keeps working on the list through its address, so the list is declared
        // before it and outlives it.
        manager = std::make_unique<CSecBlockManager>(&list, dir.Path() + "/block/");
        CSecBlock* market = manager->NewBlockKind("市场板块");
        // The order matters: the default range "A股板块" comes second, so a dialog that merely took
        // the first entry would be caught.
        for (const char* name : {"上证A股", "A股板块"})
            market->AddChild(manager->GetOrCreateBlock({0, name}, 1), 1);
        manager->NewBlockKind("行业板块")->AddChild(manager->GetOrCreateBlock({0, "银行"}, 1), 1);
        previous = CSecBlockManager::GetGlobal();
        CSecBlockManager::SetGlobal(manager.get());
        ASSERT_TRUE(owner.Create("owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 600, 500), nullptr));
        // The stub captures the fixture, so it must not stay installed after the test ends.
        // Returning false stands for a cancelled choice.
        D::Picker() = [this](CCondition&, CWnd*) {
            ++pickerOpened;
            return false;
        };
    }
    void TearDown() override
    {
        // The dialog goes first, while its owner window, the picker and the test's block manager
        // are still in place.
        dialog.reset();
        D::Picker() = savedPicker;
        CSecBlockManager::SetGlobal(previous);
    }
    D& Open()
    {
        dialog = std::make_unique<D>(&owner);
        dialog->SetDefinition(&definition);
        EXPECT_TRUE(dialog->Create(D::IDD, &owner));
        return *dialog;
    }
    // Gives null for a control that is not a combo box; Text and Choose use the result unchecked,
    // so pass them combo box ids only.
    QComboBox* Combo(UINT id) const { return qobject_cast<QComboBox*>(dialog->GetDlgItemWidget(id)); }
    std::string Text(UINT id) const { return Combo(id)->currentText().toStdString(); }
    void Choose(UINT id, int index)
    {
        // Qt sends activated only when a user chooses, not on setCurrentIndex, so the signal is
        // emitted by hand to make the dialog react.
        Combo(id)->setCurrentIndex(index);
        emit Combo(id)->activated(index);
    }
    void Click(UINT id) { qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(id))->click(); }
    bool Enabled(UINT id) const { return dialog->GetDlgItemWidget(id)->isEnabled(); }
    // isHidden reports the control's own hidden state, whereas isVisible would also depend on its
    // parent windows being shown.
    bool Hidden(UINT id) const { return dialog->GetDlgItemWidget(id)->isHidden(); }

    TempDir dir;
    CSecuritiesList list;
    std::unique_ptr<CSecBlockManager> manager;
    CSecBlockManager* previous = nullptr;
    CWnd owner;
    CStarFieldObj definition;
    std::unique_ptr<D> dialog;
    int pickerOpened = 0;
    // Initialised when the fixture is constructed, before SetUp installs the stub, so it holds the
    // picker to restore.
    D::FormulaPicker savedPicker = D::Picker();
};

TEST_F(StarFieldDialogsTest, ANewDefinitionShowsSecuritiesPriceAndRise)
{
    Open();
    EXPECT_EQ(Text(D::IDC_KIND), "证券星空图");
    EXPECT_EQ(Text(D::IDC_X_AXIS), "最新价");
    EXPECT_EQ(Text(D::IDC_Y_AXIS), "涨幅");
    EXPECT_EQ(Text(D::IDC_RANGE), "A股板块") << "selected by name, not the first block";
    EXPECT_EQ(Combo(D::IDC_RANGE)->itemText(0).toStdString(), "上证A股");
    EXPECT_FALSE(Enabled(D::IDC_X_STAT));
    EXPECT_FALSE(Enabled(D::IDC_Y_STAT));
    EXPECT_FALSE(Hidden(D::IDC_CURRENT_LIST));
    EXPECT_EQ(Combo(D::IDC_X_STAT)->count(), 9);
    EXPECT_EQ(Combo(D::IDC_X_AXIS)->count(), 12);
    EXPECT_EQ(Combo(D::IDC_X_AXIS)->itemText(9).toStdString(), "自设指标");
    EXPECT_EQ(qobject_cast<QGroupBox*>(dialog->GetDlgItemWidget(D::IDC_RANGE_FRAME))->title().toStdString(), "证券范围");
    EXPECT_EQ(pickerOpened, 0) << "opening asks for no formula";
}

TEST_F(StarFieldDialogsTest, SwitchingToBlocksResetsTheAxesAndOffersEveryBlockFirst)
{
    definition.m_wXAxisKind = STAR_SEC_AMOUNT;
    Open();
    Click(D::IDC_CURRENT_LIST);
    EXPECT_FALSE(Enabled(D::IDC_RANGE)) << "the current list takes the range's place";
    Click(D::IDC_CURRENT_LIST);
    EXPECT_TRUE(Enabled(D::IDC_RANGE));
    // The third click leaves the box checked and the range disabled, so the later check that the
    // range is enabled proves the switch to blocks releases it.
    Click(D::IDC_CURRENT_LIST);

    Choose(D::IDC_KIND, 1);
    EXPECT_EQ(Combo(D::IDC_X_AXIS)->currentIndex(), 0);
    EXPECT_EQ(Combo(D::IDC_Y_AXIS)->currentIndex(), 0);
    EXPECT_EQ(Text(D::IDC_X_AXIS), "加权均价");
    EXPECT_EQ(Text(D::IDC_RANGE), "全部板块");
    // Besides "全部板块" two entries remain, which matches the two kinds made in SetUp and not their
    // three blocks.
    EXPECT_EQ(Combo(D::IDC_RANGE)->count(), 3);
    EXPECT_TRUE(Hidden(D::IDC_CURRENT_LIST));
    EXPECT_TRUE(Enabled(D::IDC_RANGE));
    EXPECT_EQ(qobject_cast<QGroupBox*>(dialog->GetDlgItemWidget(D::IDC_RANGE_FRAME))->title().toStdString(), "板块范围");

    // The statistic of a block axis only for kinds 8 to 10.
    const struct {
        // 7 and 10 test the edges of the enabled span; the closing 3 checks that the list is
        // disabled again after having been enabled.
        int kind;
        bool enabled;
    } kinds[] = {{0, false}, {7, false}, {8, true}, {9, true}, {10, true}, {3, false}};
    for (const auto& k : kinds) {
        Choose(D::IDC_X_AXIS, k.kind);
        EXPECT_EQ(Enabled(D::IDC_X_STAT), k.enabled) << k.kind;
    }
    EXPECT_EQ(pickerOpened, 1) << "kind 8, the formula, opened the picker";
}

TEST_F(StarFieldDialogsTest, AFormulaAxisWithoutFormulaIsRefused)
{
    Open();
    // The constant also serves as the row number in the axis list.
    Choose(D::IDC_X_AXIS, STAR_SEC_FORMULA);
    EXPECT_EQ(pickerOpened, 1) << "the picker opens at once";
    EXPECT_EQ(dialog->GetDlgItemText(D::IDC_X_LABEL), "") << "cancelled: no description";
    ScriptedMessageBoxes boxes;
    dialog->OnOK();
    // An assertion that stops the test, because the next line reads element 0.
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "请设置合理的条件");
    EXPECT_TRUE(dialog->IsWindow()) << "the dialog stays";

    // A picker that chooses: the label tells the formula and OK passes.
    D::Picker() = [](CCondition& c, CWnd*) {
        c.m_nKind = COND_KIND_INDICATOR;
        c.m_strName = "MA";
        return true;
    };
    // Choosing the same row again changes no index, so it is the emitted activated signal that
    // asks for the formula anew.
    Choose(D::IDC_X_AXIS, STAR_SEC_FORMULA);
    // Drops the earlier refusal, so the empty check speaks only for the second OK.
    boxes.Clear();
    dialog->OnOK();
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(definition.m_wXAxisKind, STAR_SEC_FORMULA);
    EXPECT_EQ(definition.m_xCondition.m_strName, "MA");
}

TEST_F(StarFieldDialogsTest, OkWithoutAnyRangeIsRefused)
{
    // Must precede Open so that the range list finds no blocks; TearDown still restores the
    // manager saved in SetUp.
    CSecBlockManager::SetGlobal(nullptr);
    definition.m_strName = "旧";
    Open();
    EXPECT_EQ(Combo(D::IDC_RANGE)->count(), 0);
    // Edits the title so that a refused OK which had already copied some fields would show up in
    // the name.
    dialog->SetDlgItemText(D::IDC_TITLE, "新名");
    ScriptedMessageBoxes boxes;
    dialog->OnOK();
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(definition.m_strName, "旧") << "nothing taken into the definition";
    EXPECT_EQ(definition.m_strRangeName, "A股板块");
}

TEST_F(StarFieldDialogsTest, TheListPicksByOkAndByDoubleClick)
{
    CStarFieldObj::SetFolder(dir.File("starfield"));
    CStarFieldGroup group;
    for (const char* name : {"甲", "乙"}) {
        CStarFieldObj d;
        d.m_strName = name;
        group.AddOrUpdate(d, false);
    }
    for (bool doubleClick : {false, true}) {
        // This local hides the fixture's securities list of the same name. A new dialog each turn
        // keeps the first pick from leaking into the second.
        CStarFieldListDlg list(&group, &owner);
        ASSERT_TRUE(list.Create(CStarFieldListDlg::IDD, &owner));
        auto* items = qobject_cast<QListWidget*>(list.GetDlgItemWidget(CStarFieldListDlg::IDC_LIST));
        ASSERT_EQ(items->count(), 2);
        EXPECT_EQ(items->item(0)->text().toStdString(), "甲");
        ScriptedMessageBoxes boxes;
        // With nothing selected yet, OK must refuse and leave no choice, so the first row is not
        // taken silently.
        list.OnOK();
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0], "请选择文件");
        EXPECT_EQ(list.Chosen(), nullptr);
        // The second row is used because a pick that fell back to the first would then fail.
        items->setCurrentRow(1);
        if (doubleClick)
            emit items->itemDoubleClicked(items->item(1));
        else
            list.OnOK();
        // Compares pointers: the choice is the group's own entry, not a copy, so it is usable only
        // while the group keeps that entry.
        EXPECT_EQ(list.Chosen(), group.At(1)) << (doubleClick ? "double click" : "OK");
    }
}

} // namespace
