// The custom indexes in the program's main frame: the quote list shows the
// block "自定义指数", its menu's "新建自定义指数" (23161) opens the editor,
// which makes an index of five members; the index's quote follows the
// members' quotes as the driver delivers them, and its day chart opens like
// any index's. "新建板块指数" (23156) makes a block index of a chosen block.
// The editor, the list and the chart are pictured for a person to look at.

#include "QuoteListFrameFixture.h"

#include "acquisition/CustomIndexList.h"
#include "foundation/util/FolderUtil.h"
#include "acquisition/DataProcessManager.h"
#include "acquisition/DriverDataDispatch.h"
#include "analysis/ui/SelfDefineIndexDlg.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "quotelists/CustomIndexMenu.h"
#include "quotelists/ui/CustomIndexCalcRunner.h"
#include "securities/SecBlockManager.h"
#include "securities/ui/BlockManagerDlg.h"
#include "tests/acquisition/dispatch/DispatchFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <deque>
#include <functional>

namespace {

// Runs the custom index menu commands in the real main frame and follows an index from the editor
// through its file, its quotes and its list to its chart. The fixture picks five A shares and
// sends their bars and quotes through the driver callback, the way live data arrives. A menu
// command blocks in a modal dialog, so a test first hands WhenDialogsOpen the action that will
// fill in and close that dialog, and only then gives the command. History is computed on a worker,
// and FinishCustomIndexCalc waits for it and applies it.
class CustomIndexInFrameTest : public QuoteListFrameTest {
protected:
    void SetUp() override
    {
        QuoteListFrameTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function; without this check
        // the code below would use an app that may not be there.
        if (HasFatalFailure())
            return;
        for (CSecurities& s : app->Globals().securities->GetSecurities())
            if (s.IsKind(SECKIND_ASHARE) && members.size() < 5)
                members.push_back(&s);
        ASSERT_EQ(members.size(), 5u);
        // Their day history, as the driver delivers it.
        for (size_t i = 0; i < members.size(); ++i)
            DeliverDays(members[i], 40 + i, 8.0f + float(i) * 3);
    }

    // SetUp calls this with seeds 40 to 44 and start prices 8, 11, 14, 17 and 20, so each member
    // gets its own repeatable history.
    void DeliverDays(CSecurities* s, uint64_t seed, float start)
    {
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2023, 6, 1);
        options.tradingDays = 120;
        options.exRightsChance = 0;
        options.startPrice = start;
        std::vector<SHisData> bars = marketgen::MakeDayHistory(seed, options).bars;
        DriverDataBlock block{};
        const std::string full = s->GetFullCode();
        // Copies at most one byte less than the buffer holds. The block was zeroed, so the code
        // stays terminated.
        std::memcpy(block.code, full.data(), std::min(full.size(), sizeof block.code - 1));
        block.kind = DRIVER_DATA_DAY;
        block.count = uint32_t(bars.size());
        // Points into a local vector, so it is valid only during the callback below.
        block.data = bars.data();
        g_pDataProcessManager->Dispatch()->OnDriverCallback(DRIVER_MSG_DATA, &block);
    }

    // One realtime batch of the members: last price = prevClose × (1 + step × rise[i]).
    void DeliverQuotes(uint32_t time, float step, float volume)
    {
        std::vector<RCV_REPORT_STRUCTEx> records;
        const float rise[5] = {0.01f, 0.02f, -0.01f, 0.03f, 0.015f};
        for (size_t i = 0; i < members.size(); ++i) {
            // The previous closes are 10 to 14. At step 3 the first member trades at 10 × 1.03 =
            // 10.30, and the third, the only one that falls, at 12 × 0.97 = 11.64.
            const float prev = 10.0f + float(i);
            records.push_back(dispatchtest::Report(members[i]->GetMarket()->GetCode().c_str(), members[i]->GetCode(),
                                                   members[i]->GetName(), time, prev * (1 + step * rise[i]), volume,
                                                   prev));
        }
        dispatchtest::CDelivery d = dispatchtest::QuoteBlock(records);
        g_pDataProcessManager->Dispatch()->OnDriverCallback(DRIVER_MSG_DATA, &d.block);
        // Lets the event loop handle the batch before the caller reads a quote.
        guitest::PumpFor(30);
    }

    // The next dialogs that open, one action each, in order.
    void WhenDialogsOpen(std::deque<std::function<void(QWidget*)>> actions)
    {
        pending = std::move(actions);
        // The timer goes on firing inside the event loop of a modal dialog, which is how an action
        // gets to run while the test itself is blocked. The view's widget owns the timer.
        auto* poll = new QTimer(view->GetWidget());
        QObject::connect(poll, &QTimer::timeout, [this, poll] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == handled.value(pending.size()))
                return;
            // A dialog that is up when no action is left ends the polling. Until then the timer
            // keeps running.
            if (pending.empty()) {
                poll->stop();
                poll->deleteLater();
                return;
            }
            handled[pending.size()] = modal;
            // Taken off the queue before it runs: an action may pump events, and a tick in the
            // meantime must not find it again.
            std::function<void(QWidget*)> act = std::move(pending.front());
            pending.pop_front();
            act(modal);
        });
        poll->start(20);
    }
    template <class T>
    static T* DialogOf(QWidget* modal)
    {
        // Null if the widget has no window object or one of another type; the actions check this
        // first.
        return dynamic_cast<T*>(CWnd::FromHandlePermanent(modal));
    }
    CCustomIndexList& Store() { return g_pDataProcessManager->CustomIndexes(); }
    void ShowIndexList(const char* name)
    {
        CSecBlock* block = app->Globals().blocks->FindBlock(name);
        // Ends only this helper. The calling test goes on after a failure here.
        ASSERT_NE(block, nullptr) << name;
        ASSERT_TRUE(region->ShowBlock(block));
        // Fills at once, without waiting for the fill timer.
        Grid()->FillGrid();
    }

    // Belong to the securities list; the fixture only points at them.
    std::vector<CSecurities*> members;
    std::deque<std::function<void(QWidget*)>> pending;
    // Guarded: a later dialog may be made at the address of one that is gone.
    QMap<size_t, QPointer<QWidget>> handled;
};

TEST_F(CustomIndexInFrameTest, ANewIndexOfFiveMembersFollowsTheirQuotesAndOpensItsDayChart)
{
    ShowIndexList("自定义指数");
    bool weightGreyed = false, weightInCustom = false, refreshGreyed = false;
    int rows = 0;
    std::string caption, blankName, shareText;
    // Runs inside OnGridCommand below. It stores what it sees in the locals, which are checked
    // once the dialog has closed.
    WhenDialogsOpen({[&](QWidget* modal) {
        auto* dialog = DialogOf<CSelfDefineIndexDlg>(modal);
        ASSERT_NE(dialog, nullptr);
        caption = modal->windowTitle().toStdString();
        for (CSecurities* s : members)
            dialog->WorkingCopy().AddMember(s);
        // Setting a button from code does not clear the others in its group, so the old mode is
        // cleared by hand. The command message then tells the dialog of the change.
        dialog->CheckDlgButton(CSelfDefineIndexDlg::IDC_MODE_FIRST + CIW_TOTAL_SHARES, 0);
        dialog->CheckDlgButton(CSelfDefineIndexDlg::IDC_MODE_FIRST + CIW_EQUAL, 1);
        dialog->SendMessage(WM_COMMAND, CSelfDefineIndexDlg::IDC_MODE_FIRST + CIW_EQUAL, 0);
        rows = dialog->MemberList()->topLevelItemCount();
        shareText = dialog->MemberList()->topLevelItem(0)->text(2).toStdString();
        weightGreyed = !dialog->GetDlgItem(CSelfDefineIndexDlg::IDC_WEIGHT)->IsWindowEnabled();
        refreshGreyed = !dialog->GetDlgItem(CSelfDefineIndexDlg::IDC_REFRESH)->IsWindowEnabled();
        // A blank name is refused and the dialog stays.
        dialog->SetDlgItemText(CSelfDefineIndexDlg::IDC_NAME, "   ");
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
        // The refusal is read from the recorded message boxes; the dialog is still open, so the
        // action goes on with it.
        blankName = boxes.Texts().empty() ? "" : boxes.Texts().back();
        dialog->SetDlgItemText(CSelfDefineIndexDlg::IDC_NAME, "五股指数");
        dialog->CheckDlgButton(CSelfDefineIndexDlg::IDC_MODE_FIRST + CIW_EQUAL, 0);
        dialog->CheckDlgButton(CSelfDefineIndexDlg::IDC_MODE_FIRST + CIW_CUSTOM, 1);
        dialog->SendMessage(WM_COMMAND, CSelfDefineIndexDlg::IDC_MODE_FIRST + CIW_CUSTOM, 0);
        weightInCustom = dialog->GetDlgItem(CSelfDefineIndexDlg::IDC_WEIGHT)->IsWindowEnabled();
        // Back to equal weights after the look at the custom mode, so the index is created with
        // the equal mode.
        dialog->CheckDlgButton(CSelfDefineIndexDlg::IDC_MODE_FIRST + CIW_CUSTOM, 0);
        dialog->CheckDlgButton(CSelfDefineIndexDlg::IDC_MODE_FIRST + CIW_EQUAL, 1);
        dialog->SendMessage(WM_COMMAND, CSelfDefineIndexDlg::IDC_MODE_FIRST + CIW_EQUAL, 0);
        dialog->MemberList()->setCurrentItem(dialog->MemberList()->topLevelItem(0));
        guitest::PumpFor(50);
        guitest::SaveTestImage(guitest::RenderWidget(modal), "custom_index_editor");
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
    }});
    ASSERT_TRUE(Grid()->OnGridCommand(23161));
    EXPECT_EQ(caption, "自定义指数");
    EXPECT_EQ(rows, 5);
    // Five members of equal weight: 100 / 5.
    EXPECT_EQ(shareText, "20.00%");
    EXPECT_TRUE(weightGreyed) << "the weight button outside 自定义权重";
    EXPECT_TRUE(weightInCustom);
    EXPECT_TRUE(refreshGreyed) << "刷新数据 has no action";
    EXPECT_EQ(blankName, "请输入指数名称");

    ASSERT_EQ(Store().SelfIndexes().size(), 1u);
    CCustomIndex* index = Store().SelfIndexes()[0].get();
    // The first self-defined index of a fresh store gets number 01.
    EXPECT_EQ(index->m_strCode, "$$AA01");
    EXPECT_EQ(index->m_strName, "五股指数");
    ASSERT_NE(index->m_pIndexSecurity, nullptr);
    EXPECT_TRUE(FileExists(app->Globals().profile->m_strBlkIndexFolder + "$$AA01.bdx"));
    // Waits for the history before quotes are sent and the chart is opened.
    EXPECT_GT(FinishCustomIndexCalc(), 0) << "the history computed on the worker and applied";

    // The members' quotes move the index's.
    DeliverQuotes(dispatchtest::At(10, 0), 1.0f, 1000);
    const float first = index->m_pIndexSecurity->GetRealFieldAt(REAL_LAST);
    EXPECT_GT(first, 0.0f);
    DeliverQuotes(dispatchtest::At(10, 1), 3.0f, 2000);
    const float later = index->m_pIndexSecurity->GetRealFieldAt(REAL_LAST);
    // The five rates add up to 6.5%, an average of 1.3% at step 1 and 3.9% at step 3, so the index
    // has to rise although one member falls further.
    EXPECT_GT(later, first) << "four of five members rose further";
    // The sum of the members' latest volumes, 10000. The 1000 each from the first batch is
    // replaced, not added.
    EXPECT_FLOAT_EQ(index->m_pIndexSecurity->GetRealFieldAt(REAL_VOLUME), 5 * 2000.0f);

    ShowIndexList("自定义指数");
    const std::vector<CSecurities*> listed = Grid()->GetData()->ListSecurities();
    EXPECT_NE(std::find(listed.begin(), listed.end(), index->m_pIndexSecurity), listed.end());
    guitest::PumpFor(100);
    guitest::SaveTestImage(guitest::RenderWidget(session->Frame()->GetWidget()), "custom_index_list");

    // Its day chart, like any index's.
    CMainFrame* frame = session->Frame();
    frame->ShowSecurityInChart(index->m_pIndexSecurity, 0, 8, "", -1);
    CLogicWorkSpace* live = app->Globals().globalManagers->WorkSpaces().GetLiveWorkSpace();
    CLogicChildWindow* chart = live->FindFirstOfKind(CWK_CHART);
    ASSERT_NE(chart, nullptr);
    // Looked up anew at each call, as the frame or its view may not exist yet while the test
    // waits.
    auto chartView = [&]() -> CSecChartView* {
        CViewFrame* f = frame->FrameOf(chart);
        return f ? dynamic_cast<CSecChartView*>(f->GetActiveView()) : nullptr;
    };
    // The chart loads in its own time, so the test waits up to 10 seconds. More than 50 bars is
    // well within the 120 days delivered.
    ASSERT_TRUE(guitest::WaitUntil(
        [&] { return chartView() && chartView()->Logic().MainChart()->DataList().GetCount() > 50; }, 10000));
    guitest::PumpFor(200);
    guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), "custom_index_day_chart");
}

TEST_F(CustomIndexInFrameTest, ABlockIndexOfAChosenBlockAndTheCodeChecks)
{
    CSecBlock* bank = app->Globals().blocks->GetOrCreateBlock({0, "银行"}, 1);
    ASSERT_NE(bank, nullptr);
    // The members have to be in the block before the command, since the index takes its five from
    // there.
    for (CSecurities* s : members)
        bank->AddSecurity(s, false);
    ShowIndexList("板块指数");
    std::string title;
    WhenDialogsOpen({[&](QWidget* modal) {
        auto* dialog = DialogOf<CBlockManagerDlg>(modal);
        ASSERT_NE(dialog, nullptr);
        title = modal->windowTitle().toStdString();
        // Selects the block on the page directly, then confirms as a user would.
        dialog->BlockPage()->SelectBlock(bank);
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
    }});
    ASSERT_TRUE(Grid()->OnGridCommand(23156));
    EXPECT_EQ(title, "选择板块");
    ASSERT_EQ(Store().BlockIndexes().size(), 1u);
    EXPECT_EQ(Store().BlockIndexes()[0]->m_strCode, "B$BI0001");
    EXPECT_EQ(Store().BlockIndexes()[0]->m_members.size(), 5u);
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().back(), "板块指数[银行]建立成功");
    // Finishes the calculation of the new index before the list is shown again.
    FinishCustomIndexCalc();
    ShowIndexList("板块指数");
    const std::vector<CSecurities*> listed = Grid()->GetData()->ListSecurities();
    EXPECT_EQ(listed.size(), 1u);

    // A second index of the same block is refused.
    WhenDialogsOpen({[&](QWidget* modal) {
        auto* dialog = DialogOf<CBlockManagerDlg>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->BlockPage()->SelectBlock(bank);
        dialog->SendMessage(WM_COMMAND, IDOK, 0);
    }});
    ASSERT_TRUE(Grid()->OnGridCommand(23156));
    // The second try ends in a message and leaves the store with the one index.
    EXPECT_EQ(boxes.Texts().back(), "板块指数[银行]已经存在");
    EXPECT_EQ(Store().BlockIndexes().size(), 1u);

    // Two self-defined indexes; the spin skips the taken codes both ways,
    // and an edit onto another index's code is refused.
    for (int i = 0; i < 2; ++i) {
        auto made = std::make_unique<CCustomIndex>();
        ASSERT_TRUE(made->InitNew(CCustomIndex::kKindSelf));
        made->AddMember(members[size_t(i)]);
        // The store takes over the released index. From here on only the returned pointer is used.
        CCustomIndex* held = Store().CreateSelfIndex(made.release());
        ASSERT_NE(held, nullptr);
        // Writes the file, so that the check for the removed $$AA02.bdx at the end means
        // something.
        ASSERT_TRUE(held->Save());
    }
    std::string up, down;
    {
        // Never given to the store, so the test still owns it. It is declared before the dialog
        // and so outlives it.
        auto fresh = std::make_unique<CCustomIndex>();
        ASSERT_TRUE(fresh->InitNew(CCustomIndex::kKindSelf));
        CSelfDefineIndexDlg dialog;
        dialog.m_bNewIndex = TRUE;
        dialog.SetCustomIndex(fresh.get());
        WhenDialogsOpen({[&](QWidget* modal) {
            auto* d = DialogOf<CSelfDefineIndexDlg>(modal);
            auto* code = modal->findChild<QLineEdit*>(QStringLiteral("code"));
            ASSERT_TRUE(d && code);
            code->setText("AA99");
            d->StepCode(1); // 99 → 1 and 2 are taken → 3
            up = code->text().toStdString();
            code->setText("AA03");
            d->StepCode(-1); // 2 and 1 are taken → 99
            down = code->text().toStdString();
            // Cancelled: the store keeps just the two indexes, AA01 and AA02.
            d->SendMessage(WM_COMMAND, IDCANCEL, 0);
        }});
        dialog.DoModal();
    }
    EXPECT_EQ(up, "AA03");
    EXPECT_EQ(down, "AA99");

    // The one with code $$AA02; its dialog edits an index the store already holds.
    CCustomIndex* second = Store().SelfIndexes()[1].get();
    // Drops the earlier messages, so that the first one found below comes from this dialog.
    boxes.Clear();
    {
        CSelfDefineIndexDlg dialog;
        dialog.SetCustomIndex(second);
        WhenDialogsOpen({[&](QWidget* modal) {
            auto* d = DialogOf<CSelfDefineIndexDlg>(modal);
            auto* code = modal->findChild<QLineEdit*>(QStringLiteral("code"));
            ASSERT_TRUE(d && code);
            // The code field holds the code without its "$$", which the stored code has in front.
            code->setText("AA01");
            d->SendMessage(WM_COMMAND, IDOK, 0); // another index's code
            code->setText("AA07");
            d->SendMessage(WM_COMMAND, IDOK, 0); // a free one: the index moves there
        }});
        // The refused OK leaves the dialog open, so the same action can try AA07, and only that
        // second OK ends DoModal.
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    ASSERT_FALSE(boxes.Texts().empty());
    EXPECT_EQ(boxes.Texts().front(), "指数代码已经存在,请重新设定");
    EXPECT_EQ(second->m_strCode, "$$AA07");
    ASSERT_NE(second->m_pIndexSecurity, nullptr);
    // The index's security has moved along with the code, so quotes and charts find it under the
    // new one.
    EXPECT_EQ(second->m_pIndexSecurity->GetFullCode(), "$$AA07");
    EXPECT_EQ(app->Globals().securities->FindSecurity("$$AA02"), nullptr) << "the old code's security went";
    const std::string folder = app->Globals().profile->m_strBlkIndexFolder;
    EXPECT_TRUE(FileExists(folder + "$$AA07.bdx"));
    EXPECT_FALSE(FileExists(folder + "$$AA02.bdx")) << "the renamed code's old file is removed";
}

} // namespace
