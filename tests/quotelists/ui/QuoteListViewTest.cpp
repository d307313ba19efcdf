// The quote-list view with its logic view and region over a fake list: Enter
// opens the row in the linked chart, typed codes go to the keyboard wizard,
// ranking commands sort, realtime batches fill once per interval, and a
// picture of the list with live values.

#include "chartcore/RegionChildWindow.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/TextMetrics.h"
#include "quotelists/ui/FilterCondDlg.h"
#include "quotelists/ui/QuoteListWorkspaceLink.h"
#include "platform/gui/Menu.h"
#include "securities/SecuritiesListCommands.h"
#include "quotelists/ui/ReportLogicView.h"
#include "quotelists/ui/SecReportListView.h"
#include "quotelists/ui/SecReportListWnd.h"
#include "shell/layout/LayoutItemObj.h"
#include "tests/quotelists/ui/FakeGridData.h"
#include "securities/ui/BelongBlockDlg.h"
#include "securities/ui/SecuritiesCommands.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

using quotelisttest::CFakeGridData;

namespace {

class CListChildWindow : public IRegionChildWindow {
public:
    ~CListChildWindow() override
    {
        for (CBaseChartRegion* r : regions)
            delete r;
    }
    std::vector<CBaseChartRegion*>& GetRegions() override { return regions; }
    uint16_t GetChildWindowKind() const override { return 1; }
    CSecurities* GetSecurity() const override { return nullptr; }
    void SetLogicView(CBaseLogicView*) override {}
    void Refresh() override {}
    void DeleteRegion(CBaseChartRegion* region) override
    {
        std::erase(regions, region);
        delete region;
    }
    std::vector<CBaseChartRegion*> regions;
};

class CFakeLink : public IQuoteListWorkspaceLink {
public:
    bool ShowInLinkedChart(IRegionChildWindow* window, CSecurities* security, int period) override
    {
        shown.push_back({window, security, period});
        return true;
    }
    void UnlinkCharts(IRegionChildWindow* window) override { unlinked.push_back(window); }
    void RunKeyboardWizard(char ch, CWnd*) override { typed += ch; }
    CSecurities* PickSecurityWithWizard(CWnd*) override
    {
        ++wizardRuns;
        return picked;
    }
    int wizardRuns = 0;
    CSecurities* picked = nullptr;

    struct Shown {
        IRegionChildWindow* window;
        CSecurities* security;
        int period;
    };
    std::vector<Shown> shown;
    std::vector<IRegionChildWindow*> unlinked;
    std::string typed;
};

uint64_t g_now = 0;
uint64_t FakeNow() { return g_now; }

class QuoteListViewTest : public ::testing::Test {
protected:
    QuoteListViewTest()
    {
        guitest::EnsureQApplication();
        SetQuoteListWorkspaceLink(&link);
        SetQuoteListClock(&FakeNow);
        auto source = std::make_unique<CFakeGridData>(60);
        data = source.get();
        region = new CSecReportListWnd(std::move(source));
        CLayoutItemObj item;
        item.m_wWindowKind = 1;
        item.m_fLeft = 0;
        item.m_fRight = 100;
        item.m_fTop = 0;
        item.m_fBottom = 100;
        region->SetLayoutItem(&item);
        child.regions.push_back(region);
        region->AttachChildWindow(&child);
    }
    ~QuoteListViewTest() override
    {
        view.reset();
        SetQuoteListWorkspaceLink(nullptr);
        SetQuoteListClock(nullptr);
    }
    void SetUp() override
    {
        ASSERT_TRUE(host.Create("host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 560, 330), nullptr));
        view = std::make_unique<CSecReportListView>();
        view->SetChildWindow(&child);
        ASSERT_TRUE(view->Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 560, 330), &host));
        view->OnInitialUpdate();
        SQuoteGridOptions options;
        options.highlightNewPrice = true;
        region->SetOptions(options);
        ASSERT_NE(Grid(), nullptr);
        ASSERT_TRUE(Grid()->FillGrid());
    }
    CQVReportGridCtrl* Grid() { return view->GetReportLogic()->GetGridCtrl(); }
    void Fill() { Grid()->OnTimer(CQVReportGridCtrl::kFillTimer); }
    QPoint Centre(int row, int col)
    {
        CRect rc;
        EXPECT_TRUE(Grid()->GetCellRect(row, col, &rc));
        return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }

    CFakeLink link;
    CListChildWindow child; // outlives the view, as the window's regions do
    CFakeGridData* data = nullptr;
    CSecReportListWnd* region = nullptr;
    CWnd host;
    std::unique_ptr<CSecReportListView> view;
};

TEST_F(QuoteListViewTest, EnterOpensTheRowInTheLinkedChart)
{
    EXPECT_EQ(view->GetWindowText(), "动态显示牌");
    QWidget* grid = Grid()->GetWidget();
    guitest::SendMouse(grid, QEvent::MouseButtonPress, Centre(4, 4), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(grid, QEvent::MouseButtonRelease, Centre(4, 4), Qt::LeftButton, Qt::NoButton);
    guitest::SendKey(grid, Qt::Key_Return);
    ASSERT_EQ(link.shown.size(), 1u);
    EXPECT_EQ(link.shown[0].window, &child);
    EXPECT_EQ(link.shown[0].security, data->At(3));
    EXPECT_EQ(link.shown[0].period, 1) << "the analysis-entry setting 0 opens the intraday chart";

    // "打开" does the same; with the setting at 2 the chart keeps its period.
    SQuoteGridOptions keep = Grid()->Options();
    keep.analysisEntryPeriod = 2;
    region->SetOptions(keep);
    view->SendMessage(WM_COMMAND, ID_REPORT_OPEN, 0);
    ASSERT_EQ(link.shown.size(), 2u);
    EXPECT_EQ(link.shown[1].period, -1);
}

TEST_F(QuoteListViewTest, TheRowsBlockCommandsActOnTheListsSecurities)
{
    QWidget* grid = Grid()->GetWidget();
    guitest::SendMouse(grid, QEvent::MouseButtonPress, Centre(4, 4), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(grid, QEvent::MouseButtonRelease, Centre(4, 4), Qt::LeftButton, Qt::NoButton);
    // "所属板块": the one window of the program, for the row's security.
    view->SendMessage(WM_COMMAND, ID_BELONG_BLOCKS, 0);
    ASSERT_NE(GetBelongBlockDlg(), nullptr);
    EXPECT_EQ(GetBelongBlockDlg()->m_pSecurity, data->At(3));
    EXPECT_TRUE(GetBelongBlockDlg()->GetWidget()->isVisible());
    DestroyBelongBlockDlg();

    // "加入板块": the block picker opens over the list; cancelled, nothing changes.
    QString caption;
    QTimer::singleShot(50, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            caption = dialog->windowTitle();
            static_cast<QDialog*>(dialog)->reject();
        }
    });
    view->SendMessage(WM_COMMAND, ID_ADD_TO_BLOCK, 0);
    EXPECT_EQ(caption.toStdString(), "加入板块");
}

TEST_F(QuoteListViewTest, TypedCodesGoToTheKeyboardWizard)
{
    QWidget* grid = Grid()->GetWidget();
    guitest::SendKey(grid, Qt::Key_6, Qt::NoModifier, "6");
    guitest::SendKey(grid, Qt::Key_A, Qt::NoModifier, "a");
    guitest::SendKey(grid, Qt::Key_Period, Qt::NoModifier, ".");
    EXPECT_EQ(link.typed, "6a");
}

TEST_F(QuoteListViewTest, RankingSortsByTheFieldsColumnOnly)
{
    view->SendMessage(WM_COMMAND, 23326, 0); // "涨幅排名", field 42 in column 3
    EXPECT_EQ(data->SortColumn(), 3);
    EXPECT_EQ(data->SortOrder(), kSortDescending);
    data->SetSort(0, kSortAscending);
    view->SendMessage(WM_COMMAND, 23327, 0); // "涨速排名": no field-44 column
    EXPECT_EQ(data->SortColumn(), 0);
}

TEST_F(QuoteListViewTest, RealtimeBatchesFillAtMostOncePerInterval)
{
    g_now = 10000;
    Fill();
    const size_t loads = data->requests.size();
    g_now = 10020;
    SRealtimeBatch batch;
    for (int i = 0; i < 20; ++i)
        QuoteListRealtimeHub().OnRealtimeBatch(batch);
    // One fill is waiting for the interval's end; the batches joined it.
    EXPECT_TRUE(guitest::WaitUntil([&] { return data->requests.size() > loads; }));
    EXPECT_EQ(data->requests.size(), loads + 1);
}

TEST_F(QuoteListViewTest, PictureOfTheListWithLiveValues)
{
    for (int i = 0; i < 60; i += 3)
        data->Quote(data->At(i), 10.0 + ((i * 37) % 23 - 11) * 0.05);
    data->Quote(data->At(1), 9.0);
    Grid()->SetFocusRow(2);
    Fill();
    const QImage image = guitest::RenderWindow(view.get());
    guitest::SaveTestImage(image, "quotelist_view");
    // Header, rising and falling texts, the highlight, the tab row.
    EXPECT_EQ(Grid()->GetItemText(0, 3), "涨幅");
    COLORREF text = 0, back = 0;
    ASSERT_TRUE(Grid()->GetShownColors(1, 4, &text, &back));
    EXPECT_EQ(back, QuoteListColor(QLC_HIGHLIGHT_BACK));
    ASSERT_TRUE(Grid()->GetShownColors(2, 4, &text, &back));
    EXPECT_EQ(text, QuoteListColor(QLC_LIST_FALLING));
}

TEST_F(QuoteListViewTest, ClosingTheViewUnlinksItsCharts)
{
    view->DestroyWindow();
    ASSERT_EQ(link.unlinked.size(), 1u);
    EXPECT_EQ(link.unlinked[0], &child);
}

TEST_F(QuoteListViewTest, TheGridShowsWholeRowsAboveTheTabRow)
{
    // Whatever the window's height, the last row the grid shows is whole:
    // none is cut by the scroll bar or the tab row under it.
    for (const int height : {330, 331, 337, 345, 352, 401}) {
        SCOPED_TRACE(height);
        host.MoveWindow(CRect(0, 0, 560, height));
        view->MoveWindow(CRect(0, 0, 560, height));
        guitest::PumpFor(30);
        const int rowHeight = Grid()->GetRowHeight(Grid()->GetFixedRowCount());
        ASSERT_GT(rowHeight, 0);
        EXPECT_EQ((Grid()->GetClientRect().Height() - Grid()->GetFixedRowHeight()) % rowHeight, 0);
        const QRect grid = Grid()->GetWidget()->geometry();
        EXPECT_LE(grid.bottom() + 1, height - CSecReportListWnd::kTabRowHeight);
        EXPECT_GT(grid.bottom() + 1, height - CSecReportListWnd::kTabRowHeight - rowHeight);
    }
}

} // namespace

TEST_F(QuoteListViewTest, CopyDataPutsTheGridsTextOnTheClipboard)
{
    ScriptedMessageBoxes boxes;
    QGuiApplication::clipboard()->clear();
    view->SendMessage(WM_COMMAND, ID_REPORT_COPY, 0);
    const std::string text = view->GetReportLogic()->CopyData();
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), text);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"数据已拷贝到剪贴板"});
}

TEST_F(QuoteListViewTest, MarksReachOnlyTheLoadedRowsOfTheSelectedRange)
{
    const int last = Grid()->GetRowCount() - 1;
    ASSERT_EQ(last, 60);
    Grid()->SelectRange(1, 0, last, 5);
    ASSERT_TRUE(Grid()->OnGridCommand(ID_MARK_FIRST + 1));
    EXPECT_EQ(data->At(0)->GetMark(), 0x2u);
    EXPECT_EQ(Grid()->GetRowSecurity(last), nullptr); // not loaded
    EXPECT_EQ(data->At(59)->GetMark(), 0u);
    ASSERT_TRUE(Grid()->OnGridCommand(ID_MARK_CLEAR));
    EXPECT_EQ(data->At(0)->GetMark(), 0u);
}

TEST_F(QuoteListViewTest, F2LocatesThePickedSecurityAndDeleteTakesTheRowOutOfTheList)
{
    QWidget* grid = Grid()->GetWidget();
    link.picked = data->At(40);
    guitest::SendKey(grid, Qt::Key_F2);
    EXPECT_EQ(link.wizardRuns, 1);
    EXPECT_EQ(Grid()->GetFocusCell().row, 41);
    EXPECT_EQ(Grid()->GetFocusSecurity(), data->At(40));

    // The list shows a self-selected block: the row leaves it, nothing is asked.
    ScriptedMessageBoxes boxes;
    CSecurities* gone = data->At(40);
    guitest::SendKey(grid, Qt::Key_Delete);
    EXPECT_FALSE(data->block.Contains(gone));
    EXPECT_EQ(data->block.GetSecurityCount(), 59);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(QuoteListViewTest, ABatchQuestionClosedWithoutAnAnswerOpensNothing)
{
    ScriptedMessageBoxes boxes;
    boxes.Answer(IDCANCEL);
    ASSERT_TRUE(Grid()->OnGridCommand(ID_GRID_BATCH));
    EXPECT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QuoteListViewTest, TheFilterDialogOffersTheFieldMenuOrTheFormulaPickerAndChangesNothing)
{
    ScriptedMessageBoxes boxes;
    std::vector<std::string> groups;
    SetMenuTrackHandler([&](const CMenu& menu, CPoint) -> UINT {
        for (int i = 0; i < menu.GetMenuItemCount(); ++i)
            groups.push_back(menu.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
        return 6603;
    });
    const std::vector<uint32_t> before = data->ColumnFields();
    CFilterCondDlg quote(nullptr);
    quote.SetColumn(Grid(), 2);
    EXPECT_EQ(quote.m_nFieldId, 42);
    EXPECT_FALSE(quote.m_bFormulaMode);
    ASSERT_TRUE(quote.Create(CFilterCondDlg::IDD, nullptr));
    quote.OnModify();
    guitest::PumpFor(30);
    SetMenuTrackHandler({});
    EXPECT_EQ(groups, (std::vector<std::string>{"基本行情", "股本数据", "财务数据", "其它数据"}));
    EXPECT_EQ(data->ColumnFields(), before);

    data->columns[2].fieldId = 600;
    CFilterCondDlg formula(nullptr);
    formula.SetColumn(Grid(), 2);
    EXPECT_TRUE(formula.m_bFormulaMode);
    ASSERT_TRUE(formula.Create(CFilterCondDlg::IDD, nullptr));
    formula.OnModify();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"「选择指标」尚未提供"});
    guitest::SaveTestImage(guitest::RenderWindow(&formula), "quotelist_filter_dialog");
}
