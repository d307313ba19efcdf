// The block-analysis window as a user opens it: 系统 > 新建窗口 >
// 报表分析窗口, or Ctrl+B while the quote list has the keyboard. With the
// user's block kinds it shows a row per block with its figures; the caption
// row's right-click menu ("点右键设置") refreshes it; without blocks it shows
// an empty list and no progress bar.

#include "tests/app/inuse/ProgramInUse.h"

#include "analysis/ui/ReportAnalRegion.h"
#include "platform/gui/Menu.h"
#include "securities/RealData.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "shell/mainframe/ScriptedChoices.h"

#include <QPushButton>
#include <QTreeWidget>

namespace {

class BlockAnalysisShown : public ProgramInUse {
protected:
    void TearDown() override
    {
        SetMenuTrackHandler(nullptr);
        // The program deletes the securities as it ends: their quotes go back first.
        for (CSecurities* s : m_members)
            s->BindRealData(nullptr);
        ProgramInUse::TearDown();
    }
    // Block kinds as a user's block file holds them, over securities with quotes.
    void AddUsersBlocks()
    {
        m_members = marketgen::PopulateSecurities(*m_app->Globals().securities, 36, 60);
        m_records.resize(m_members.size());
        for (size_t i = 0; i < m_members.size(); ++i) {
            CSecurities* s = m_members[i];
            s->BindRealData(&m_records[i]);
            s->SetRealFieldAt(REAL_LAST, 5.0f + float(i % 17));
            s->SetRealFieldAt(REAL_CHANGEPCT, float(i % 9) - 4.0f);
            s->Capital()[1] = 3000.0f + float(i);
            s->Capital()[2] = 1500.0f + float(i);
        }
        CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
        ASSERT_NE(blocks, nullptr);
        const char* const kinds[] = {"行业板块", "概念板块"};
        const char* const names[2][4] = {{"银行", "证券", "保险", "地产"}, {"人工智能", "半导体", "新能源", "数字货币"}};
        size_t next = 0;
        for (int k = 0; k < 2; ++k) {
            CSecBlock* kind = blocks->NewBlockKind(kinds[k]);
            ASSERT_NE(kind, nullptr);
            for (const char* name : names[k]) {
                CSecBlock* block = blocks->GetOrCreateBlock({0, name}, 1);
                ASSERT_NE(block, nullptr);
                kind->AddChild(block, 0);
                for (int m = 0; m < 7; ++m)
                    block->AddSecurity(m_members[(next++ * 5) % m_members.size()], false);
            }
        }
    }
    CLogicChildWindow* Window() const { return Live()->FindFirstOfKind(CWK_BLOCK_ANALYSIS); }
    CReportAnalRegion* Region() const
    {
        CLogicChildWindow* window = Window();
        if (!window)
            return nullptr;
        for (CBaseChartRegion* region : window->GetRegions())
            if (auto* sector = dynamic_cast<CReportAnalRegion*>(region))
                return sector;
        return nullptr;
    }
    bool RunEnded() const
    {
        CReportAnalRegion* r = Region();
        return r && r->Started() && !r->IsRunning() && r->Page().rowCount > 0;
    }
    // 系统 > 新建窗口, the row 报表分析窗口, 确定.
    void NewReportWindow()
    {
        guitest::WhenDialogOpens([](QWidget* dialog) {
            auto* kinds = dialog->findChild<QTreeWidget*>();
            ASSERT_NE(kinds, nullptr);
            ASSERT_EQ(kinds->topLevelItem(2)->text(0).toStdString(), "报表分析窗口");
            kinds->setCurrentItem(kinds->topLevelItem(2));
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->text() == QString::fromUtf8("确定"))
                    b->click();
        });
        std::string missing;
        ASSERT_TRUE(ChooseFromMenuBar(m_frame->GetWidget(), "系统>新建窗口", missing)) << missing;
        ASSERT_TRUE(guitest::WaitUntil([this] { return Region() != nullptr; }, 5000));
    }
    // The texts of the menu tracked while act runs (none: empty), answered with `choice`.
    std::vector<std::string> MenuShownBy(const std::function<void()>& act, const std::string& choice = {})
    {
        std::vector<std::string> texts;
        bool shown = false;
        SetMenuTrackHandler([&](const CMenu& menu, CPoint) -> UINT {
            shown = true;
            UINT answer = 0;
            for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
                texts.push_back(menu.GetMenuString(UINT(i), MF_BYPOSITION));
                if (texts.back() == choice)
                    answer = menu.GetMenuItemID(i);
            }
            return answer;
        });
        act();
        guitest::PumpFor(50);
        SetMenuTrackHandler(nullptr);
        if (!shown)
            texts.clear();
        return texts;
    }
    void RightClick(QWidget* view, CPoint at)
    {
        const QPoint p(at.x, at.y);
        guitest::SendMouse(view, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
        guitest::SendMouse(view, QEvent::MouseButtonRelease, p, Qt::RightButton);
    }

    std::vector<CSecurities*> m_members;
    std::vector<SRealData> m_records; // outlive the program's securities: bound to them
};

TEST_F(BlockAnalysisShown, TheNewWindowMenuShowsARowPerBlockWithItsFigures)
{
    AddUsersBlocks();
    NewReportWindow();
    ASSERT_TRUE(guitest::WaitUntil([this] { return RunEnded(); }, 10000));
    CReportAnalRegion* region = Region();
    EXPECT_EQ(region->Page().rowCount, 8u);
    ASSERT_EQ(region->Page().columns.size(), 12u) << "name, count, eight figures, leader, ratio";
    EXPECT_EQ(region->Page().columns[0].caption, "板块名称");
    ASSERT_FALSE(region->Page().cells.empty());
    const auto& first = region->Page().cells[0];
    ASSERT_EQ(first.size(), 12u);
    EXPECT_EQ(first[1].text, "7");
    EXPECT_NE(first[3].text, "-") << "平均涨幅 of the block's members";
    EXPECT_NE(first[10].text, "-") << "a leading security";
    EXPECT_FALSE(region->ProgressBar().IsWindowVisible()) << "the run is over";
    guitest::PumpFor(100);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "inuse-block-analysis-rows");
}

TEST_F(BlockAnalysisShown, CtrlBOnTheQuoteListOpensItAndTheCaptionMenuRefreshesIt)
{
    AddUsersBlocks();
    CQVReportGridCtrl* grid = ListGridWithFocusRow();
    ASSERT_NE(grid, nullptr);
    grid->SetFocus();
    ASSERT_TRUE(guitest::WaitUntil([grid] { return QApplication::focusWidget() == grid->GetWidget(); }));
    Press(Qt::Key_B, Qt::ControlModifier, QString(QChar(2)));
    ASSERT_TRUE(guitest::WaitUntil([this] { return Window() && m_frame->GetActiveChildWindow() == Window(); }));
    ASSERT_TRUE(guitest::WaitUntil([this] { return RunEnded(); }, 10000));
    CReportAnalRegion* region = Region();
    QWidget* view = ViewWidgetOf(Window());
    ASSERT_NE(view, nullptr);

    // The right button in the caption row gives the settings; below it, nothing.
    const CRect caption = region->CaptionRect();
    const CPoint inCaption(caption.left + caption.Width() / 3, caption.CenterPoint().y);
    EXPECT_EQ(MenuShownBy([&] { RightClick(view, inCaption); }),
              (std::vector<std::string>{"刷新(&S)", "自动刷新(&R)"}));
    EXPECT_EQ(MenuShownBy([&] { RightClick(view, CPoint(inCaption.x, caption.bottom + 60)); }),
              std::vector<std::string>{});
    // "刷新" computes the blocks again; the page follows the new figures.
    m_members[0]->SetRealFieldAt(REAL_CHANGEPCT, 9.5f);
    MenuShownBy([&] { RightClick(view, inCaption); }, "刷新(&S)");
    EXPECT_TRUE(region->Started());
    ASSERT_TRUE(guitest::WaitUntil([this] { return RunEnded(); }, 10000));
    // The settings icon left of the group glyph opens the same menu.
    const CRect& settings = region->CaptionRect();
    const CPoint icon(settings.right - 27, settings.CenterPoint().y);
    EXPECT_EQ(MenuShownBy([&] {
                  guitest::SendMouse(view, QEvent::MouseButtonPress, QPoint(icon.x, icon.y), Qt::LeftButton,
                                     Qt::LeftButton);
                  guitest::SendMouse(view, QEvent::MouseButtonRelease, QPoint(icon.x, icon.y), Qt::LeftButton);
              }).size(),
              2u);
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "inuse-block-analysis-ctrl-b");
}

TEST_F(BlockAnalysisShown, WithoutBlocksTheListIsEmptyAndNoProgressBarShows)
{
    NewReportWindow();
    guitest::PumpFor(300);
    CReportAnalRegion* region = Region();
    EXPECT_TRUE(region->Blocks().empty());
    EXPECT_FALSE(region->IsRunning());
    EXPECT_FALSE(region->ProgressBar().IsWindowVisible()) << "no run was started";
}

} // namespace

namespace {

class BlockAnalysisKeys : public ProgramInUse {};

// Ctrl+B while a day chart has the keyboard opens the window as well.
TEST_F(BlockAnalysisKeys, CtrlBOnAChartOpensTheBlockAnalysisWindow)
{
    ASSERT_TRUE(OpenChart());
    QWidget* view = ViewWidgetOf(ChartWindow());
    ASSERT_TRUE(guitest::WaitUntil([view] { return QApplication::focusWidget() == view; }));
    Press(Qt::Key_B, Qt::ControlModifier, QString(QChar(2))); // the control character X gives the key
    EXPECT_TRUE(guitest::WaitUntil([this] {
        CLogicChildWindow* window = Live()->FindFirstOfKind(CWK_BLOCK_ANALYSIS);
        return window && m_frame->GetActiveChildWindow() == window;
    }));
}

} // namespace
