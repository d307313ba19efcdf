// The info mine and the F10 text as the user meets them in the real main
// frame: the driver delivers a security's info-mine files and F10 text
// through the dispatch; 信息地雷 on its chart (the frame's command, Alt+I, and
// the chart's own entry the keyboard wizard's "16" uses) opens the info-mine
// window, the chart's 基本资料 page and the quote list's 基本资料(F10) popup
// show the F10 text by its tabs.

#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "app/TerminalSession.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/SecChartView.h"
#include "info/ui/BaseInfoChartRegion.h"
#include "info/ui/MineBrowseDlg.h"
#include "info/ui/ViewBaseInfoWnd.h"
#include "quotelists/ui/QVReportGridCtrl.h"
#include "quotelists/ui/ReportLogicView.h"
#include "shell/workspace/LogicChildWindow.h"
#include "panels/ui/SheetRegionContainer.h"
#include "platform/text/Gbk.h"
#include "securities/SecuritiesList.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/MoraineApp.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "tests/info/InfoIndexBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

namespace {

// Runs the whole application in a temporary home for each test: SetUp starts the app, opens a
// session, and brings up the chart of SH600000, whose view is kept in m_view. The tests then feed
// data through Deliver and act through frame commands, keys or the chart's logic. The frame,
// security and view pointers are borrowed, never deleted here.
class InfoInProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before any widget is created, so this comes ahead of the
        // app and its session.
        guitest::EnsureQApplication();
        // Both variables are set before the app is constructed, so that its start already sees the
        // test's folders.
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        m_pufa = CSecuritiesList::GetGlobal()->AddSecurity("SH600000", "浦发银行");
        ASSERT_TRUE(m_pufa);
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        m_frame->GetWidget()->resize(1100, 760);
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        // Drops the data requests the chart makes through this hook, so the tests decide what
        // arrives and when.
        ChartWindowServices().requestData = [](SDataRequest&) {};
        CLogicWorkSpace* live = m_frame->WorkSpaces()->GetLiveWorkSpace();
        // The quote list is made the active window first, and the chart is then opened from there.
        m_frame->ActivateChildWindow(live->FindFirstOfKind(CWK_QUOTE_LIST));
        m_frame->ShowSecurityInChart(m_pufa, 0, 8, "", -1);
        CLogicChildWindow* chart = live->FindFirstOfKind(CWK_CHART);
        ASSERT_TRUE(chart);
        CViewFrame* frame = m_frame->FrameOf(chart);
        // Stays null if the chart has no frame or its active view is of another type; the
        // assertion below then stops the test.
        m_view = frame ? dynamic_cast<CSecChartView*>(frame->GetActiveView()) : nullptr;
        ASSERT_TRUE(m_view);
    }
    void TearDown() override
    {
        // The session is closed before the app it was built on exits.
        m_session->Close();
        m_app->ExitInstance();
        // Moves the working directory out of the temporary folder, which belongs to the fixture
        // and ends with it.
        ASSERT_EQ(chdir("/"), 0);
    }
    // Hands one block to the dispatch as the driver's callback would. The payload is a copy that
    // lives only until this returns, so the receiver must not keep the pointer.
    void Deliver(uint32_t kind, const char* code, std::string payload)
    {
        DriverDataBlock block{};
        // strncpy adds no terminator when the code fills the field, so the code has to be shorter
        // than block.code.
        std::strncpy(block.code, code, sizeof block.code);
        block.kind = kind;
        block.byteLength = uint32_t(payload.size());
        block.data = payload.data();
        g_pDataProcessManager->Dispatch()->OnDriverCallback(DRIVER_MSG_DATA, &block);
    }

    // Declared first, so destroyed last, after the session and the app that use the folder.
    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    CMainFrame* m_frame = nullptr;
    CSecurities* m_pufa = nullptr;
    CSecChartView* m_view = nullptr;
};

TEST_F(InfoInProgramTest, DeliveredInfoMineOpensFromTheChart)
{
    // Converted to GBK before measuring, because the index gives offsets and lengths in bytes of
    // the delivered data.
    const std::string older = Utf8ToGbk("浦发银行第一季度报告摘要。\r\n营业收入同比增长。");
    const std::string newer = Utf8ToGbk("浦发银行关于董事会决议的公告。");
    // The records must match the data block sent next: the older text starts at 0, the newer one
    // at older.size(), directly behind it.
    Deliver(DRIVER_DATA_MINELIST, "SH600000",
            IndexBytes({{0, uint32_t(older.size()), 1767578400, Utf8ToGbk("季报"), Utf8ToGbk("第一季度报告")},
                        {uint32_t(older.size()), uint32_t(newer.size()), 1767664800, Utf8ToGbk("公告"),
                         Utf8ToGbk("董事会决议公告")}}));
    Deliver(DRIVER_DATA_MINEDATA, "SH600000", older + newer);

    ASSERT_TRUE(m_frame->RouteCommand(23336));
    CMineBrowseDlg* dlg = GetMineBrowseDlg();
    ASSERT_TRUE(dlg);
    QWidget* window = dlg->GetWidget();
    ASSERT_TRUE(guitest::WaitUntil([window] { return window && window->isVisible(); }));
    EXPECT_EQ(window->windowTitle().toStdString(), "信息地雷-浦发银行");
    ASSERT_EQ(dlg->List()->topLevelItemCount(), 2);
    EXPECT_EQ(dlg->List()->topLevelItem(0)->text(0).toStdString(), "董事会决议公告"); // newest first
    EXPECT_EQ(dlg->List()->topLevelItem(0)->text(1).toStdString(), "公告");
    // 1767664800 is 02:00 UTC on that day, shown here as UTC+8.
    EXPECT_EQ(dlg->List()->topLevelItem(0)->text(2).toStdString(), "2026-01-06 10:00");
    // The first item's text is already showing on opening, without a selection by the user.
    EXPECT_EQ(dlg->TextPane()->toPlainText().toStdString(), "浦发银行关于董事会决议的公告。");
    guitest::PumpFor(50);
    guitest::SaveTestImage(window->grab().toImage(), "program-info-mine-window");

    // Next, next again at the end (nothing), previous.
    dlg->SendMessage(WM_COMMAND, CMineBrowseDlg::IDC_NEXT_ITEM, 0);
    // The text pane gives back a plain line feed where the delivered text had CR LF.
    EXPECT_EQ(dlg->TextPane()->toPlainText().toStdString(), "浦发银行第一季度报告摘要。\n营业收入同比增长。");
    dlg->SendMessage(WM_COMMAND, CMineBrowseDlg::IDC_NEXT_ITEM, 0);
    // Still the last row: Next stops at the end and does not wrap round.
    EXPECT_EQ(dlg->List()->indexOfTopLevelItem(dlg->List()->currentItem()), 1);
    dlg->SendMessage(WM_COMMAND, CMineBrowseDlg::IDC_PREV_ITEM, 0);
    EXPECT_EQ(dlg->List()->indexOfTopLevelItem(dlg->List()->currentItem()), 0);

    // Hidden and asked again from the chart's own entry: the one window comes back.
    window->hide();
    m_view->Logic().ShowInfoMine();
    // Hiding keeps the window object, so the same pointer is returned and shown again.
    EXPECT_EQ(GetMineBrowseDlg(), dlg);
    EXPECT_TRUE(window->isVisible());
}

// Nothing is delivered in this test, so the list is empty, yet the window must still open and know
// the chart's security.
TEST_F(InfoInProgramTest, AltIOnTheChartOpensTheWindowEvenWithoutItems)
{
    m_view->GetWidget()->setFocus();
    guitest::SendKey(m_view->GetWidget(), Qt::Key_I, Qt::AltModifier);
    // The dialog and its widget may not exist yet while waiting, so each is checked before its
    // visibility.
    ASSERT_TRUE(guitest::WaitUntil([] { return GetMineBrowseDlg() && GetMineBrowseDlg()->GetWidget() &&
                                               GetMineBrowseDlg()->GetWidget()->isVisible(); }));
    EXPECT_EQ(GetMineBrowseDlg()->List()->topLevelItemCount(), 0);
    EXPECT_EQ(GetMineBrowseDlg()->Security(), m_pufa);
}

// The base-information page of the chart (F10, the keyboard wizard's "10"):
// the driver's F10 text, which arrives after the page opened, is cut into
// the default f10.ini's tabs; Right steps to the next tab, the wheel scrolls.
std::string ProfileText()
{
    // Three headings marked ◆ follow a title line. Two of them differ from the tab titles the test
    // expects, which shows that the titles do not come from the text.
    std::string profile = "万国测评 F10 资料\r\n◆ 最新指标\r\n每股收益：0.52元  每股净资产：12.30元\r\n"
                          "◆ 公司概况\r\n公司名称：上海浦东发展银行股份有限公司\r\n注册地址：上海市中山东一路12号\r\n"
                          "◆ 管理层简介\r\n董事长：某某\r\n";
    // Forty more lines make the last section longer than a page, which the wheel test needs.
    for (int i = 0; i < 40; ++i)
        profile += "经营范围：吸收公众存款；发放短期、中期和长期贷款；办理结算；办理票据贴现；发行金融债券。\r\n";
    return Utf8ToGbk(profile);
}

TEST_F(InfoInProgramTest, TheChartsBaseInformationPageShowsTheF10TextByTabs)
{
    m_view->SendMessage(WM_COMMAND, CChartLogicView::kCmdBaseInfo, 0); // 基本资料(F10)
    CBaseInfoChartRegion* region = nullptr;
    // The page's regions are searched for a sheet container that holds the base-information
    // region; other region types fail the cast and are skipped.
    for (CBaseChartRegion* r : m_view->Logic().PageRegions())
        if (auto* container = dynamic_cast<CSheetRegionContainer*>(r))
            if (auto* found = dynamic_cast<CBaseInfoChartRegion*>(container->FindRegion(WK_BASE_INFO)))
                region = found;
    ASSERT_TRUE(region);
    // The page is open but has no text yet, so the sections seen later must come from the
    // delivery.
    EXPECT_TRUE(region->Sections().empty());

    Deliver(DRIVER_DATA_F10, "SH600000", ProfileText());
    m_view->Logic().RefreshRegions();
    ASSERT_TRUE(guitest::WaitUntil([region] { return region->Sections().size() == 3; }));
    EXPECT_EQ(region->Sections()[0].title, "操盘必读");
    EXPECT_EQ(region->Sections()[1].title, "公司概况");
    EXPECT_EQ(region->Sections()[2].title, "管理层");
    ASSERT_FALSE(region->Lines().empty());
    // The title line ahead of the first heading is not part of the first tab.
    EXPECT_EQ(region->Lines()[0], "◆ 最新指标");

    EXPECT_TRUE(region->HandleKey(VK_RIGHT, 0));
    EXPECT_EQ(region->CurrentSection(), 1);
    EXPECT_EQ(region->Lines()[1], "公司名称：上海浦东发展银行股份有限公司");
    EXPECT_TRUE(region->HandleKey(VK_RIGHT, 0));
    EXPECT_TRUE(region->HandleKey(VK_RIGHT, 0));
    EXPECT_EQ(region->CurrentSection(), 0); // round to the first
    // Left from the first tab wraps to the last one, the long section.
    region->HandleKey(VK_LEFT, 0);
    ASSERT_EQ(region->CurrentSection(), 2);
    // If the text fitted on one page, there would be nothing to scroll and the wheel checks would
    // mean nothing.
    ASSERT_GT(int(region->Lines().size()), region->LinesPerPage());
    region->OnMouseWheel(0, -240, 0, 0);
    // A wheel notch is 120, so -240 is two notches down, one line each; +240 goes back to the top.
    EXPECT_EQ(region->TopLine(), 2);
    region->OnMouseWheel(0, 240, 0, 0);
    EXPECT_EQ(region->TopLine(), 0);
    guitest::PumpFor(50);
    guitest::SaveTestImage(m_view->GetWidget()->grab().toImage(), "program-chart-f10-page");
}

// 基本资料(F10) over the quote list: the popup over the grid for the focus
// row's security, with the text delivered earlier; Esc closes it.
TEST_F(InfoInProgramTest, TheQuoteListsF10PopupShowsTheFocusSecurity)
{
    // Delivered before the popup exists, so the popup has to find the stored text by itself when
    // it opens.
    Deliver(DRIVER_DATA_F10, "SH600000", ProfileText());
    CLogicWorkSpace* live = m_frame->WorkSpaces()->GetLiveWorkSpace();
    CLogicChildWindow* listWindow = live->FindFirstOfKind(CWK_QUOTE_LIST);
    m_frame->ActivateChildWindow(listWindow);
    auto* list = dynamic_cast<CReportLogicView*>(listWindow->m_pLogicView);
    ASSERT_TRUE(list);
    CQVReportGridCtrl* grid = list->GetGridCtrl();
    ASSERT_TRUE(grid);
    // Fixed rows come first, so their count is the index of the first data row. The rows may fill
    // in later, hence the wait.
    ASSERT_TRUE(guitest::WaitUntil([grid] { return grid->GetRowSecurity(grid->GetFixedRowCount()) != nullptr; }));
    grid->SetFocusCell(grid->GetFixedRowCount(), grid->GetFixedColumnCount());
    // The popup follows the focus row, so the test first makes sure that row is the security whose
    // text was delivered.
    ASSERT_EQ(grid->GetFocusSecurity(), m_pufa);

    ASSERT_TRUE(m_frame->RouteCommand(23231));
    CViewBaseInfoWnd* popup = GetBaseInfoPopup();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->IsShown());
    // No wait here: the sections must be ready as soon as the command returns.
    ASSERT_EQ(popup->Region()->Sections().size(), 3u);
    EXPECT_EQ(popup->Region()->Lines()[0], "◆ 最新指标");
    guitest::PumpFor(50);
    guitest::SaveTestImage(popup->GetWidget()->grab().toImage(), "program-quote-list-f10-popup");
    guitest::SendKey(popup->GetWidget(), Qt::Key_Right);
    EXPECT_EQ(popup->Region()->CurrentSection(), 1);
    guitest::SendKey(popup->GetWidget(), Qt::Key_Escape);
    // Escape hides the popup.
    EXPECT_FALSE(popup->IsShown());
}

} // namespace
