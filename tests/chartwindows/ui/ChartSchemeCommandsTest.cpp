// The chart window's schemes and page commands on its live page: the scheme
// shown is not loaded again, switching keeps the page's name, the current
// page is deleted (never the last one, never a built-in one) and renamed
// with its file, schemes are deleted, layout play steps through pages and
// schemes, and the keyboard wizard's entries reach them.

#include "tests/chartwindows/ui/ChartViewFixture.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "securities/SecBlockManager.h"
#include "shell/layout/LayoutScheme.h"
#include "shell/layout/ui/SetLytInfoDlg.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>

namespace charttest {
namespace {

namespace fs = std::filesystem;

// The chart over the default scheme, with a second scheme "看盘" made of a
// copy of "全屏" and a page of the user's own, "自选页".
struct SchemeHarness : ChartViewHarness {
    SchemeHarness()
    {
        CMarketLayoutScheme* sh = tree->FindMarketScheme("默认方案", "SH");
        CLayoutItemGroup own;
        own.CopyFrom(sh->FindIndexedLayout("技术分析"));
        own.m_strName = "自选页";
        own.m_strShortName = "ZXY";
        own.m_bPredefined = 0;
        EXPECT_EQ(tree->CreateScheme("看盘", {sh->FindIndexedLayout("全屏"), &own}), 1);
    }
    CChartLogicView& V() { return Logic(); }
    std::string Shown() const { return view->Logic().Pages().schemeName + "/" + view->Logic().Pages().pageName; }
    bool Exists(const std::string& relative) const { return fs::exists(tree->GetRoot() + relative); }
    std::vector<std::string> Tabs()
    {
        std::vector<std::string> tabs;
        for (int i = 0; i < V().PageTabs().GetTabCount(); ++i)
            tabs.push_back(V().PageTabs().GetTabText(i));
        return tabs;
    }
    ScriptedMessageBoxes boxes;
};

TEST(ChartSchemes, TheSchemeShownIsNotLoadedAgain)
{
    SchemeHarness h;
    ASSERT_EQ(h.Shown(), "默认方案/技术分析");
    // A reload would ask to save the changed page first.
    h.V().SetModified(true);
    h.V().SwitchScheme("默认方案", "全屏");
    h.V().OnViewCommand(6901); // the scheme menu's first scheme, the one shown
    EXPECT_TRUE(h.boxes.Texts().empty());
    EXPECT_TRUE(h.V().PageModified());
    EXPECT_EQ(h.Shown(), "默认方案/技术分析");
    // An index past the schemes changes nothing either.
    h.V().OnViewCommand(6950);
    EXPECT_EQ(h.Shown(), "默认方案/技术分析");
    EXPECT_TRUE(h.boxes.Texts().empty());
}

TEST(ChartSchemes, SwitchingKeepsThePageNameWhenTheOtherSchemeHasIt)
{
    SchemeHarness h;
    h.V().OnViewCommand(6901 + 0);
    h.V().ApplyScheme("默认方案", "全屏");
    ASSERT_EQ(h.Shown(), "默认方案/全屏");
    h.V().OnViewCommand(6902); // "看盘" has a page "全屏"
    EXPECT_EQ(h.Shown(), "看盘/全屏");
    EXPECT_EQ(h.Tabs(), (std::vector<std::string>{"全屏", "自选页"}));
    h.V().ApplyScheme("默认方案", "基本资料");
    h.V().OnViewCommand(6902); // it has no "基本资料": its first page
    EXPECT_EQ(h.Shown(), "看盘/全屏");
}

TEST(ChartPages, DeletingTheCurrentPageShowsTheSchemesFirstPage)
{
    SchemeHarness h;
    h.V().ApplyScheme("看盘", "自选页");
    ASSERT_EQ(h.Shown(), "看盘/自选页");
    ASSERT_TRUE(h.Exists("看盘/PUBLIC/自选页.lyt"));
    CCmdUI ui;
    ui.m_nID = 23260;
    ASSERT_TRUE(h.V().OnUpdateViewCommand(&ui));
    EXPECT_TRUE(ui.m_enable.value_or(false));
    h.boxes.Answer(IDYES);
    EXPECT_TRUE(h.V().OnViewCommand(23260));
    EXPECT_EQ(h.boxes.Texts(), std::vector<std::string>{"是否删除布局文件'自选页'"});
    EXPECT_FALSE(h.Exists("看盘/PUBLIC/自选页.lyt"));
    EXPECT_EQ(h.Shown(), "看盘/全屏");
    EXPECT_EQ(h.Tabs(), std::vector<std::string>{"全屏"});
    // A built-in page cannot be deleted from the chart.
    h.V().OnUpdateViewCommand(&ui);
    EXPECT_FALSE(ui.m_enable.value_or(true));
    // The last page of a scheme is kept.
    h.V().OnViewCommand(23260);
    EXPECT_EQ(h.boxes.Texts().back(), "至少保留一个布局文件");
    EXPECT_TRUE(h.Exists("看盘/PUBLIC/全屏.lyt"));
}

TEST(ChartPages, AnUnansweredQuestionDeletesNothing)
{
    SchemeHarness h;
    h.V().ApplyScheme("看盘", "自选页");
    h.boxes.Answer(IDCANCEL);
    h.V().OnViewCommand(23260);
    EXPECT_TRUE(h.Exists("看盘/PUBLIC/自选页.lyt"));
    EXPECT_EQ(h.Shown(), "看盘/自选页");
}

TEST(ChartPages, PageInfoRenamesThePageAndMovesItsFile)
{
    SchemeHarness h;
    h.V().ApplyScheme("默认方案", "全屏");
    h.tree->SaveAll();
    ASSERT_TRUE(h.Exists("默认方案/PUBLIC/全屏.lyt"));
    guitest::WhenDialogOpens([](QWidget*) {
        auto* dlg = dynamic_cast<CSetLytInfoDlg*>(CWnd::FromHandlePermanent(QApplication::activeModalWidget()));
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->GetDlgItemText(CSetLytInfoDlg::IDC_NAME), "全屏");
        dlg->SetDlgItemText(CSetLytInfoDlg::IDC_NAME, "  大图 ");
        dlg->SetDlgItemText(CSetLytInfoDlg::IDC_HOT_KEY, " DT ");
        dlg->OnOK();
    });
    EXPECT_TRUE(h.V().OnViewCommand(23101));
    EXPECT_FALSE(h.Exists("默认方案/PUBLIC/全屏.lyt"));
    EXPECT_TRUE(h.Exists("默认方案/PUBLIC/大图.lyt"));
    EXPECT_EQ(h.Shown(), "默认方案/大图");
    EXPECT_EQ(h.V().Pages().currentPage->m_strShortName, "DT");
    EXPECT_EQ(h.Tabs()[2], "大图");
    EXPECT_TRUE(h.boxes.Texts().empty());
}

TEST(ChartSchemes, DeletingTheSchemeShownShowsTheFirstScheme)
{
    SchemeHarness h;
    h.V().ApplyScheme("看盘", "自选页");
    h.boxes.Answer(IDYES);
    ASSERT_TRUE(h.V().DeleteScheme("看盘"));
    EXPECT_EQ(h.boxes.Texts(),
              std::vector<std::string>{"确定删除方案\"看盘\"吗,如果删除最后一个方案，系统将恢复默认方案"});
    EXPECT_FALSE(h.Exists("看盘"));
    EXPECT_EQ(h.tree->FindScheme("看盘"), nullptr);
    EXPECT_EQ(h.Shown(), "默认方案/分时走势");
    // The last scheme gone: the default scheme is there again.
    h.boxes.Answer(IDYES);
    ASSERT_TRUE(h.V().DeleteScheme("默认方案"));
    ASSERT_EQ(h.tree->Schemes().size(), 1u);
    EXPECT_EQ(h.tree->Schemes()[0]->GetName(), "默认方案");
    EXPECT_EQ(h.V().Pages().schemeName, "默认方案");
    EXPECT_NE(h.V().Pages().currentPage, nullptr);
}

TEST(ChartPages, LayoutPlayStepsThroughThePagesOfEverySchemeInOrder)
{
    SchemeHarness h;
    h.V().ApplyScheme("默认方案", "基本资料");
    CCmdUI ui;
    ui.m_nID = 23430;
    h.V().OnUpdateViewCommand(&ui);
    EXPECT_EQ(ui.m_check.value_or(-1), 0);
    h.V().OnViewCommand(23430);
    EXPECT_TRUE(h.V().LayoutPlayOn());
    h.V().OnUpdateViewCommand(&ui);
    EXPECT_EQ(ui.m_check.value_or(-1), 1);
    std::vector<std::string> shown;
    for (int i = 0; i < 4; ++i) {
        h.V().OnTimer(CChartLogicView::kTimerLayoutPlay);
        shown.push_back(h.Shown());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"看盘/全屏", "看盘/自选页", "默认方案/分时走势", "默认方案/技术分析"}));
    h.V().OnViewCommand(23430);
    EXPECT_FALSE(h.V().LayoutPlayOn());
}

TEST(ChartPages, TheKeyboardWizardOffersSchemesPagesAndTheirCommands)
{
    SchemeHarness h;
    const auto captions = [&](char32_t first) {
        std::vector<SKeyboardItem> items;
        h.V().AddKeyboardItems(first, items);
        std::vector<std::string> texts;
        for (const SKeyboardItem& item : items)
            texts.push_back(item.caption);
        return texts;
    };
    EXPECT_EQ(captions(U'X'), (std::vector<std::string>{"XJFA  新建方案", "XJBM  新建版面"}));
    EXPECT_EQ(captions(U'S'), (std::vector<std::string>{"SCFA  删除方案", "SCBM  删除版面"}));
    EXPECT_EQ(captions(U'B'), std::vector<std::string>{"BCBM  保存版面"});
    // "看盘" and the page "全屏" by their pinyin initials.
    EXPECT_EQ(captions(U'K'), std::vector<std::string>{"KP  看盘(方案)"});
    EXPECT_EQ(captions(U'Q'), std::vector<std::string>{"QP  全屏(版面)"});
    EXPECT_TRUE(captions(U'k').empty()); // case-sensitive
    // The entries as the wizard hands them back (the caption up to the kind).
    h.V().RunLayoutItem("QP  全屏", 2);
    EXPECT_EQ(h.Shown(), "默认方案/全屏");
    h.V().RunLayoutItem("KP  看盘", 1);
    EXPECT_EQ(h.Shown(), "看盘/全屏");
}

} // namespace
} // namespace charttest
