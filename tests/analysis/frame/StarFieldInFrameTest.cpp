// The star field window in the program's main frame: "新建星空图" asks the
// settings of a fresh definition and opens it, the points come from the worker, a dragged band shows
// its statistics and Esc takes it away, a band let go zooms and Esc undoes
// the zoom, a point under the pointer gives its tip and a double-click
// selects it; the pictures are saved for a person to look at.

#include "analysis/StarFieldGroup.h"
#include "analysis/ui/StarFieldListDlg.h"
#include "analysis/ui/StarFieldRegion.h"
#include "analysis/ui/StarFieldView.h"
#include "analysis/ui/StarViewSetDlg.h"
#include "screening/Condition.h"
#include "screening/ui/SelectFormulaDlg.h"
#include "formula/FormulaTree.h"
#include "app/TerminalSession.h"
#include "chartwindows/LayoutCellGeometry.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/SecChartView.h"
#include "panels/ui/SheetRegionContainer.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/MessageBox.h"
#include "securities/RealData.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/ui/BlockManagerDlg.h"
#include "securities/ui/SelectBlockDlg.h"
#include "securities/SecurityTypes.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/startup/GlobalManagers.h"
#include "shell/startup/MoraineApp.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/MarketGen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// Starts the whole program on a home folder of its own, with made-up securities and fixed prices,
// and opens the main frame for each test. SetUp goes from the application to its data, the session
// and the blocks; TearDown goes back the other way. The helpers arm dialog handlers, which have to
// be in place before the command that opens the dialog, and find the star field in its window.
class StarFieldInFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // The program's formulas, for a formula axis.
        setenv("MORAINE_SHARE_DIR", MORAINE_SHARE_FOLDER, 1);
        // Set before the application is made, so that its data folder lies inside the temporary
        // one. The variable belongs to the process and also holds for an application made later in
        // the same test.
        setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
        app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", dir.File("home")});
        ASSERT_TRUE(app->InitInstance()) << app->Error();
        // Has to stand between InitInstance, after which the settings can be reached, and the
        // opening of the session, so that no receiver starts by itself.
        app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        securities = marketgen::PopulateSecurities(*app->Globals().securities, 7, 60);
        // Sized once, before the first address is taken: the securities keep pointers into this
        // vector, and growing it later would move the records away from them.
        records.resize(securities.size());
        int i = 0;
        for (CSecurities* s : securities) {
            // The record is bound first, since the field values set next are stored in it.
            s->BindRealData(&records[size_t(i)]);
            // Price 5..27 across, rise -5..5 up: a scatter over the whole plot.
            s->SetRealFieldAt(REAL_LAST, 5.0f + float((i * 7) % 23));
            // The multipliers spread neighbours apart: security 4 gets price 5 + 28 % 23 = 10 and
            // rise 20 % 11 - 5 = 4, security 5 gets price 17 and rise -2.
            s->SetRealFieldAt(REAL_CHANGEPCT, float((i * 5) % 11) - 5.0f);
            // Field id 41 is turned into an index by taking off the first id. It gets the same
            // rise as above, so the two fields agree.
            s->SetRealFieldAt(int(41 - kFirstRealFieldId), float((i * 5) % 11) - 5.0f);
            ++i;
        }
        session = std::make_unique<CTerminalSession>(*app);
        ASSERT_TRUE(session->Open(true, false));
        CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
        ASSERT_NE(blocks, nullptr);
        // The blocks are rebuilt after the securities are in, so that they have members; the share
        // block is checked at once because the block tests need it filled.
        blocks->Rebuild();
        CSecBlock* shares = blocks->FindBlock("A股板块");
        ASSERT_NE(shares, nullptr);
        ASSERT_FALSE(shares->Members().empty());
        frame = session->Frame();
        // A fixed size, since the mouse positions in the tests are worked out from the plot and
        // the panel as laid out in this frame.
        frame->GetWidget()->resize(1000, 640);
        frame->ShowWindow(SW_SHOW);
        live = app->Globals().globalManagers->WorkSpaces().GetLiveWorkSpace();
        ASSERT_NE(live, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at a failed ASSERT, so the session and the
        // application may not be there yet.
        if (session)
            session->Close();
        session.reset();
        // Takes the records away while the securities still exist; after ExitInstance these
        // pointers must not be used. The restart test empties the vector for the same reason.
        for (CSecurities* s : securities)
            s->BindRealData(nullptr);
        if (app)
            app->ExitInstance();
        // Moves the process out of its working folder before the members, the temporary folder
        // among them, are destroyed.
        ASSERT_EQ(chdir("/"), 0);
    }

    template <typename T>
    static T* DialogOf(QWidget* modal)
    {
        // The cast gives null when another kind of dialog has come up, so callers assert the
        // result before using it.
        return dynamic_cast<T*>(CWnd::FromHandlePermanent(modal));
    }
    static void Click(CWnd* dialog, UINT id) { qobject_cast<QAbstractButton*>(dialog->GetDlgItemWidget(id))->click(); }
    static void Choose(CWnd* dialog, UINT id, int index)
    {
        auto* combo = qobject_cast<QComboBox*>(dialog->GetDlgItemWidget(id));
        // setCurrentIndex alone does not send activated, which Qt keeps for a user's choice, so it
        // is sent by hand. This also reaches the dialog when the index was already the current
        // one.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // The settings of "新建星空图" taken as they come.
    void AcceptSettings()
    {
        // Only arms the handler and returns; the command that opens the settings must follow.
        guitest::WhenDialogOpens([](QWidget* modal) {
            auto* settings = DialogOf<CStarViewSetDlg>(modal);
            ASSERT_NE(settings, nullptr);
            Click(settings, IDOK);
        });
    }
    // Picks the row of the name in the list dialog and closes it with OK.
    void PickInList(const std::string& name, const std::string& picture)
    {
        // The strings are captured by copy, because the handler runs after this function has
        // returned and its arguments may be gone.
        guitest::WhenDialogOpens([name, picture](QWidget* modal) {
            auto* list = DialogOf<CStarFieldListDlg>(modal);
            ASSERT_NE(list, nullptr);
            auto* items = qobject_cast<QListWidget*>(list->GetDlgItemWidget(CStarFieldListDlg::IDC_LIST));
            for (int i = 0; i < items->count(); ++i)
                if (items->item(i)->text().toStdString() == name)
                    items->setCurrentRow(i);
            guitest::PumpFor(30);
            // An empty picture name means that no picture is saved.
            if (!picture.empty())
                guitest::SaveTestImage(guitest::RenderWidget(modal), picture);
            Click(list, IDOK);
        });
    }
    CStarFieldRegion* WindowRegion(CStarFieldView** viewOut = nullptr)
    {
        // Every step may still be missing while the window opens. The result is then null, so the
        // function can be called again and again as a wait condition. The view is written at each
        // call too, null included.
        CLogicChildWindow* window = live->FindFirstOfKind(CWK_STAR_FIELD);
        CViewFrame* child = window ? frame->FrameOf(window) : nullptr;
        auto* view = child ? dynamic_cast<CStarFieldView*>(child->GetActiveView()) : nullptr;
        if (viewOut)
            *viewOut = view;
        return view ? view->GetStarFieldLogic()->FindStarField() : nullptr;
    }

    // Members are destroyed from the last to the first: the session goes before the application it
    // refers to, and the folder goes last, so the order of declaration matters.
    TempDir dir;
    ScriptedMessageBoxes boxes;
    std::unique_ptr<CMoraineApp> app;
    std::unique_ptr<CTerminalSession> session;
    CMainFrame* frame = nullptr;
    CLogicWorkSpace* live = nullptr;
    std::vector<CSecurities*> securities;
    // Holds the real data the securities point to; it must keep its size while they are bound.
    std::vector<SRealData> records;
};

// The steps build on each other: the zoom is taken back and all the points have returned before
// one of them is looked up for the tip and the double-click.
TEST_F(StarFieldInFrameTest, NewStarFieldOpensTheWindowWhereTheUserZoomsAndPicksAPoint)
{
    AcceptSettings();
    ASSERT_TRUE(frame->RouteCommand(23371));
    CLogicChildWindow* window = live->FindFirstOfKind(CWK_STAR_FIELD);
    ASSERT_NE(window, nullptr);
    CViewFrame* child = frame->FrameOf(window);
    ASSERT_NE(child, nullptr);
    auto* view = dynamic_cast<CStarFieldView*>(child->GetActiveView());
    ASSERT_NE(view, nullptr);
    CStarFieldRegion* region = nullptr;
    // The view may be there before its star field, so the pointer is fetched inside the wait.
    ASSERT_TRUE(guitest::WaitUntil([&] { return (region = view->GetStarFieldLogic()->FindStarField()) != nullptr; }));
    // Both parts are needed: before the first run begins nothing is computing either, and the
    // point list would still be empty.
    ASSERT_TRUE(guitest::WaitUntil([&] { return region->ComputedRuns() > 0 && !region->IsComputing(); }, 10000));
    const size_t all = region->Definition().m_points.size();
    // Enough points for the zoom to lose some and for index 3 to exist further down.
    ASSERT_GT(all, 10u);
    EXPECT_EQ(region->Definition().GetAxisCaption(0), "最新价");
    EXPECT_FALSE(region->IsHostedInChart());
    EXPECT_TRUE(region->RefreshTimer().isActive()) << "auto refresh";
    guitest::PumpFor(200);
    guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), "star-field-window");

    QWidget* w = view->GetWidget();
    const SStarPlot& plot = region->Plot();
    // The band runs from one quarter to three quarters of the plot each way. With a left edge of
    // 100 and a right edge of 500 it would go from 200 to 400, leaving the outer points outside.
    const QPoint anchor(plot.left + (plot.right - plot.left) / 4, plot.top + (plot.bottom - plot.top) / 4);
    const QPoint end(plot.left + 3 * (plot.right - plot.left) / 4, plot.top + 3 * (plot.bottom - plot.top) / 4);
    // A band dragged and not let go: its statistics; Esc takes it away.
    guitest::SendMouse(w, QEvent::MouseButtonPress, anchor, Qt::LeftButton, Qt::LeftButton);
    // In a move event no button is the cause, but the left one is held, so the two button
    // arguments differ.
    guitest::SendMouse(w, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(region->IsBandShown());
    EXPECT_GT(region->BandStatistics().count, 0);
    guitest::PumpFor(100);
    guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), "star-field-band");
    guitest::SendKey(w, Qt::Key_Escape);
    EXPECT_FALSE(region->IsBandShown());
    // The button is still down after Esc, so it is let go as a user would; this release must not
    // bring the band back to life.
    guitest::SendMouse(w, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(region->IsZoomed()) << "a band taken away does not zoom";

    // Let go: the plot zooms to the band; Esc gives the whole range back.
    guitest::SendMouse(w, QEvent::MouseButtonPress, anchor, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(w, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    guitest::SendMouse(w, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(region->IsZoomed());
    // Zooming shortens the point list itself, so an index taken before a zoom may mean another
    // point afterwards, or none.
    EXPECT_LT(region->Definition().m_points.size(), all);
    guitest::PumpFor(100);
    guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), "star-field-zoomed");
    // Noted before Esc, so that the wait can tell the new run from those already done.
    const int runs = region->ComputedRuns();
    guitest::SendKey(w, Qt::Key_Escape);
    EXPECT_FALSE(region->IsZoomed());
    ASSERT_TRUE(guitest::WaitUntil([&] { return region->ComputedRuns() > runs && !region->IsComputing(); }, 10000));
    EXPECT_EQ(region->Definition().m_points.size(), all);

    // The point under the pointer gives its tip; a double-click selects it.
    const SStarPoint point = region->Definition().m_points[3];
    guitest::SendMouse(w, QEvent::MouseMove, QPoint(point.px, point.py), Qt::NoButton, Qt::NoButton);
    // Several points can lie on the same pixel. The hit test says which one answers there, and the
    // tip and the selection are compared with that one instead of index 3.
    const int hit = HitTestStarPoints(region->Definition().m_points, point.px, point.py);
    ASSERT_GE(hit, 0);
    EXPECT_EQ(region->TipTitle(), region->Definition().m_points[size_t(hit)].security->GetName());
    EXPECT_NE(region->TipText().find("涨幅"), std::string::npos);
    guitest::SendMouse(w, QEvent::MouseButtonDblClick, QPoint(point.px, point.py), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(region->SelectedSecurity(), region->Definition().m_points[size_t(hit)].security);
    guitest::PumpFor(100);
    guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), "star-field-selected");
    // The whole round must pass without a message box.
    EXPECT_TRUE(boxes.Texts().empty());

    // Asked again, the one window comes forward.
    AcceptSettings();
    ASSERT_TRUE(frame->RouteCommand(23371));
    int windows = 0;
    for (CLogicChildWindow* c : live->Children())
        windows += c->m_wKind == CWK_STAR_FIELD;
    EXPECT_EQ(windows, 1);
}

// The whole round of a saved star field: made in the settings as blocks with
// a formula axis, saved under its name and again over it, opened from the
// list, a row picked, two lines drawn, zoomed by a band, its points added to
// a block in a securities star field, and deleted with its file.
TEST_F(StarFieldInFrameTest, ASavedStarFieldIsMadeOpenedUsedAndDeleted)
{
    CFormulaTree* formulas = GetConditionFormulaTree();
    ASSERT_NE(formulas, nullptr);
    CFormulaObject* macd = formulas->FindFormula("MACD", 0);
    ASSERT_NE(macd, nullptr);
    std::string description;
    guitest::WhenDialogOpens([&](QWidget* modal) {
        auto* settings = DialogOf<CStarViewSetDlg>(modal);
        ASSERT_NE(settings, nullptr);
        settings->SetDlgItemText(CStarViewSetDlg::IDC_TITLE, "板块强弱");
        // The kind is chosen first, because the axis indexes that follow are those of block
        // points.
        Choose(settings, CStarViewSetDlg::IDC_KIND, STAR_POINTS_BLOCKS);
        Choose(settings, CStarViewSetDlg::IDC_Y_AXIS, 3);
        // "自设指标" opens the formula picker at once: MACD is chosen there.
        guitest::WhenDialogOpensOver(modal, [&](QWidget* pickerWidget) {
            auto* picker = DialogOf<CSelectFormulaDlg>(pickerWidget);
            ASSERT_NE(picker, nullptr);
            ASSERT_TRUE(picker->Tree().SelectFormula(macd));
            guitest::PumpFor(30);
            // The axis takes MACD's second line, DEA.
            Choose(picker, CFormulaTreeDlg::IDC_LINE, 1);
            guitest::SaveTestImage(guitest::RenderWidget(pickerWidget), "star-field-formula-picker");
            // OnOK can refuse and leave the picker open, which would hold up the settings below
            // it. The failure is then recorded with the messages shown, and the picker is
            // cancelled so that the test can go on.
            picker->OnOK();
            if (pickerWidget->isVisible()) {
                ADD_FAILURE() << "the picker stayed open: " << ::testing::PrintToString(boxes.Texts());
                picker->OnCancel();
            }
        });
        Choose(settings, CStarViewSetDlg::IDC_X_AXIS, STAR_BLK_FORMULA);
        // Read after the choice above has returned, when the picker has closed and the label names
        // the chosen formula.
        description = settings->GetDlgItemText(CStarViewSetDlg::IDC_X_LABEL);
        guitest::PumpFor(50);
        guitest::SaveTestImage(guitest::RenderWidget(modal), "star-field-settings-blocks");
        Click(settings, IDOK);
    });
    ASSERT_TRUE(frame->RouteCommand(23371));
    EXPECT_NE(description.find("MACD"), std::string::npos) << description;
    CStarFieldView* view = nullptr;
    CStarFieldRegion* region = nullptr;
    ASSERT_TRUE(guitest::WaitUntil([&] { return (region = WindowRegion(&view)) != nullptr; }));
    EXPECT_EQ(region->Definition().m_strName, "板块强弱");
    EXPECT_EQ(region->Definition().m_wPointKind, STAR_POINTS_BLOCKS);
    EXPECT_EQ(region->Definition().m_wXAxisKind, STAR_BLK_FORMULA);
    EXPECT_EQ(region->Definition().m_xCondition.m_strName, "MACD");
    // The line index counts from 0, so DEA, the second line, is 1.
    EXPECT_EQ(region->Definition().m_xCondition.m_test.m_wLineIndex, 1);
    // The blocks' values come from the worker: without day bars MACD has
    // no value; the average turnover and the rise text of each block with
    // members come.
    auto computed = [&] {
        size_t n = 0;
        // Counts blocks that have members, a y value and the right member count after the slash:
        // "3/12" gives "12". In a text without a slash, npos + 1 wraps to 0 and the whole text is
        // compared. The x value is left out, since the formula has none here.
        for (const SStarPoint& p : region->Definition().m_points)
            n += p.block && !p.block->Members().empty() && p.y != kStarMissing &&
                 p.text.substr(p.text.find('/') + 1) == std::to_string(p.block->Members().size());
        return n;
    };
    ASSERT_TRUE(guitest::WaitUntil([&] { return !region->IsComputing() && computed() > 0; }, 20000));
    QWidget* w = view->GetWidget();
    auto clickAt = [&](CPoint p) {
        guitest::SendMouse(w, QEvent::MouseButtonPress, QPoint(p.x, p.y), Qt::LeftButton, Qt::LeftButton);
        guitest::SendMouse(w, QEvent::MouseButtonRelease, QPoint(p.x, p.y), Qt::LeftButton, Qt::NoButton);
    };

    // "存" saves under the title; again, the question is answered Yes.
    const std::string file = CStarFieldObj::FilePathOf("板块强弱");
    // Emptied before each step, so that the count of boxes belongs to that step alone.
    boxes.Clear();
    clickAt(region->Panel().buttons[kStarToolSave].CenterPoint());
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "保存成功");
    EXPECT_TRUE(std::filesystem::exists(file));
    boxes.Clear();
    // Queued before the click, because the question is asked while the click is still running. The
    // question and the success message then make two boxes.
    boxes.Answer(IDYES);
    clickAt(region->Panel().buttons[kStarToolSave].CenterPoint());
    ASSERT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(boxes.Texts()[0], "星空图文件板块强弱已经存在，是否覆盖");
    EXPECT_EQ(boxes.Texts()[1], "保存成功");
    CStarFieldGroup* group = GetStarFieldGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->FindByName("板块强弱"), nullptr);

    // A fresh star field in the window, then the saved one opened from the list.
    AcceptSettings();
    ASSERT_TRUE(frame->RouteCommand(23371));
    // The window and its region are used again, with a new definition. The kind going back to
    // securities shows that the change has arrived, so the old region pointer can be polled.
    ASSERT_TRUE(guitest::WaitUntil([&] { return region->Definition().m_wPointKind == STAR_POINTS_SECURITIES; }));
    PickInList("板块强弱", "star-field-list-dialog");
    ASSERT_TRUE(frame->RouteCommand(23373));
    // The name is waited for first; otherwise the wait for values could be met by the points of
    // the fresh star field.
    ASSERT_TRUE(guitest::WaitUntil([&] { return region->Definition().m_strName == "板块强弱"; }));
    ASSERT_TRUE(guitest::WaitUntil([&] { return !region->IsComputing() && !region->Definition().m_points.empty(); }, 20000));

    // A row picked, two lines drawn.
    const CRect& rows = region->Panel().listRows;
    // 31 pixels below the top of the rows lies in the second row, which has index 1.
    clickAt(CPoint(rows.left + 40, rows.top + 21 + 10));
    EXPECT_EQ(region->SelectedRowIndex(), 1);
    clickAt(region->Panel().buttons[kStarToolDraw].CenterPoint());
    ASSERT_TRUE(region->Lines().drawing);
    const CRect plot = region->PlotRect();
    // The same three events as for a band; with drawing switched on, they make a line instead of a
    // zoom.
    auto drag = [&](CPoint a, CPoint b) {
        guitest::SendMouse(w, QEvent::MouseButtonPress, QPoint(a.x, a.y), Qt::LeftButton, Qt::LeftButton);
        guitest::SendMouse(w, QEvent::MouseMove, QPoint(b.x, b.y), Qt::NoButton, Qt::LeftButton);
        guitest::SendMouse(w, QEvent::MouseButtonRelease, QPoint(b.x, b.y), Qt::LeftButton, Qt::NoButton);
    };
    drag(CPoint(plot.left + 20, plot.top + 20), CPoint(plot.right - 40, plot.bottom - 30));
    // Runs upwards across the first line, so lines are drawn in both directions.
    drag(CPoint(plot.left + 20, plot.bottom - 20), CPoint(plot.right - 40, plot.top + 30));
    EXPECT_EQ(region->Lines().count, 2);
    guitest::PumpFor(100);
    guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), "star-field-lines");
    // The second press on the button ends drawing and takes the lines away. Without it the drag
    // further down would draw a line and not zoom.
    clickAt(region->Panel().buttons[kStarToolDraw].CenterPoint());
    EXPECT_EQ(region->Lines().count, 0);
    // A securities star field: zoomed by a band, its menu, its points added
    // to a block in list order.
    AcceptSettings();
    ASSERT_TRUE(frame->RouteCommand(23371));
    ASSERT_TRUE(guitest::WaitUntil([&] { return region->Definition().m_wPointKind == STAR_POINTS_SECURITIES && !region->IsComputing(); }, 20000));

    // A band that zooms, and the menu then.
    const CRect plotNow = region->PlotRect();
    const CPoint a(plotNow.left + 2, plotNow.top + 2), b(plotNow.right - 2, plotNow.bottom - 2);
    guitest::SendMouse(w, QEvent::MouseButtonPress, QPoint(a.x, a.y), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(w, QEvent::MouseMove, QPoint(b.x, b.y), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(region->IsBandShown());
    // Read while the button is still down, as the count belongs to the band and not to the zoom
    // that follows.
    EXPECT_FALSE(region->InfoRows()[7].value.empty()) << "the band's count in the information box";
    guitest::PumpFor(50);
    guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), "star-field-band-statistics");
    guitest::SendMouse(w, QEvent::MouseButtonRelease, QPoint(b.x, b.y), Qt::LeftButton, Qt::NoButton);
    // The zoom has to stay on for the menu, whose first entry is expected to be live.
    EXPECT_TRUE(region->IsZoomed());

    // The menu of the window, as the right button shows it.
    std::vector<std::string> items;
    // A popup menu can hold up the call that opens it until it closes, so it is looked at from a
    // timer that starts before the right click and runs in the menu's own event loop.
    auto* poll = new QTimer(w);
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before anything else, so that a further tick cannot list the same menu twice.
        poll->stop();
        // A disabled entry gets a suffix, so the plain text expected below proves both the name
        // and that the entry is live.
        for (QAction* action : menu->actions())
            items.push_back(action->text().toStdString() + (action->isEnabled() ? "" : " (greyed)"));
        QImage picture = guitest::RenderWidget(frame->GetWidget());
        {
            // The menu is a window of its own and not part of the frame's picture, so it is
            // painted in at its place. The inner block ends the painter before the picture is
            // saved.
            QPainter painter(&picture);
            painter.drawImage(frame->GetWidget()->mapFromGlobal(menu->mapToGlobal(QPoint(0, 0))), menu->grab().toImage());
        }
        guitest::SaveTestImage(picture, "star-field-menu");
        // Ends the menu's event loop, which lets the right click return.
        menu->close();
    });
    poll->start(10);
    const CPoint m(plotNow.left + plotNow.Width() / 3, plotNow.top + plotNow.Height() / 3);
    guitest::SendMouse(w, QEvent::MouseButtonPress, QPoint(m.x, m.y), Qt::RightButton, Qt::RightButton);
    guitest::SendMouse(w, QEvent::MouseButtonRelease, QPoint(m.x, m.y), Qt::RightButton, Qt::NoButton);
    ASSERT_TRUE(guitest::WaitUntil([&] { return !items.empty(); }));
    // The timer refers to locals of this test and would otherwise live as long as the widget it
    // belongs to.
    delete poll;
    EXPECT_EQ(items[0], "取消放大") << "zoomed: live";
    EXPECT_EQ(items[1], "加入到板块") << "securities can join a block";

    CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    CSecBlock* own = blocks->GetOrCreateBlock({0, "星空选股"}, 1);
    ASSERT_NE(own, nullptr);
    // The block is hung under a block kind, so that it has a place in the manager's tree, where
    // the handler below selects it.
    blocks->NewBlockKind("我的板块")->AddChild(own, 1);
    // The growth is compared instead of the size, so members already in the block would not
    // disturb the check.
    const size_t before = own->Members().size();
    guitest::WhenDialogOpens([&](QWidget* modal) {
        auto* manager = DialogOf<CBlockManagerDlg>(modal);
        ASSERT_NE(manager, nullptr);
        manager->BlockPage()->SelectBlock(own);
        guitest::SaveTestImage(guitest::RenderWidget(modal), "star-field-add-to-block");
        manager->OnOK();
    });
    EXPECT_TRUE(region->OnCommand(23378));
    // The star field is still zoomed, so the number added is that of the points left in the list,
    // each as a new member.
    EXPECT_EQ(own->Members().size(), before + region->Definition().m_points.size());
    // The last point must be the last member, which shows that the order of the list is kept.
    EXPECT_EQ(own->Members().back(), region->Definition().m_points.back().security);

    // "删除星空图": picked in the list, it goes with its file.
    boxes.Clear();
    PickInList("板块强弱", "");
    ASSERT_TRUE(frame->RouteCommand(23372));
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(boxes.Texts()[0], "删除成功");
    // The saved star field must be gone from the group in memory as well as from the disk.
    EXPECT_EQ(group->FindByName("板块强弱"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Blocks as points: each block placed by its average rise and its weighted
// price from the worker, with "rising/members" in its row, and its tip.
TEST_F(StarFieldInFrameTest, BlockPointsArePlacedByTheirBlocksValues)
{
    // Float shares, the weights of the weighted price.
    for (size_t i = 0; i < securities.size(); ++i)
        securities[i]->Capital()[2] = 100.0f + float(i);
    guitest::WhenDialogOpens([&](QWidget* modal) {
        auto* settings = DialogOf<CStarViewSetDlg>(modal);
        ASSERT_NE(settings, nullptr);
        settings->SetDlgItemText(CStarViewSetDlg::IDC_TITLE, "板块涨幅");
        Choose(settings, CStarViewSetDlg::IDC_KIND, STAR_POINTS_BLOCKS);
        Choose(settings, CStarViewSetDlg::IDC_X_AXIS, 1); // 平均涨幅
        Choose(settings, CStarViewSetDlg::IDC_Y_AXIS, 0); // 加权均价
        Click(settings, IDOK);
    });
    ASSERT_TRUE(frame->RouteCommand(23371));
    CStarFieldView* view = nullptr;
    CStarFieldRegion* region = nullptr;
    ASSERT_TRUE(guitest::WaitUntil([&] { return (region = WindowRegion(&view)) != nullptr; }));
    ASSERT_EQ(region->Definition().m_wPointKind, STAR_POINTS_BLOCKS);
    std::vector<const SStarPoint*> withMembers;
    ASSERT_TRUE(guitest::WaitUntil([&] {
        // The list holds pointers into the definition's points, so it is built anew at each try;
        // the worker may have filled the points again since the last one.
        withMembers.clear();
        bool all = !region->IsComputing() && !region->Definition().m_points.empty();
        for (const SStarPoint& p : region->Definition().m_points)
            if (p.block && !p.block->Members().empty()) {
                withMembers.push_back(&p);
                // One block with members but without a value keeps the wait going; blocks without
                // members are passed over, as they have nothing to average.
                all = all && p.x != kStarMissing && p.y != kStarMissing;
            }
        return all && !withMembers.empty();
    }, 20000));
    EXPECT_EQ(region->Definition().GetAxisCaption(0), "平均涨幅");
    EXPECT_EQ(region->Definition().GetAxisCaption(1), "加权均价");
    for (const SStarPoint* p : withMembers) {
        int rising = 0;
        // Counted here from the members themselves, as a check on the worker. Only a rise above 0
        // counts: members at 4, 0 and -5 give "1/3".
        for (CSecurities* s : p->block->Members())
            rising += s->GetRealFieldAt(REAL_CHANGEPCT) > 0;
        EXPECT_EQ(p->text, std::to_string(rising) + "/" + std::to_string(p->block->Members().size()))
            << p->block->GetName();
        // The weights are all positive, so the weighted price cannot leave the range of the
        // prices. Securities 0 and 1 alone, at 5 and 12 with weights 100 and 101, would give 1712
        // / 201, about 8.52.
        EXPECT_GE(p->y, 5) << p->block->GetName() << ": a price between the members' 5 and 27";
        EXPECT_LE(p->y, 27) << p->block->GetName();
    }
    guitest::PumpFor(200);
    guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), "star-field-blocks");

    const SStarPoint point = *withMembers.front();
    QWidget* w = view->GetWidget();
    guitest::SendMouse(w, QEvent::MouseMove, QPoint(point.px, point.py), Qt::NoButton, Qt::NoButton);
    const int hit = HitTestStarPoints(region->Definition().m_points, point.px, point.py);
    ASSERT_GE(hit, 0);
    // With blocks as points the tip is titled with the block's name, where a securities star field
    // shows the security's. The hit test again settles which of several points on one pixel is
    // meant.
    EXPECT_EQ(region->TipTitle(), region->Definition().m_points[size_t(hit)].block->GetName());
    guitest::PumpFor(100);
    guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), "star-field-blocks-tip");
    EXPECT_TRUE(boxes.Texts().empty()) << ::testing::PrintToString(boxes.Texts());
}

// A chart's page with the star field in its side panel, saved by the
// design command "保存版面", keeps the star field's definition: the next
// start shows the chart's page with the region and its definition again.
TEST_F(StarFieldInFrameTest, AChartsSavedPageKeepsTheStarFieldsDefinitionAfterARestart)
{
    auto chartRegion = [&](CSecurities* security, CChartLogicView** logicOut) -> CStarFieldRegion* {
        // Shows the security in the chart at each call, waits for the chart's view and searches
        // its page. It returns null when the chart does not come and also when the page has no
        // star field; callers tell the two apart by logicOut, which is set before the search.
        frame->ShowSecurityInChart(security, 0, 8, "", -1);
        CLogicChildWindow* chart = live->FindFirstOfKind(CWK_CHART);
        CSecChartView* view = nullptr;
        if (!chart || !guitest::WaitUntil([&] {
                CViewFrame* f = frame->FrameOf(chart);
                return f && (view = dynamic_cast<CSecChartView*>(f->GetActiveView())) != nullptr;
            }))
            return nullptr;
        *logicOut = &view->Logic();
        // In a chart the star field is not a region of the page itself but sits in a container in
        // the side panel, so the search goes one level down.
        for (CBaseChartRegion* r : view->Logic().PageRegions())
            if (auto* container = dynamic_cast<CSheetRegionContainer*>(r))
                for (CSheetRegionBaseWnd* sheet : container->Regions())
                    if (auto* star = dynamic_cast<CStarFieldRegion*>(sheet))
                        return star;
        return nullptr;
    };
    CChartLogicView* logic = nullptr;
    EXPECT_EQ(chartRegion(securities[0], &logic), nullptr) << "the standard page has no star field";
    ASSERT_NE(logic, nullptr);
    // Inserting to the right needs a cell to insert beside, so the main chart is selected first.
    logic->SelectCell(logic->MainChart());
    logic->AddRegions(kCmdInsertRight, {CStarFieldRegion::kKind}, false);
    CStarFieldRegion* region = chartRegion(securities[0], &logic);
    ASSERT_NE(region, nullptr);
    // Blocks and these axes differ from what a fresh star field has, so a page that lost its
    // definition would not pass the checks after the restart.
    CStarFieldObj definition;
    definition.m_strName = "板块涨幅";
    definition.m_wPointKind = STAR_POINTS_BLOCKS;
    definition.m_strRangeName = "全部板块";
    definition.m_wXAxisKind = 1; // 平均涨幅
    definition.m_wYAxisKind = 0; // 加权均价
    region->ApplyDefinition(definition);
    ASSERT_TRUE(logic->OnLayoutCommand(23091)); // 保存版面
    // Kept as text, since the security object goes with the application and has to be found again
    // by its code.
    const std::string code = securities[0]->GetFullCode();

    // The same order as in TearDown: close the session, take the records away, then end the
    // application. The vector is emptied so that TearDown does not touch the old securities.
    session->Close();
    session.reset();
    for (CSecurities* s : securities)
        s->BindRealData(nullptr);
    securities.clear();
    app->ExitInstance();
    // Starts on the same home folder, so the saved page can reach the second run only through the
    // files written there.
    app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", dir.File("home")});
    ASSERT_TRUE(app->InitInstance()) << app->Error();
    app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
    CSecurities* again = app->Globals().securities->FindSecurity(code);
    ASSERT_NE(again, nullptr) << "the securities are kept";
    session = std::make_unique<CTerminalSession>(*app);
    ASSERT_TRUE(session->Open(true, false));
    // The frame and the workspace of the first session are gone, so the fixture's pointers are set
    // to the new ones before anything uses them.
    frame = session->Frame();
    frame->GetWidget()->resize(1000, 640);
    frame->ShowWindow(SW_SHOW);
    live = app->Globals().globalManagers->WorkSpaces().GetLiveWorkSpace();
    ASSERT_NE(live, nullptr);

    // Shown through the new security object; the star field must be there without being added
    // again.
    region = chartRegion(again, &logic);
    ASSERT_NE(region, nullptr) << "the saved page shows the star field";
    const CStarFieldObj& kept = region->Definition();
    EXPECT_EQ(kept.m_strName, "板块涨幅");
    EXPECT_EQ(kept.m_wPointKind, STAR_POINTS_BLOCKS);
    EXPECT_EQ(kept.m_strRangeName, "全部板块");
    EXPECT_EQ(kept.GetAxisCaption(0), "平均涨幅");
    EXPECT_EQ(kept.GetAxisCaption(1), "加权均价");
    // Waits for a finished run but does not look at the points: no price records are bound to the
    // securities after the restart.
    ASSERT_TRUE(guitest::WaitUntil([&] { return region->ComputedRuns() > 0 && !region->IsComputing(); }, 10000));
    guitest::PumpFor(200);
    guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), "star-field-in-chart-after-restart");
}

// In a chart the star field is a side-panel region: a double-click on a
// point changes the chart to that security.
TEST_F(StarFieldInFrameTest, InAChartADoubleClickedPointChangesTheChartsSecurity)
{
    frame->ShowSecurityInChart(securities[0], 0, 8, "", -1);
    CLogicChildWindow* chart = live->FindFirstOfKind(CWK_CHART);
    ASSERT_NE(chart, nullptr);
    CSecChartView* view = nullptr;
    // The chart's window may exist before its view, so the view is fetched inside the wait.
    ASSERT_TRUE(guitest::WaitUntil([&] {
        CViewFrame* f = frame->FrameOf(chart);
        return f && (view = dynamic_cast<CSecChartView*>(f->GetActiveView())) != nullptr;
    }));
    CChartLogicView& logic = view->Logic();
    logic.SelectCell(logic.MainChart());
    logic.AddRegions(kCmdInsertRight, {CStarFieldRegion::kKind}, false);
    CStarFieldRegion* region = nullptr;
    for (CBaseChartRegion* r : logic.PageRegions())
        if (auto* container = dynamic_cast<CSheetRegionContainer*>(r))
            for (CSheetRegionBaseWnd* sheet : container->Regions())
                if (auto* star = dynamic_cast<CStarFieldRegion*>(sheet))
                    region = star;
    ASSERT_NE(region, nullptr);
    // The same region class works in both places; this flag tells the side panel from the star
    // field's own window, where it is false.
    EXPECT_TRUE(region->IsHostedInChart());
    ASSERT_TRUE(guitest::WaitUntil([&] { return region->ComputedRuns() > 0 && !region->IsComputing(); }, 10000));
    guitest::PumpFor(200);
    guitest::SaveTestImage(guitest::RenderWidget(frame->GetWidget()), "star-field-in-chart");

    int other = -1;
    const auto& points = region->Definition().m_points;
    // Looks for a point whose double-click has a clear result: another security than the one
    // shown, and not covered by a second point, so that the hit test at its own pixel gives its
    // own index. The loop stops at the first one found, and -1 means there was none.
    for (size_t i = 0; i < points.size() && other < 0; ++i)
        if (points[i].security != securities[0] && HitTestStarPoints(points, points[i].px, points[i].py) == int(i))
            other = int(i);
    ASSERT_GE(other, 0);
    // Taken before the double-click, since a change of the chart may fill the points again.
    CSecurities* picked = points[size_t(other)].security;
    guitest::SendMouse(view->GetWidget(), QEvent::MouseButtonDblClick, QPoint(points[size_t(other)].px, points[size_t(other)].py),
                       Qt::LeftButton, Qt::LeftButton);
    // In its own window a double-click only selects the point; here the chart must follow, which
    // may take a few turns of the event loop.
    EXPECT_TRUE(guitest::WaitUntil([&] { return logic.GetCurrentSecurity() == picked; }));
}

} // namespace
