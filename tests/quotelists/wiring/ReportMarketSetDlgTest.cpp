// "动态显示牌市场设置" over the program's own markets and blocks: items are
// built from the candidates, used ones leave the list, removing a member keeps
// its item, OK without an item asks for one, and OK hands the next quote list
// the tabs (or "全部市场").

#include "tests/quotelists/wiring/QuoteListFrameFixture.h"

#include "quotelists/ui/ReportMarketSetDlg.h"
#include "securities/SecBlockManager.h"
#include "shell/document/MoraineDoc.h"

#include <QListWidget>
#include <QTabBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class ReportMarketSetDlgTest : public QuoteListFrameTest {
protected:
    SQuoteListPages& Pages() { return app->Globals().document->m_listPages; }
    std::unique_ptr<CReportMarketSetDlg> Open()
    {
        auto dlg = std::make_unique<CReportMarketSetDlg>(*app->Globals().securities, *app->Globals().blocks,
                                                         session->Frame());
        dlg->m_pResult = &Pages();
        EXPECT_TRUE(dlg->Create(CReportMarketSetDlg::IDD, session->Frame()));
        return dlg;
    }
    static void Choose(CReportMarketSetDlg& dlg, int tab, int row)
    {
        dlg.Tabs()->setCurrentIndex(tab);
        dlg.CandidateList()->setCurrentRow(row);
    }
};

TEST_F(ReportMarketSetDlgTest, ItemsBuiltFromTheCandidatesBecomeTheNextListsTabs)
{
    auto dlg = Open();
    ASSERT_EQ(dlg->Tabs()->count(), 4);
    EXPECT_EQ(dlg->Tabs()->tabText(0).toStdString(), "市场及板块");
    const int markets = dlg->CandidateList()->count();
    ASSERT_GE(markets, 2);
    const std::string first = dlg->CandidateList()->item(0)->text().toStdString();

    // OK without an item: asked for one, nothing stored.
    dlg->OnOK();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请选择板块"});
    EXPECT_EQ(Pages().m_dwListMode, 1u);

    Choose(*dlg, 0, 0);
    dlg->OnAdd();
    EXPECT_EQ(dlg->CandidateList()->count(), markets - 1); // the used market leaves the list
    EXPECT_NE(dlg->CandidateList()->item(0)->text().toStdString(), first);
    Choose(*dlg, 1, 0);
    dlg->OnAddTo(); // a kind block of a market, added to the selected item
    ASSERT_EQ(dlg->Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(dlg->Tree()->topLevelItem(0)->childCount(), 1);
    Choose(*dlg, 3, 2);
    dlg->OnAdd();
    ASSERT_EQ(dlg->Tree()->topLevelItemCount(), 2);
    guitest::SaveTestImage(guitest::RenderWindow(dlg.get()), "report_market_set_dlg");

    // Removing the added member keeps its item.
    dlg->Tree()->setCurrentItem(dlg->Tree()->topLevelItem(0)->child(0));
    dlg->OnRemove();
    ASSERT_EQ(dlg->Tree()->topLevelItemCount(), 2);
    EXPECT_EQ(dlg->Tree()->topLevelItem(0)->childCount(), 0);

    const std::vector<SecBlockPage> expected = dlg->Model().TabPages();
    ASSERT_EQ(expected.size(), 2u);
    dlg->OnOK();
    EXPECT_EQ(Pages().m_dwListMode, 0u);
    EXPECT_EQ(Pages().m_pages, expected);
}

TEST_F(ReportMarketSetDlgTest, AllMarketsDisablesTheChoiceAndKeepsTheSavedTabs)
{
    Pages().m_pages = {{app->Globals().blocks->FindBlock("自选股")}};
    const std::vector<SecBlockPage> saved = Pages().m_pages;
    auto dlg = Open();
    dlg->CheckDlgButton(CReportMarketSetDlg::IDC_ALL_MARKETS, 1);
    dlg->OnAllMarkets();
    EXPECT_FALSE(dlg->CandidateList()->isEnabled());
    EXPECT_FALSE(dlg->GetDlgItem(CReportMarketSetDlg::IDC_ADD)->IsWindowEnabled());
    dlg->OnOK();
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(Pages().m_dwListMode, 1u);
    EXPECT_EQ(Pages().m_pages, saved);
}

} // namespace
