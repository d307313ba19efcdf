// The extended-data managers in the program's main frame: "扩展数据管理"
// (23011) lists the 19 per-security items, its "修改" opens the properties
// dialog on an empty row, which defines MACD there and calculates it over
// the market's securities; "删除" empties the row again. "横向统计管理"
// (23012) adds a statistic item the same way. Every dialog is pictured for
// a person to look at.

#include "tests/analysis/frame/DataManagersInFrame.h"

#include <gtest/gtest.h>

namespace {

using ExtDataManInFrameTest = dataman_test::DataManagersInFrame;

// Drives the two data managers from their frame commands, with every modal step scripted
// beforehand. The actions run nested: the manager's action clicks a button, the properties dialog
// opens inside that click and is served by the second action, and only then does the first
// continue. What the dialogs show is therefore copied into locals and checked after the command
// has returned. Answers to message boxes are queued just before the click that raises them.
TEST_F(ExtDataManInFrameTest, TheManagerDefinesCalculatesAndClearsAPerSecurityItem)
{
    int rows = 0, emptyRows = 0;
    std::string caption, defineCaption, defaultName, nameAfter, titleAfter, nameCleared, titleCleared;
    bool newHidden = false;
    uint32_t latestAfter = 0;
    WhenDialogsOpen({
        [&](QWidget* modal) {
            auto* manager = DialogOf<CExtDataManDlg>(modal);
            ASSERT_NE(manager, nullptr);
            caption = modal->windowTitle().toStdString();
            rows = manager->List()->topLevelItemCount();
            for (int r = 0; r < rows; ++r)
                emptyRows += Cell(manager, r, 0) == "(空)" && Cell(manager, r, 1) == "未设置";
            newHidden = !manager->GetDlgItemWidget(CExtDataManDlg::IDC_NEW)->isVisibleTo(modal);
            // Rows count from 0, so this is the third item, which is why the properties dialog
            // proposes the name 数据3.
            manager->List()->topLevelItem(2)->setSelected(true);
            boxes.Answer(IDYES); // 是否立刻计算数据?
            Click(manager, CExtDataManDlg::IDC_EDIT);
            // The click has returned, so the definition has been accepted and the question about
            // calculating answered; the row already shows the new state.
            nameAfter = Cell(manager, 2, 0);
            latestAfter = group->GetItem(2)->m_dwLatest;
            titleAfter = Cell(manager, 2, 1);
            guitest::PumpFor(50);
            guitest::SaveTestImage(guitest::RenderWidget(modal), "ext_data_manager");
            boxes.Answer(IDYES); // 确定删除所选项吗
            Click(manager, CExtDataManDlg::IDC_DELETE);
            nameCleared = Cell(manager, 2, 0);
            titleCleared = Cell(manager, 2, 1);
            Click(manager, IDCANCEL);
        },
        [&](QWidget* modal) {
            // Read before DefineMacd overwrites the proposed name.
            if (auto* define = DialogOf<CExtDataDefineDlg>(modal))
                defaultName = define->GetDlgItemText(CExtDataDefineDlg::IDC_NAME);
            DefineMacd(modal, "MACD差", "ext_data_define", defineCaption);
        },
    });
    ASSERT_TRUE(frame->RouteCommand(23011));
    EXPECT_EQ(caption, "扩展数据管理");
    EXPECT_EQ(rows, 19);
    EXPECT_EQ(emptyRows, 19);
    EXPECT_TRUE(newHidden);
    EXPECT_EQ(defineCaption, "扩展数据属性");
    EXPECT_EQ(defaultName, "数据3");
    EXPECT_EQ(nameAfter, "MACD差");
    // Only the start of the title is compared: rfind from position 0 gives 0 exactly when the text
    // begins with MACD.
    EXPECT_EQ(titleAfter.rfind("MACD", 0), 0u) << titleAfter;
    EXPECT_GT(latestAfter, 0u) << "calculated over the securities with bars";
    EXPECT_EQ(nameCleared, "(空)");
    EXPECT_EQ(titleCleared, "未设置");
    const std::vector<std::string> expected{"是否立刻计算数据?", "确定删除所选项吗"};
    // The exact list also proves that no further box appeared and that the questions came in this
    // order.
    EXPECT_EQ(boxes.Texts(), expected);
    EXPECT_TRUE(FileExists(group->FilePath())) << "saved on close";
}

TEST_F(ExtDataManInFrameTest, TheStatisticManagerAddsAnItemAndItsValuesAreCalculated)
{
    std::string caption, defineCaption, nameAfter;
    int rowsBefore = -1, rowsAfter = -1;
    bool syncHidden = false;
    WhenDialogsOpen({
        [&](QWidget* modal) {
            auto* manager = DialogOf<CExtDataManDlg>(modal);
            ASSERT_NE(manager, nullptr);
            caption = modal->windowTitle().toStdString();
            rowsBefore = manager->List()->topLevelItemCount();
            // isVisibleTo asks about the control relative to the dialog, so a control counts as
            // hidden here only if it was hidden itself.
            syncHidden = !manager->GetDlgItemWidget(CExtDataManDlg::IDC_SYNC)->isVisibleTo(modal);
            boxes.Answer(IDYES); // 是否立刻计算数据?
            Click(manager, CExtDataManDlg::IDC_NEW);
            rowsAfter = manager->List()->topLevelItemCount();
            // Cell uses the row's item without a check, so the row must exist first.
            if (rowsAfter > 0)
                nameAfter = Cell(manager, 0, 0);
            guitest::PumpFor(50);
            guitest::SaveTestImage(guitest::RenderWidget(modal), "ext_stat_manager");
            Click(manager, IDCANCEL);
        },
        [&](QWidget* modal) { DefineMacd(modal, "MACD统计", "ext_stat_define", defineCaption); },
    });
    ASSERT_TRUE(frame->RouteCommand(23012));
    EXPECT_EQ(caption, "横向统计管理");
    EXPECT_TRUE(syncHidden);
    EXPECT_EQ(defineCaption, "横向统计数据属性");
    EXPECT_EQ(rowsBefore, 0);
    EXPECT_EQ(rowsAfter, 1);
    EXPECT_EQ(nameAfter, "MACD统计");
    ASSERT_EQ(group->GetStatCount(), 1);
    CExtDefineData* item = group->GetStatItem(0);
    // Statistic items are numbered on after the per-security ones: with 19 of those, at 0 to 18,
    // the first statistic has index 19, although it is number 0 among the statistics.
    EXPECT_EQ(item->m_nIndex, group->GetPerSecurityCount()) << "its position in the whole catalogue";
    const std::vector<SExtValue>* series = group->GetStatSeries(0);
    ASSERT_NE(series, nullptr) << "calculated and stored";
    EXPECT_FALSE(series->empty());
}

} // namespace
