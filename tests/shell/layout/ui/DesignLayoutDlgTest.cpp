// The designer "设计版面" over a page, through the design view interface: its
// caption, the buttons that fit the selected cell, the rows ticked for a
// container's sheets, the question before the main chart gives its cell
// away, and leaving with a changed page.

#include "shell/layout/ui/DesignLayoutDlg.h"

#include "platform/core/MessageBox.h"
#include "shell/layout/LayoutDesignView.h"
#include "shell/layout/WindowKinds.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A page that notes what the designer asks of it.
class CFakeDesignView : public ILayoutDesignView {
public:
    std::string DesignSchemeName() const override { return "默认方案"; }
    std::string DesignPageName() const override { return "技术分析"; }
    bool IsDesignPageModified() const override { return modified; }
    bool IsDesignPageNew() const override { return isNew; }
    bool DesignPageHasCells() const override { return true; }
    void SelectDefaultCell() override {}
    uint16_t SelectedCellKind() const override { return selected; }
    std::vector<uint16_t> SelectedCellSheetKinds() const override { return sheets; }
    void AddCellsBeside(unsigned cmd, const std::vector<uint16_t>& kinds) override { added.push_back({cmd, kinds}); }
    void SetSelectedSheetKind(uint16_t kind, bool present) override { sheetChanges.push_back({kind, present}); }
    bool ReplaceMainChartWith(uint16_t kind) override
    {
        replacedWith = kind;
        return true;
    }
    bool SaveDesignedPage() override
    {
        // Counts the attempt even when saveWorks makes it fail, so a failed save still shows as
        // one save.
        ++saves;
        return saveWorks;
    }
    void SaveDesignedPageAs() override {}
    void RevertDesignedPage() override { ++reverts; }
    void EndDesign() override { ended = true; }

    bool modified = false, isNew = false, saveWorks = true, ended = false;
    // A fresh designer has the main chart selected; the container tests change this and then call
    // RefreshSelection.
    uint16_t selected = WK_KLINE_CHART;
    std::vector<uint16_t> sheets;
    std::vector<std::pair<unsigned, std::vector<uint16_t>>> added;
    std::vector<std::pair<uint16_t, bool>> sheetChanges;
    // Zero means ReplaceMainChartWith was not called, which is how a refused replacement is
    // recognised.
    uint16_t replacedWith = 0;
    int saves = 0, reverts = 0;
};

struct Designer {
    // The members are already built when this body runs, so the window itself is created here,
    // after the application exists: Qt widgets need a QApplication first.
    Designer()
    {
        guitest::EnsureQApplication();
        dlg.Create(FALSE);
    }
    QPushButton* Button(UINT id) { return qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(id)); }
    QTreeWidgetItem* Row(uint16_t kind) { return dlg.Kinds()->topLevelItem(CDesignLayoutDlg::RowOfKind(kind)); }
    // The view stands before the dialog because the dialog is given its address; members are
    // destroyed in reverse, so the view outlives the dialog.
    CFakeDesignView view;
    CDesignLayoutDlg dlg{nullptr, &view};
};

TEST(DesignLayoutDlg, CaptionAndButtonsFollowThePageAndTheCell)
{
    Designer d;
    EXPECT_EQ(d.dlg.GetWindowText(), "设计版面 (默认方案/技术分析)");
    EXPECT_FALSE(d.Button(CDesignLayoutDlg::IDC_REVERT)->isEnabled());
    EXPECT_EQ(d.Button(CDesignLayoutDlg::IDC_ADD_RIGHT)->text(), "添加到右侧");
    EXPECT_FALSE(d.Button(CDesignLayoutDlg::IDC_ADD)->isEnabled());
    d.view.modified = true;
    // The fake sends no notice when its flags change, so the caption and the revert button catch
    // up through this call.
    d.dlg.UpdateCaption(true);
    EXPECT_EQ(d.dlg.GetWindowText(), "设计版面 (默认方案/技术分析) *");
    EXPECT_TRUE(d.Button(CDesignLayoutDlg::IDC_REVERT)->isEnabled());
    // A page being made has no saved state to go back to.
    d.view.isNew = true;
    d.dlg.UpdateCaption(true);
    EXPECT_FALSE(d.Button(CDesignLayoutDlg::IDC_REVERT)->isEnabled());
    // Another cell is split rather than added to; a container's sheets are ticked.
    d.view.selected = WK_SHEET_CONTAINER;
    d.view.sheets = {7, 8};
    d.dlg.RefreshSelection();
    EXPECT_EQ(d.Button(CDesignLayoutDlg::IDC_ADD_RIGHT)->text(), "左右切分");
    EXPECT_EQ(d.Button(CDesignLayoutDlg::IDC_ADD_BELOW)->text(), "上下切分");
    EXPECT_EQ(d.dlg.CheckedKinds(), (std::vector<uint16_t>{7, 8}));
    guitest::SaveTestImage(guitest::RenderWindow(&d.dlg), "designlayout-container");
}

TEST(DesignLayoutDlg, AddingBesideNeedsAChosenRow)
{
    Designer d;
    ScriptedMessageBoxes boxes;
    // No row is current yet, so the click ends in the message and nothing reaches the view.
    d.Button(CDesignLayoutDlg::IDC_ADD_RIGHT)->click();
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"请将需要操作的单元设为焦点"}));
    EXPECT_TRUE(d.view.added.empty());
    d.dlg.Kinds()->setCurrentItem(d.Row(7));
    d.Button(CDesignLayoutDlg::IDC_ADD_BELOW)->click();
    ASSERT_EQ(d.view.added.size(), 1u);
    // The view learns the side from the command number alone, so the number noted for the button
    // below is part of what the dialog must keep.
    EXPECT_EQ(d.view.added[0].first, 23073u);
    EXPECT_EQ(d.view.added[0].second, (std::vector<uint16_t>{7}));
}

TEST(DesignLayoutDlg, TheMainChartGivesItsCellAwayOnlyWhenTheUserSaysSo)
{
    Designer d;
    {
        // The scope ends this script of answers before the next one starts, so the refusal and the
        // consent each have their own recorder.
        ScriptedMessageBoxes boxes({IDNO});
        d.Row(7)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"此操作将删除主图窗口,是否继续"}));
        EXPECT_EQ(d.view.replacedWith, 0);
        // The tick has to be taken back after a refusal. Qt reports no change when an item is set
        // to the state it already has, so a row left ticked would make the second attempt below
        // raise no question.
        EXPECT_EQ(d.Row(7)->checkState(0), Qt::Unchecked);
    }
    ScriptedMessageBoxes boxes({IDYES});
    d.Row(7)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(d.view.replacedWith, 7);
}

TEST(DesignLayoutDlg, TicksOnAContainerChangeItsSheets)
{
    Designer d;
    d.view.selected = WK_SHEET_CONTAINER;
    d.view.sheets = {7};
    d.dlg.RefreshSelection();
    d.Row(8)->setCheckState(0, Qt::Checked);
    d.Row(7)->setCheckState(0, Qt::Unchecked);
    // The changes arrive in the order of the clicks, one call for each: 8 added, then 7 removed.
    EXPECT_EQ(d.view.sheetChanges, (std::vector<std::pair<uint16_t, bool>>{{8, true}, {7, false}}));
    // The ticks show the view's sheets again, not the clicks.
    EXPECT_EQ(d.dlg.CheckedKinds(), (std::vector<uint16_t>{7}));
}

TEST(DesignLayoutDlg, LeavingWithAChangedPage)
{
    // Each row gives the answer and whether saving works, then the saves, the reverts and whether
    // the designer ends.
    struct {
        int answer;
        bool saveWorks;
        int saves, reverts;
        bool ended;
    } const cases[] = {
        {IDYES, true, 1, 0, true},
        {IDYES, false, 1, 0, false}, // the save failed: the edits and the designer stay
        {IDNO, true, 0, 1, true},
        {IDCANCEL, true, 0, 0, false}, // closed without an answer: nothing changes
    };
    for (const auto& c : cases) {
        // Folds the case into one number for the failure message: with IDYES as 6, a working save
        // gives 61 and a failing one 60.
        SCOPED_TRACE(c.answer * 10 + c.saveWorks);
        // A new designer for each case starts the counters at zero and ended at false.
        Designer d;
        d.view.modified = true;
        d.view.saveWorks = c.saveWorks;
        ScriptedMessageBoxes boxes({c.answer});
        d.dlg.OnCancel();
        EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"页面已经改变，是否保存"}));
        EXPECT_EQ(d.view.saves, c.saves);
        EXPECT_EQ(d.view.reverts, c.reverts);
        EXPECT_EQ(d.view.ended, c.ended);
    }
}

} // namespace
