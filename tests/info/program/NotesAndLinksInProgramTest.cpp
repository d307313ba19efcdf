// Notes and web links as the user meets them in the real main frame: over a
// chart, 新增备忘录 (22934) adds a note in the note dialog, the chart's side
// panel shows it in its memo sheet, 浏览备忘录 (22923) lists it, and the
// web pane opens a link of the tree for the chart's security (handed to the
// desktop's browser without the web engine, here a recorder). Pictures of each step are saved.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "app/TerminalSession.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "info/UserNote.h"
#include "info/WebUrl.h"
#include "info/ui/BrowseNoteDlg.h"
#include "info/ui/WebLinkTreeCtrl.h"
#include "info/ui/NoteChartRegion.h"
#include "info/ui/UserNoteManDlg.h"
#include "info/ui/WebBrowseView.h"
#include "info/ui/WebUrlPanel.h"
#include "panels/ui/SheetPanelWnd.h"
#include "platform/gui/Menu.h"
#include "platform/gui/WebPageView.h"
#include "platform/gui/WebProfile.h"
#include "platform/gui/WebUrlOpener.h"
#include "securities/SecuritiesList.h"
#include "shell/keyboard/WebLinkServices.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/MoraineApp.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/frame/DriverDelivery.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <unistd.h>

namespace {

// The dialog of the type the command put up, once it shows.
template <class Dlg>
Dlg* ShownDialog()
{
    Dlg* found = nullptr;
    guitest::WaitUntil([&found] {
        QWidget* modal = QApplication::activeModalWidget();
        found = modal ? dynamic_cast<Dlg*>(CWnd::FromHandlePermanent(modal)) : nullptr;
        return found && found->IsWindowVisible();
    });
    return found;
}

class NotesAndLinksInProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        m_pufa = CSecuritiesList::GetGlobal()->AddSecurity("SH600000", "浦发银行");
        ASSERT_TRUE(m_pufa);
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        m_frame->GetWidget()->resize(1200, 800);
        DeliverDays();
        CLogicWorkSpace* live = m_frame->WorkSpaces()->GetLiveWorkSpace();
        CLogicChildWindow* listWindow = live ? live->FindFirstOfKind(CWK_QUOTE_LIST) : nullptr;
        ASSERT_TRUE(listWindow);
        m_frame->ActivateChildWindow(listWindow);
        m_frame->ShowSecurityInChart(m_pufa, 0, 8, "", -1);
        m_chart = live->FindFirstOfKind(CWK_CHART);
        ASSERT_TRUE(m_chart);
        ASSERT_TRUE(guitest::WaitUntil([this] { return View() != nullptr; }));
        guitest::PumpFor(100);
        m_previousLauncher = SetWebUrlLauncher([this](const QUrl& url) {
            m_launched.push_back(url.toString().toStdString());
            return true;
        });
    }
    void TearDown() override
    {
        SetWebUrlLauncher(m_previousLauncher);
        m_session->Close();
        m_app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0);
    }
    void DeliverDays()
    {
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2008, 6, 2);
        options.tradingDays = 200;
        options.exRightsChance = 0;
        std::vector<SHisData> bars = marketgen::MakeDayHistory(9, options).bars;
        DeliverBarsFromDriver("SH600000", DRIVER_DATA_DAY, bars);
    }
    CSecChartView* View() const
    {
        CViewFrame* frame = m_chart ? m_frame->FrameOf(m_chart) : nullptr;
        return frame ? dynamic_cast<CSecChartView*>(frame->GetActiveView()) : nullptr;
    }
    CSheetPanelWnd* SidePanel() const
    {
        for (CBaseChartRegion* region : View()->Logic().PageRegions())
            if (auto* panel = dynamic_cast<CSheetPanelWnd*>(region))
                return panel;
        return nullptr;
    }
    // Runs the command; act works on the dialog it shows and closes it.
    template <class Dlg>
    void WithDialogOf(UINT command, const std::function<void(Dlg&)>& act)
    {
        bool acted = false;
        QTimer::singleShot(0, [&] {
            Dlg* dlg = ShownDialog<Dlg>();
            ASSERT_TRUE(dlg);
            acted = true;
            act(*dlg);
        });
        EXPECT_TRUE(m_frame->RouteCommand(command));
        EXPECT_TRUE(acted);
    }

    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CMainFrame* m_frame = nullptr;
    CSecurities* m_pufa = nullptr;
    CLogicChildWindow* m_chart = nullptr;
    WebUrlLauncher m_previousLauncher;
    std::vector<std::string> m_launched;
};

void WriteAndKeep(CUserNoteManDlg& dlg)
{
    auto* text = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(CUserNoteManDlg::IDC_TEXT));
    ASSERT_TRUE(text);
    text->setPlainText(QStringLiteral("支撑位"));
    qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(IDOK))->click();
}

// A note made after a right click on the K-line pane lies where the user
// clicked: the price under the point and the time of the bar under it.
TEST_F(NotesAndLinksInProgram, ANewNoteFromTheChartMenuTakesThePointsPriceAndBar)
{
    CUserNoteGroup* notes = CUserNoteGroup::GetGlobal();
    ASSERT_TRUE(notes);
    CMainChartWnd* chart = View()->Logic().MainChart();
    ASSERT_TRUE(chart && chart->PricePane());
    ASSERT_GT(chart->DataList().GetCount(), 100);
    const CRect area = chart->PricePane()->m_rcArea;
    const CPoint at(area.left + area.Width() / 2, area.top + area.Height() / 3);
    const float price = static_cast<float>(chart->MainValueAxis().PixelToValue(static_cast<float>(at.y)));
    const int bar = chart->TimeAxis().BarAtX(at.x);
    ASSERT_GE(bar, 0);
    ASSERT_LT(bar, chart->DataList().GetCount());
    const uint32_t barTime = chart->DataList().BarAt(bar).time;
    // The menu at the point, closed with 新增备忘录 as the user picks it.
    SetMenuTrackHandler([](const CMenu&, CPoint) -> UINT { return 0; });
    guitest::SendMouse(View()->GetWidget(), QEvent::MouseButtonPress, QPoint(at.x, at.y), Qt::RightButton,
                       Qt::RightButton);
    guitest::SendMouse(View()->GetWidget(), QEvent::MouseButtonRelease, QPoint(at.x, at.y), Qt::RightButton);
    SetMenuTrackHandler({});
    WithDialogOf<CUserNoteManDlg>(22934, [](CUserNoteManDlg& dlg) { WriteAndKeep(dlg); });
    ASSERT_EQ(notes->GetCount(), 1);
    EXPECT_NEAR(notes->Note(0)->m_fPrice, price, 0.005); // the dialog keeps the price's decimals
    EXPECT_EQ(notes->Note(0)->m_tDate, barTime);
    EXPECT_EQ(notes->Note(0)->m_tTime, barTime);

    // Without a menu point (the key, the memo sheet's button) the last price, and the dialog's own date.
    WithDialogOf<CUserNoteManDlg>(22934, [](CUserNoteManDlg& dlg) { WriteAndKeep(dlg); });
    ASSERT_EQ(notes->GetCount(), 2);
    EXPECT_NEAR(notes->Note(1)->m_fPrice, m_pufa->GetCurrentPrice(), 0.005);
    EXPECT_NE(notes->Note(1)->m_tDate, barTime);
}

TEST_F(NotesAndLinksInProgram, NoteAddedOverAChartIsShownInTheMemoSheetAndTheBrowser)
{
    CUserNoteGroup* notes = CUserNoteGroup::GetGlobal();
    ASSERT_TRUE(notes);
    ASSERT_EQ(notes->GetCount(), 0);

    WithDialogOf<CUserNoteManDlg>(22934, [](CUserNoteManDlg& dlg) {
        EXPECT_EQ(dlg.Security()->GetFullCode(), "SH600000");
        auto* text = qobject_cast<QPlainTextEdit*>(dlg.GetDlgItemWidget(CUserNoteManDlg::IDC_TEXT));
        ASSERT_TRUE(text);
        text->setPlainText(QStringLiteral("  放量突破，值得关注  "));
        guitest::PumpFor(30);
        guitest::SaveTestImage(dlg.GetWidget()->grab().toImage(), "program-note-dialog");
        qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(IDOK))->click();
    });
    ASSERT_EQ(notes->GetCount(), 1);
    const CUserNoteObj* note = notes->Note(0);
    EXPECT_EQ(note->m_pSecurity, m_pufa);
    EXPECT_EQ(note->m_strText, "放量突破，值得关注");
    EXPECT_TRUE(notes->IsModified());

    // The chart page's side panel shows the memo sheet with the note.
    CSheetPanelWnd* panel = SidePanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(panel->ToggleRegionOfKind(CNoteChartRegion::kKind));
    auto* memo = dynamic_cast<CNoteChartRegion*>(panel->FindRegion(CNoteChartRegion::kKind));
    ASSERT_TRUE(memo);
    memo->Refresh();
    EXPECT_EQ(memo->ShownNotes(), std::vector<uint32_t>{note->Id()});
    View()->Invalidate();
    guitest::PumpFor(100);
    guitest::SaveTestImage(m_frame->GetWidget()->grab().toImage(), "program-chart-memo-sheet");

    WithDialogOf<CBrowseNoteDlg>(22923, [&](CBrowseNoteDlg& dlg) {
        dlg.ShowTab(1);
        dlg.SelectSecurityRow(0);
        EXPECT_EQ(dlg.NoteList()->topLevelItemCount(), 1);
        EXPECT_EQ(dlg.NoteList()->topLevelItem(0)->text(1).toStdString(), "浦发银行");
        EXPECT_EQ(dlg.SecurityList()->topLevelItem(1)->text(1).toStdString(), "1");
        guitest::PumpFor(30);
        guitest::SaveTestImage(dlg.GetWidget()->grab().toImage(), "program-note-browser");
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(notes->GetCount(), 1);
}

TEST_F(NotesAndLinksInProgram, LinkOfTheTreeOpensForTheChartSecurity)
{
    CWebUrlTree* links = CWebUrlTree::GetGlobal();
    ASSERT_TRUE(links);
    CWebUrlItem* link = links->FindLink("Xview数据");
    ASSERT_TRUE(link); // the built-in set of a new installation
    CWebUrlPanel* pane = GetWebUrlPanel(true);
    ASSERT_TRUE(pane);
    pane->Show();
    QTreeWidgetItem* item = pane->Tree()->ItemOfLink(link);
    ASSERT_TRUE(item);
    pane->Tree()->setCurrentItem(item);
    // A click on the link opens it.
    const QRect at = pane->Tree()->visualItemRect(item);
    guitest::SendMouse(pane->Tree()->viewport(), QEvent::MouseButtonPress, at.center(), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(pane->Tree()->viewport(), QEvent::MouseButtonRelease, at.center(), Qt::LeftButton, Qt::NoButton);
    const std::string page = "https://data.eastmoney.com/zjlx/600000.html";
    ASSERT_TRUE(guitest::WaitUntil([&] { return pane->View()->Page()->Address() == page; }));
    EXPECT_EQ(pane->windowTitle().toStdString(), "资讯-Xview数据-SH600000");
    // Shown inside; without the web engine the page goes to the desktop's browser.
    const std::vector<std::string> handedOn = WebPagesShownInside() ? std::vector<std::string>{} : std::vector{page};
    EXPECT_EQ(m_launched, handedOn);
    guitest::PumpFor(50);
    guitest::SaveTestImage(pane->grab().toImage(), "program-web-pane");

    // The keyboard wizard offers the link by its hot key and opens the chosen one in the pane.
    const SWebLinkServices& web = GetWebLinkServices();
    ASSERT_TRUE(web.items);
    std::vector<SKeyboardItem> items;
    web.items->AddKeyboardItems(U'D', items);
    ASSERT_EQ(items.size(), 2u); // 大宗交易 DZJY, 东方财富F10 DFCFF10
    EXPECT_EQ(items[0].caption, "DZJY  大宗交易(资讯)");
    EXPECT_EQ(items[0].kind, KEYBOARD_ITEM_WEB_LINK);
    pane->hide();
    web.showPanel(items[0].target);
    EXPECT_TRUE(pane->IsShown());
    EXPECT_EQ(pane->windowTitle().toStdString(), "资讯-大宗交易-SH600000");
    EXPECT_EQ(pane->View()->Page()->Address(), "https://data.eastmoney.com/dzjy/detail/600000.html?start=2009-01-01");
}

} // namespace
