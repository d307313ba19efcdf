// The drawing tree over a drawing list of its own: the root and its sets,
// "查看" greyed on the root, the statistics window, deleting a set whose
// trend line is an alert, "恢复默认" with the alert monitor off and on, and
// the root's path after "另存为".

#include "drawings/ChartPaintObj.h"
#include "drawings/DrawingTreeActions.h"
#include "drawings/PaintObjList.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "drawings/ui/PaintObjTreeCtrl.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/Menu.h"
#include "shell/ui/MainFrameServices.h"
#include "tests/drawings/RecordingLineAlerts.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/TestMarket.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Runs the tree's commands on a private drawing list and checks three things after each: the list,
// the tree's items and the calls that left the tree. Those calls end in recorders installed
// through global setters: CRecordingFrame notes the security and cycle of a chart to open and
// returns null, and one alert recorder acts as both registrar and monitor. Tests normally fill the
// list first, then create the tree, select an item and run a command, because commands work on the
// selection. Message boxes and file dialogs are answered by scripts set up beforehand.
class CRecordingFrame : public IMainFrameServices {
public:
    IChartCycle* ShowSecurityInChart(CSecurities* security, int, int cycle, const std::string&, int) override
    {
        // Kept in call order, so a test that compares the whole vector also notices a call too
        // many.
        shown.emplace_back(security, cycle);
        return nullptr;
    }
    std::vector<std::pair<CSecurities*, int>> shown;
};

// Holds the market, the list, the recorders and the tree for one test. The tree is created later
// by MakeTree, which lets a test choose what the list contains at that moment.
class PaintObjTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        m_pufa = m_market.Add("SH600000", "浦发银行");
        m_vanke = m_market.Add("SZ000002", "万科A");
        m_list.SetSecurities(&m_market.list);
        m_list.SetUserFolder(m_dir.Path() + "/");
        // The same object takes both roles, so registering, detaching and removal from the monitor
        // can be checked in one place.
        SetLineAlertRegistrar(&m_alerts);
        SetTrendLineAlertMonitor(&m_alerts);
        SetMainFrameServices(&m_frame);
        // A visible parent is needed because the double click test works on item rectangles of a
        // tree that is really shown.
        ASSERT_TRUE(m_host.Create("host", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 320, 300), nullptr));
    }
    // The setters keep pointers to members of this fixture, which is destroyed right after this.
    // They are reset here so that no later test reaches a dead recorder.
    void TearDown() override
    {
        SetMainFrameServices(nullptr);
        SetTrendLineAlertMonitor(nullptr);
        SetLineAlertRegistrar(nullptr);
    }
    // Call it after filling the list; sets added later appear only after RefreshAll, as in the
    // statistics test.
    void MakeTree()
    {
        ASSERT_TRUE(m_tree.Create(WS_VISIBLE, CRect(0, 0, 300, 280), &m_host, 4));
        m_tree.SetStyle(0);
    }
    // A set with `alerts` alert-switched trend lines.
    static CChartPaintObj* AddSet(CPaintObjList& list, CSecurities* security, uint16_t period, int alerts)
    {
        CChartPaintObj* set = list.AddChart(security, period, "MAIN");
        for (int i = 0; i < alerts; ++i) {
            auto* line = new CPaintObject(PAINT_TREND);
            // A 1 in the first parameter is what makes a trend line an alert line;
            // RegisterLineAlerts counts these.
            line->m_fParam[0] = 1;
            set->m_arrObjects.push_back(line);
        }
        // The segment always comes last and is no alert, so a set with 2 alerts has 3 objects, and
        // object 0 is an alert line whenever there is one.
        set->m_arrObjects.push_back(new CPaintObject(PAINT_SEGMENT));
        return set;
    }
    // Saves one set, 万科A with cycle 9, through a list that dies on return. Its destruction can
    // leave entries in m_alerts.detached, so tests that check detaching clear that vector
    // afterwards.
    void WriteFile(const std::string& path, int alerts)
    {
        CPaintObjList file;
        // Sets refer to securities by pointer, so the temporary list shares the fixture's market.
        file.SetSecurities(&m_market.list);
        AddSet(file, m_vanke, 9, alerts);
        ASSERT_TRUE(file.SaveAsPath(path));
    }
    HTREEITEM Child(int i) const { return m_tree.Root()->child(i); }
    // The menu is built for the current selection, so select an item before calling. The result is
    // a set of flags to be tested with MF_GRAYED.
    UINT ViewState()
    {
        CMenu menu;
        m_tree.BuildContextMenu(menu);
        return menu.GetMenuState(CPaintObjTreeCtrl::ID_VIEW, MF_BYCOMMAND);
    }

    TempDir m_dir;
    marketgen::CTestMarket m_market;
    CSecurities* m_pufa = nullptr;
    CSecurities* m_vanke = nullptr;
    CPaintObjList m_list;
    CRecordingLineAlerts m_alerts;
    CRecordingFrame m_frame;
    CWnd m_host;
    // Declared last and so destroyed first, while the list it was given and its host window still
    // exist.
    CPaintObjTreeCtrl m_tree{&m_list};
};

} // namespace

// The sets are added with SZ000002 first, so finding SH600000 at child 0 shows sorting and not the
// order of adding.
TEST_F(PaintObjTreeTest, TheRootIsTheDrawingFileWithASortedChildPerSetAndViewIsGreyOnIt)
{
    AddSet(m_list, m_vanke, 8, 0);
    AddSet(m_list, m_pufa, 8, 0);
    MakeTree();
    ASSERT_NE(m_tree.Root(), nullptr);
    EXPECT_EQ(m_tree.GetItemText(m_tree.Root()), m_list.DefaultPath());
    EXPECT_TRUE(m_tree.Root()->font(0).bold());
    ASSERT_EQ(m_tree.Root()->childCount(), 2);
    EXPECT_EQ(m_tree.GetItemText(Child(0)), "SH600000-浦发银行-日线-MAIN");
    EXPECT_EQ(m_tree.GetItemText(Child(1)), "SZ000002-万科A-日线-MAIN");

    m_tree.SelectItem(m_tree.Root());
    EXPECT_TRUE(ViewState() & MF_GRAYED);
    m_tree.SelectItem(Child(1));
    EXPECT_FALSE(ViewState() & MF_GRAYED);
    guitest::SaveTestImage(guitest::RenderWindow(&m_tree), "drawing-tree");
}

// Both items get a full double click, but a single recorded call is expected: the one for the set,
// with its security and cycle 9.
TEST_F(PaintObjTreeTest, ADoubleClickOpensTheSetsChartAndOnTheRootDoesNothing)
{
    AddSet(m_list, m_vanke, 9, 0);
    MakeTree();
    QTreeWidget* tree = m_tree.GetTree();
    guitest::PumpFor(50);
    ASSERT_TRUE(tree->isVisible());
    ASSERT_FALSE(tree->visualItemRect(Child(0)).isEmpty());
    // The set has to go first: once the root is folded, its child has no visible rectangle to
    // click.
    for (HTREEITEM item : {Child(0), m_tree.Root()}) { // the root's double click folds it
        const QPoint at = tree->visualItemRect(item).center();
        QWidget* port = tree->viewport();
        guitest::SendMouse(port, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        guitest::SendMouse(port, QEvent::MouseButtonRelease, at, Qt::LeftButton);
        guitest::SendMouse(port, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        guitest::SendMouse(port, QEvent::MouseButtonRelease, at, Qt::LeftButton);
    }
    EXPECT_EQ(m_frame.shown, (std::vector<std::pair<CSecurities*, int>>{{m_vanke, 9}}));
}

TEST_F(PaintObjTreeTest, StatisticsShowNothingForAnEmptyListAndTheListingOtherwise)
{
    MakeTree();
    m_tree.SelectItem(m_tree.Root());
    bool opened = false;
    // Guards the case where nothing should open: if a dialog did appear, the timer would note it
    // and close it, so the command could not block the test.
    QTimer::singleShot(300, [&opened] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            opened = true;
            dialog->close();
        }
    });
    EXPECT_TRUE(m_tree.RunCommand(CPaintObjTreeCtrl::ID_STATISTICS));
    // Pumps 400 ms, longer than the timer's 300, so the timer has fired before the check and while
    // the captured flag is still in scope.
    guitest::PumpFor(400);
    EXPECT_FALSE(opened);

    AddSet(m_list, m_pufa, 8, 1);
    // The set was added behind the tree's back, so the items must be rebuilt before Child(0)
    // exists.
    m_tree.RefreshAll();
    m_tree.SelectItem(Child(0));
    std::string caption;
    // Must be arranged before the command, which does not return until the dialog is closed.
    guitest::WhenDialogOpens([&caption](QWidget* dialog) {
        caption = dialog->windowTitle().toStdString();
        dialog->close();
    });
    EXPECT_TRUE(m_tree.RunCommand(CPaintObjTreeCtrl::ID_STATISTICS));
    EXPECT_EQ(caption, "画线统计-SH600000-浦发银行-日线-MAIN");
}

TEST_F(PaintObjTreeTest, DeletingASetWithAnAlertLineAsksFirstThenUnlinksTheAlertAndDropsItsItem)
{
    CChartPaintObj* pufa = AddSet(m_list, m_pufa, 8, 1);
    AddSet(m_list, m_vanke, 8, 0);
    MakeTree();
    m_tree.SelectItem(Child(0));
    {
        // The inner scope ends this script before the next one with the opposite answer begins.
        ScriptedMessageBoxes boxes({IDNO});
        // True means the command was handled, not that something was deleted: it is also the
        // result after the answer No.
        EXPECT_TRUE(m_tree.RunCommand(CPaintObjTreeCtrl::ID_DELETE));
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"是否确定删除[SH600000-浦发银行-日线-MAIN]"});
        EXPECT_EQ(m_list.Charts().size(), 2u);
        EXPECT_TRUE(m_alerts.detached.empty());
    }
    ScriptedMessageBoxes boxes({IDYES});
    EXPECT_TRUE(m_tree.RunCommand(CPaintObjTreeCtrl::ID_DELETE));
    // The pointer is only compared. The set has left the list by now, so it must not be
    // dereferenced.
    EXPECT_EQ(m_alerts.detached, std::vector<const CChartPaintObj*>{pufa});
    ASSERT_EQ(m_list.Charts().size(), 1u);
    EXPECT_EQ(m_list.Charts()[0]->m_pSecurity, m_vanke);
    ASSERT_EQ(m_tree.Root()->childCount(), 1);
    EXPECT_EQ(m_tree.GetItemText(Child(0)), "SZ000002-万科A-日线-MAIN");
}

TEST_F(PaintObjTreeTest, DeletingOnTheRootAsksThenEmptiesTheList)
{
    AddSet(m_list, m_pufa, 8, 1);
    MakeTree();
    m_tree.SelectItem(m_tree.Root());
    ScriptedMessageBoxes boxes({IDYES});
    EXPECT_TRUE(m_tree.RunCommand(CPaintObjTreeCtrl::ID_DELETE));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"是否删除系统中所有画线"});
    EXPECT_TRUE(m_list.Charts().empty());
    // Emptying the whole list takes its lines off the monitor in one call, whereas deleting one
    // set is seen through the detached entry.
    EXPECT_EQ(m_alerts.removedFromMonitor, 1);
    EXPECT_EQ(m_tree.Root()->childCount(), 0);
}

// The two files differ in security and number of alerts, one in line.dat and two in the other, so
// the result shows which file the list holds.
TEST_F(PaintObjTreeTest, BackToTheDefaultFileWithMonitoringOffReplacesTheAlertsWithThoseOfLineDat)
{
    WriteFile(m_list.DefaultPath(), 1);
    const std::string other = m_dir.File("other.lne");
    {
        CPaintObjList file;
        file.SetSecurities(&m_market.list);
        AddSet(file, m_pufa, 8, 2);
        ASSERT_TRUE(file.SaveAsPath(other));
    }
    ASSERT_TRUE(m_list.OpenPath(other));
    m_list.RegisterLineAlerts(TRUE);
    ASSERT_EQ(m_list.m_nLineAlertCount, 2);
    ASSERT_EQ(m_alerts.added.size(), 2u);
    m_alerts.detached.clear(); // the files' own lists let go of theirs
    MakeTree();
    // No answers are scripted; the object is there to prove that no box was shown.
    ScriptedMessageBoxes boxes;
    EXPECT_TRUE(m_tree.ReloadDrawings(TRUE));
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(m_alerts.removedFromMonitor, 1);
    // The first detach after the clearing names no set at all, unlike the deletion of a single
    // set, which passes that set.
    EXPECT_EQ(m_alerts.detached.front(), nullptr);
    ASSERT_EQ(m_list.Charts().size(), 1u);
    EXPECT_EQ(m_list.Charts()[0]->m_pSecurity, m_vanke); // line.dat's drawings
    // Counted anew for the reloaded file: 1, not 2 + 1. The recorder's added vector keeps growing
    // instead, from 2 to 3.
    EXPECT_EQ(m_list.m_nLineAlertCount, 1);
    ASSERT_EQ(m_alerts.added.size(), 3u); // line.dat's alert line registered again
    EXPECT_EQ(m_alerts.added.back(), m_list.Charts()[0]->m_arrObjects[0]);
    EXPECT_EQ(m_tree.GetItemText(m_tree.Root()), m_list.DefaultPath());
}

TEST_F(PaintObjTreeTest, BackToTheDefaultFileWhileMonitoringIsRefusedAndKeepsTheDrawings)
{
    WriteFile(m_list.DefaultPath(), 1);
    CChartPaintObj* mine = AddSet(m_list, m_pufa, 8, 2);
    m_list.RegisterLineAlerts(TRUE);
    // Switched on after registering, so the refusal below comes from the running monitor and not
    // from a lack of alerts.
    m_alerts.monitoring = true;
    m_alerts.detached.clear(); // the file's own list let go of its
    MakeTree();
    ScriptedMessageBoxes boxes;
    EXPECT_FALSE(m_tree.ReloadDrawings(TRUE));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"画线预警正在运行中，请删除后重试"});
    // Compares pointers: the list must still hold the very same set, not an equal one read again
    // from a file.
    EXPECT_EQ(m_list.Charts(), std::vector<CChartPaintObj*>{mine});
    EXPECT_EQ(m_list.m_nLineAlertCount, 2);
    EXPECT_EQ(m_alerts.removedFromMonitor, 0);
    EXPECT_TRUE(m_alerts.detached.empty());
}

TEST_F(PaintObjTreeTest, AfterSaveAsTheRootShowsTheNewFilesFullPath)
{
    AddSet(m_list, m_pufa, 8, 0);
    MakeTree();
    const std::string saved = m_dir.File("saved.lne");
    ScriptedFileDialogs files;
    // The path has to be queued before the command asks for it.
    files.Answer(saved);
    EXPECT_TRUE(m_tree.RunCommand(CPaintObjTreeCtrl::ID_SAVE_AS));
    EXPECT_EQ(m_tree.GetItemText(m_tree.Root()), saved);
    EXPECT_EQ(m_tree.Root()->childCount(), 1);
    // Reading the file into a fresh list shows that the set was really written and not just that
    // the root's text changed.
    CPaintObjList reread;
    reread.SetSecurities(&m_market.list);
    EXPECT_TRUE(reread.ReadUserFile(saved));
    EXPECT_EQ(reread.Charts().size(), 1u);
}
