// Every store of what the user made survives a kill right after the change:
// the change is made through the command a user uses in the real main frame,
// the program waits for the store's write and is killed with SIGKILL, and
// the next start on the same folder finds the change. Bursts of changes (50
// securities added one by one, a drawing dragged for two seconds) are
// written a few times, not once per change.

#include "tests/app/killed/KilledProgram.h"

#include "alerts/AlertCondition.h"
#include "alerts/AlertSys.h"
#include "alerts/ui/AlertCondSetDlg.h"
#include "alerts/ui/AlertSecuritiesDlg.h"
#include "app/SubsystemInstalls.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "drawings/ChartPaintObj.h"
#include "drawings/PaintObjList.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "formula/FormulaTemplManager.h"
#include "formula/FmlParamGroup.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTemplate.h"
#include "formula/FormulaTree.h"
#include "formula/TemplBindGroup.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "foundation/util/SettingMirror.h"
#include "info/UserNote.h"
#include "info/WebUrl.h"
#include "info/ui/UserNoteManDlg.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/save/PendingSave.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecuritiesList.h"
#include "securities/ui/SecuritiesPickers.h"
#include "screening/ComposeCondition.h"
#include "screening/ConditionTreeCtl.h"
#include "quotelists/FormulaColumnStore.h"
#include "shell/accel/AccelGroup.h"
#include "shell/settings/AccelKeyAssign.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/LogicChildWindow.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/marketgen/TestMarket.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/inotify.h>
#include <unistd.h>

using killedtest::CProgram;
using killedtest::SStep;

namespace {

constexpr const char* kNoteText = "放量突破，值得关注";
constexpr const char* kFavourites = "自选股";

// Takes the first visible button whose text matches exactly, so a button of the same name on a
// hidden page is passed over. Gives null when none matches, and AddPriceAlert uses the result
// without a check.
QPushButton* Button(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible())
            return b;
    return nullptr;
}

// Compares only the start of the title, since the caller knows a fixed beginning such as "预警 - "
// and not what follows it. Hidden top-level windows are skipped.
QWidget* ShownWindow(const QString& captionStart)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().startsWith(captionStart))
            return w;
    return nullptr;
}

// A drag with the left button, moves at the pace of the loop.
void Drag(QWidget* view, QPoint from, QPoint to, int moves = 4)
{
    // A press names the button that changed and also the buttons held. The moves below name no
    // changed button but keep the left one in the held set, which is what makes them a drag.
    guitest::SendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The steps are even parts of the way. With 4 moves from x 100 to x 250, step 2 is at 175 and
    // step 4 falls exactly on the end, so the release happens where the last move was.
    for (int step = 1; step <= moves; ++step) {
        guitest::SendMouse(view, QEvent::MouseMove, from + (to - from) * step / moves, Qt::NoButton, Qt::LeftButton);
        guitest::PumpFor(10);
    }
    // The release comes last, and the loop is pumped after it so that work the view queued is done
    // before the caller looks at the result.
    guitest::SendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton);
    guitest::PumpFor(30);
}

// Where a segment goes in the price pane.
struct SSegmentPlace {
    QPoint from, to;
};
// The points are fractions of the pane's area, so they lie inside it at any window size. An area
// 500 wide and 300 high with its corner at 0,0 gives (100, 225) to (250, 100), a line that rises
// to the right because y grows downwards.
SSegmentPlace SegmentPlace(CMainChartWnd& chart)
{
    const CRect area = chart.KLinePane(0)->m_rcArea;
    return {QPoint(area.left + area.Width() / 5, area.top + area.Height() * 3 / 4),
            QPoint(area.left + area.Width() / 2, area.top + area.Height() / 3)};
}

// Arms the segment tool with its menu command and then drags in the chart's view. The result is
// empty on success and otherwise says what failed. The pane must hold no drawing beforehand,
// because success means a count of exactly 1.
std::string PlaceSegment(CProgram& p, CLogicChildWindow* chart)
{
    CMainChartWnd* main = p.ChartOf(chart);
    if (!main)
        return "no day chart";
    if (!p.Frame().RouteCommand(22849)) // "线段"
        return "the segment tool did not arm";
    const SSegmentPlace at = SegmentPlace(*main);
    Drag(p.ViewOf(chart)->GetWidget(), at.from, at.to);
    IPaneDrawingSet* set = main->KLinePane(0)->AttachedDrawings();
    return set && set->DrawingCount() == 1 ? "" : "the segment was not placed";
}

// Looks the block up by its name at each call, so it can be used again after a restart, when
// pointers from the earlier run no longer count.
CSecBlock* Favourites(CProgram& p)
{
    return p.App().Globals().blocks->FindBlock(kFavourites);
}

// Goes through three windows: the alert monitor, the condition dialog and the securities picker
// above it. The handlers for the inner windows are set up before the click that opens them,
// because the result is read as soon as that click returns. Like the other steps it returns an
// empty text on success and a reason otherwise.
std::string AddPriceAlert(CProgram& p)
{
    if (!p.Frame().RouteCommand(32881)) // "预警系统"
        return "预警系统 did nothing";
    guitest::PumpFor(50);
    QWidget* monitor = ShownWindow(QStringLiteral("预警 - "));
    if (!monitor)
        return "no alert window";
    // The securities the picker offers: a block of the one known code.
    CSecBlock* picked = p.App().Globals().blocks->GetOrCreateBlock({0, "预警测试"}, 0);
    picked->AddSecurity(CSecuritiesList::GetGlobal()->FindSecurity("SH600000"), false);
    std::string failed;
    guitest::WhenDialogOpens([&](QWidget* dialog) {
        // The Qt widget is mapped back to its window object, which gives access to the condition
        // tree. Another kind of dialog ends the handler, and the reason is handed out through the
        // captured text.
        auto* dlg = dynamic_cast<CAlertCondSetDlg*>(CWnd::FromHandlePermanent(dialog));
        if (!dlg) {
            failed = "no condition dialog";
            return;
        }
        dlg->Tree().SelectItem(dlg->BuiltinItem(ALERT_KIND_PRICE));
        guitest::PumpFor(30);
        // The price field is recognised as the first visible edit that reads "0" once the price
        // kind is selected. The break leaves other fields with the same text alone.
        for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
            if (edit->isVisible() && edit->text() == QStringLiteral("0")) {
                edit->setText(QStringLiteral("10.5"));
                break;
            }
        // The function reschedules itself, so it is held by a shared pointer that its own copy
        // captures. The timers may then call it after this handler's local variable has gone.
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [dialog, picked, poll] {
            QWidget* over = QApplication::activeModalWidget();
            // Until a second modal window lies over the condition dialog there is nothing to
            // answer, so the check is repeated every 10 ms.
            if (!over || over == dialog) {
                QTimer::singleShot(10, *poll);
                return;
            }
            // In the picker the prepared block is shown and all its rows are selected, which is
            // the single security SH600000. Any other modal window is just confirmed with the
            // button below.
            if (auto* picker = dynamic_cast<CSelectSecuritiesDlg*>(CWnd::FromHandlePermanent(over))) {
                picker->ShowObject(picked);
                picker->List()->selectAll();
            }
            Button(over, QStringLiteral("确定"))->click();
        };
        // The timer is started before "加入" is clicked: the window this click opens has to be
        // answered from the event loop while the click is still being handled.
        QTimer::singleShot(10, *poll);
        Button(dialog, QStringLiteral("加入"))->click();
        Button(dialog, QStringLiteral("确定"))->click();
    });
    Button(monitor, QStringLiteral("新增条件"))->click();
    if (!failed.empty())
        return failed;
    // The window stays open: the write must not wait for its closing.
    return p.App().Globals().alerts->FindCondition("价格") && monitor->isVisible() ? "" : "no condition made";
}

// Makes the note through the chart's command and fills in its dialog from a timer. The folder must
// hold no notes at the start, because success means a count of exactly 1.
std::string WriteNote(CProgram& p)
{
    CLogicChildWindow* chart = p.OpenDayChart("SH600000");
    if (!chart)
        return "no day chart";
    bool acted = false;
    // Queued before the command is sent, so that it runs in the event loop while the note dialog
    // is open. The flag is captured by reference and read right after the command returns, which
    // is also why the handler has to have run by then.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = dynamic_cast<CUserNoteManDlg*>(CWnd::FromHandlePermanent(w)); dlg && w->isVisible()) {
                // The text is set before OK is clicked, since the click is what takes the dialog's
                // contents.
                qobject_cast<QPlainTextEdit*>(dlg->GetDlgItemWidget(CUserNoteManDlg::IDC_TEXT))
                    ->setPlainText(QString::fromUtf8(kNoteText));
                qobject_cast<QPushButton*>(dlg->GetDlgItemWidget(IDOK))->click();
                acted = true;
            }
    });
    p.Frame().RouteCommand(22934); // Alt+F10 "新增备忘录"
    return acted && CUserNoteGroup::GetGlobal()->GetCount() == 1 ? "" : "no note made";
}

// These names are shared by the steps that store something and by the tests that look for it after
// the restart, so both sides must use the same constant.
constexpr const char* kLinkName = "测试链接";
constexpr const char* kListStyle = "测试列表";
constexpr const char* kCompositeName = "测试组合";
constexpr const char* kTemplateName = "测试模板";
constexpr uint16_t kF12 = 0x7B;

CSecurities* Pufa()
{
    return CSecuritiesList::GetGlobal()->FindSecurity("SH600000");
}

// Asks the running program for the formula each time. The parameter set's step uses it in the
// child and its test uses it after the restart, each with its own object.
CFormulaObject* Macd(CProgram& p)
{
    return p.App().Globals().formulas->FindFormula("MACD", 0);
}

// The first shortcut of a chart or a list, as the shortcut page lists them.
CAcceleratorItem* FirstShortcut(CProgram& p)
{
    // Takes the first entry that is not a hotkey, or null if there is none. The step changes this
    // entry and the test reads it back by the same search, so the check relies on the order of the
    // group surviving the restart.
    CAccelGroup& group = *p.App().Globals().accelerators.Get();
    for (int i = 0; i < group.GetCount(); ++i)
        if (CAcceleratorItem* item = group.GetItem(i); item->m_wContext != ACCEL_CONTEXT_HOTKEY)
            return item;
    return nullptr;
}

} // namespace

namespace killedtest {

// The table of changes that can be run in the child, found by name. The first function gives the
// file the change should reach, and is called with the program running because the paths come from
// its objects. The second makes the change and returns an empty text, or the reason it could not.
// A new step needs a test that passes the same name to KillAfter.
const std::vector<SStep>& Steps()
{
    static const std::vector<SStep> steps = {
        {"general-options", [](CProgram&) { return g_generalCalcParam.GetIniPath(); },
         [](CProgram& p) -> std::string {
             QAction* item = p.MenuItem("框架标签(&F)");
             if (!item)
                 return "no 框架标签 item";
             // Only the click is made here. Whether the option really flipped is judged by the
             // test, which compares the value after the restart with the one SetUp noted.
             item->trigger();
             return "";
         }},
        {"frame-settings", [](CProgram& p) { return p.UserFolder() + "Settings.xml"; },
         [](CProgram& p) -> std::string {
             QAction* item = p.MenuItem("管理面板(&M)");
             if (!item)
                 return "no 管理面板 item";
             item->trigger();
             return "";
         }},
        {"chart-toggle", [](CProgram& p) { return p.UserFolder() + "Settings.xml"; },
         [](CProgram& p) -> std::string {
             // The command belongs to a chart's menu, so a day chart is opened before it is
             // routed.
             if (!p.OpenDayChart("SH600000"))
                 return "no day chart";
             // A chart menu's toggle writes the settings mirror straight.
             return p.Frame().RouteCommand(23209) ? "" : "允许模板绑定 did nothing";
         }},
        {"block", [](CProgram& p) { return p.App().Globals().blocks->GetBlockFilePath(); },
         [](CProgram& p) -> std::string {
             CLogicChildWindow* chart = p.OpenDayChart("SH600000");
             if (!chart)
                 return "no day chart";
             guitest::SendKey(p.ViewOf(chart)->GetWidget(), Qt::Key_Insert); // 加入自选股
             // A count of 1 also shows that the favourites were empty before the key was pressed.
             return Favourites(p)->GetSecurityCount() == 1 ? "" : "not added";
         }},
        {"drawing", [](CProgram& p) { return p.UserFolder() + "line.dat"; },
         [](CProgram& p) { return PlaceSegment(p, p.OpenDayChart("SH600000")); }},
        {"alert", [](CProgram& p) { return p.App().Globals().alerts->FilePath(); }, &AddPriceAlert},
        {"pane-set", [](CProgram&) { return GetFormulaTemplManager()->DefaultTemplatePath(false); },
         [](CProgram& p) -> std::string {
             CLogicChildWindow* chart = p.OpenDayChart("SH600000");
             if (!chart)
                 return "no day chart";
             // The earlier count is kept only for the message. If 3 panes stay 3, it reads "the
             // panes did not change: 3 to 3 (routed)", which tells a command that had no effect
             // from one that was not accepted.
             const int before = p.ChartOf(chart)->GetPaneCount();
             const bool routed = p.Frame().RouteCommand(32904); // 画面组合 → 5图组合
             const int after = p.ChartOf(chart)->GetPaneCount();
             return after == 5 ? ""
                               : Format("the panes did not change: %d to %d (%s)", before, after,
                                        routed ? "routed" : "not routed");
         }},
        {"note", [](CProgram& p) { return CUserNoteGroup::GetGlobal()->FilePath(); }, &WriteNote},
        // The stores below are changed through their own commands, as their
        // windows call them.
        {"web-link", [](CProgram&) { return CWebUrlTree::GetGlobal()->FilePath(); },
         [](CProgram&) -> std::string {
             CWebUrlTree& links = *CWebUrlTree::GetGlobal();
             auto* link = new CWebUrlItem(kLinkName, "CSLJ", "http://127.0.0.1/{code}");
             // The tree takes over the link when it accepts it. A refused link still belongs to
             // this step and is deleted here.
             if (!links.AddLink(links.Group(0), link, TRUE)) {
                 delete link;
                 return "the link was refused";
             }
             return "";
         }},
        {"formula-column", [](CProgram& p) { return p.UserFolder() + "isort.dat"; },
         [](CProgram&) -> std::string {
             SFormulaColumnDef def;
             def.formulaName = "MACD";
             def.line = 1;
             GetFormulaColumnStore()->StoreColumn(kListStyle, 3, def);
             SFormulaColumnDef stored;
             // Read back at once, so a store that did not take the column is reported as a failed
             // step rather than as a change lost in the kill. List style and column 3 together are
             // the key that the test uses too.
             return GetFormulaColumnStore()->FindColumn(kListStyle, 3, stored) ? "" : "the column was not kept";
         }},
        {"template-binding", [](CProgram&) { return GetTemplBindGroup()->FilePath(); },
         [](CProgram&) -> std::string {
             // A template of the user's, saved as "存为模板" saves one (the
             // template file is written at once); then bound to SH600000.
             CFormulaTemplManager& manager = *GetFormulaTemplManager();
             // The copy is owned here until it is saved, so a failed save frees it on the way out.
             // Only then does release hand it to the manager's list.
             auto item = std::make_unique<CFormulaTemplItem>();
             item->CopyFrom(manager.DefaultTemplate(false));
             // The name is changed before the file path is built and the file saved, so the
             // template is stored under its own name and not that of the default it was copied
             // from.
             item->m_strName = kTemplateName;
             item->SetFilePath(item->BuildFilePath(manager.Folder()));
             if (item->Save() != 1)
                 return "the template was not saved";
             manager.Templates(false).Add(item.release());
             // The binding refers to the template by name, so the template has to be in the
             // manager's list first. Cycle 8 is turned into a chart kind by the test when it looks
             // the binding up.
             return GetTemplBindGroup()->AddBinding(Pufa(), 0, 8, kTemplateName) ? "" : "not bound";
         }},
        {"composite-condition", [](CProgram&) { return g_conditionTree->FilePath(); },
         [](CProgram&) -> std::string {
             auto* composite = new CComposeCondition();
             composite->m_strName = kCompositeName;
             // The condition is handed to the tree and not deleted here. The tree is marked as
             // modified after the addition, so the mark covers contents that already include the
             // new condition.
             g_conditionTree->Add(composite);
             g_conditionTree->SetModified(true);
             return "";
         }},
        {"parameter-set", [](CProgram& p) { return p.App().Globals().formulaParams->FilePath(); },
         [](CProgram& p) -> std::string {
             CFormulaObject* macd = Macd(p);
             if (!macd)
                 return "no MACD";
             // The set belongs to MACD at cycle 8, and its first value becomes 7. The test asks
             // for the same formula and cycle and expects 7 in the first place.
             auto* set = new CFormulaParam(macd, 8);
             set->m_fValues[0] = 7;
             CFmlParamGroup& sets = *p.App().Globals().formulaParams;
             sets.Add(set);
             sets.SetModified();
             return "";
         }},
        {"accelerator", [](CProgram& p) { return p.App().Globals().accelerators->FilePath(); },
         [](CProgram& p) -> std::string {
             CAcceleratorItem* item = FirstShortcut(p);
             if (!item)
                 return "no shortcut";
             ScriptedMessageBoxes boxes;
             SKeyStroke stroke;
             stroke.key = kF12;
             stroke.control = true;
             stroke.shift = true;
             // The stroke is Ctrl+Shift+F12. Anything but Assigned counts as a failure, so a
             // refusal by the assignment does not pass for a key that was lost later.
             return AssignAccelKey(*p.App().Globals().accelerators.Get(), item, stroke, {}) ==
                            AccelAssignResult::Assigned
                        ? ""
                        : "the key was refused";
         }},
    };
    return steps;
}

} // namespace killedtest

namespace {

// The writes of one file: each save renames a new file over it (or closes
// it after writing), which the folder's watch counts.
class CFileWrites {
public:
    // Watches the folder rather than the file, because a rename puts a new file in place and a
    // watch on the old one would not follow. "/a/b/line.dat" is split into the folder "/a/b" and
    // the name "line.dat". Writes made before this point are not counted, so it is created once
    // earlier saves are done.
    explicit CFileWrites(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        m_name = path.substr(slash + 1);
        // Non-blocking, so that the read in Count ends with an error when no event is left instead
        // of waiting for the next write.
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // A save through a temporary file is closed under the temporary name, which Count ignores,
        // and then moved to the real name, which counts once. A file written in place counts when
        // it is closed.
        inotify_add_watch(m_fd, path.substr(0, slash).c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~CFileWrites() { close(m_fd); }
    // Takes the events waiting now and adds them to a running total. It can be called repeatedly:
    // each event is read once, and the result is the number since construction, not since the last
    // call.
    int Count()
    {
        // Room for 16 events with the longest possible file name. The alignment is needed because
        // the bytes are read as inotify_event structures below.
        alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (;;) {
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events for the folder itself carry no name and have length 0. Those of other
                // files in the folder are dropped by the comparison.
                if (e->len && m_name == e->name)
                    ++m_count;
                // Records differ in size: a fixed header, then a name padded with zeros. For
                // "line.dat" the header of 16 bytes and a padded name of 16 move the position on
                // by 32.
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return m_count;
    }

private:
    int m_fd = -1;
    std::string m_name;
    int m_count = 0;
};

// Prepares a user folder with one orderly run of the program, then lets each test start again on
// it. Most tests go through KillAfter, where a child process makes the change and dies and this
// process reads what is left. The last two make their changes in this process and count the writes
// instead.
class KilledAfterChange : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        InstallStartServices();
        // A folder that knows the securities and SH600000's days, left by
        // an orderly exit.
        Start();
        CSecuritiesList* list = CSecuritiesList::GetGlobal();
        ASSERT_TRUE(list->AddSecurity("SH600000", "浦发银行"));
        // Codes SZ000001 to SZ000050, which the test of the fifty additions later shows one after
        // the other.
        for (int i = 1; i <= 50; ++i)
            ASSERT_TRUE(list->AddSecurity(Format("SZ%06d", i), Format("测试%d", i)));
        m_app.App().Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        killedtest::DeliverDays("SH600000");
        // The values before any change, read while the program still runs. The steps that flip a
        // setting are checked against the opposite of these, so the tests do not depend on what
        // the defaults are.
        m_tabsShown = g_generalCalcParam.m_toolsBar.m_bShow;
        m_panelOpen = m_app.App().Globals().profile->Settings().GetInt(SET_OPEN_MANAGER_PANEL);
        m_bindingAllowed = GetMirrorSetting(SET_ALLOW_TEMPLATE_BINDING) != 0;
        // Stops before the test body begins, so that the child has the folder to itself and finds
        // everything above already saved.
        m_app.Stop();
    }
    void TearDown() override
    {
        m_app.Stop();
        RemoveStartServices();
    }
    // A failed assertion here leaves only this function. Callers that go on to use the program
    // have to notice the failure themselves, as the tests do around KillAfter.
    void Start()
    {
        std::string error;
        ASSERT_TRUE(m_app.Start(Home(), true, &error)) << error;
    }
    std::string Home() const { return m_dir.File("home"); }
    // The step in a child killed once the change is written; then the next start.
    void KillAfter(const char* step)
    {
        // The program of this process is stopped at this point and starts again only after the
        // child has ended, so the two do not hold the folder at the same time.
        const killedtest::SChildEnd end = killedtest::RunStepInChild(step, Home());
        ASSERT_TRUE(end.killed) << "the program was to be killed right after the write:\n" << end.output;
        Start();
    }

    // Declared before the program, so it is destroyed after it: members go in reverse order, and
    // the folder outlasts the program that uses it.
    TempDir m_dir;
    CProgram m_app;
    int m_tabsShown = 0;
    int m_panelOpen = 0;
    bool m_bindingAllowed = false;
};

TEST_F(KilledAfterChange, TheGeneralOptionsKeepAMenusChange)
{
    // A fatal failure inside KillAfter returns only from KillAfter. This macro ends the test as
    // well, before it reads from a program that may not have started.
    ASSERT_NO_FATAL_FAILURE(KillAfter("general-options"));
    EXPECT_EQ(g_generalCalcParam.m_toolsBar.m_bShow, m_tabsShown ? 0 : 1);
}

TEST_F(KilledAfterChange, TheFrameSettingsKeepAMenusChange)
{
    ASSERT_NO_FATAL_FAILURE(KillAfter("frame-settings"));
    EXPECT_EQ(m_app.App().Globals().profile->Settings().GetInt(SET_OPEN_MANAGER_PANEL), m_panelOpen ? 0 : 1);
}

TEST_F(KilledAfterChange, TheSettingsKeepAChartMenusToggle)
{
    ASSERT_NO_FATAL_FAILURE(KillAfter("chart-toggle"));
    // The menu command wrote to the settings mirror. The value is read here from the profile of
    // the new start, so it has passed through the file.
    EXPECT_EQ(m_app.App().Globals().profile->Settings().GetInt(SET_ALLOW_TEMPLATE_BINDING), m_bindingAllowed ? 0 : 1);
}

TEST_F(KilledAfterChange, TheFavouritesKeepASecurityAddedFromTheChart)
{
    ASSERT_NO_FATAL_FAILURE(KillAfter("block"));
    ASSERT_NE(Favourites(m_app), nullptr);
    EXPECT_TRUE(Favourites(m_app)->Contains(CSecuritiesList::GetGlobal()->FindSecurity("SH600000")));
}

TEST_F(KilledAfterChange, TheDrawingsKeepAPlacedSegment)
{
    ASSERT_NO_FATAL_FAILURE(KillAfter("drawing"));
    const CPaintObjList& drawings = *m_app.App().Globals().drawings.Get();
    ASSERT_EQ(drawings.Charts().size(), 1u);
    ASSERT_EQ(drawings.Charts()[0]->m_arrObjects.size(), 1u);
    EXPECT_EQ(drawings.Charts()[0]->m_arrObjects[0]->m_nKind, PAINT_SEGMENT);
}

TEST_F(KilledAfterChange, TheAlertsKeepANewConditionWithTheWindowOpen)
{
    ASSERT_NO_FATAL_FAILURE(KillAfter("alert"));
    const CAlertCondition* condition = m_app.App().Globals().alerts->FindCondition("价格");
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->m_wKind, ALERT_KIND_PRICE);
    EXPECT_FLOAT_EQ(condition->Param(0), 10.5f);
}

TEST_F(KilledAfterChange, TheChartKeepsItsPaneSet)
{
    ASSERT_NO_FATAL_FAILURE(KillAfter("pane-set"));
    // Checked in two places: the default template that was loaded, and a newly opened chart that
    // has to build its panes from it.
    EXPECT_EQ(GetFormulaTemplManager()->DefaultTemplate(false).m_dwPaneCount, 5u);
    CLogicChildWindow* chart = m_app.OpenDayChart("SH600000");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(m_app.ChartOf(chart)->GetPaneCount(), 5);
}

TEST_F(KilledAfterChange, TheNotesKeepANewNote)
{
    ASSERT_NO_FATAL_FAILURE(KillAfter("note"));
    CUserNoteGroup* notes = CUserNoteGroup::GetGlobal();
    ASSERT_EQ(notes->GetCount(), 1);
    EXPECT_EQ(notes->Note(0)->m_strText, kNoteText);
}

TEST_F(KilledAfterChange, TheWebLinksKeepANewLink)
{
    ASSERT_NO_FATAL_FAILURE(KillAfter("web-link"));
    EXPECT_NE(CWebUrlTree::GetGlobal()->FindLink(kLinkName), nullptr);
}

TEST_F(KilledAfterChange, TheFormulaColumnsKeepAStoredColumn)
{
    ASSERT_NO_FATAL_FAILURE(KillAfter("formula-column"));
    SFormulaColumnDef stored;
    ASSERT_TRUE(GetFormulaColumnStore()->FindColumn(kListStyle, 3, stored));
    EXPECT_EQ(stored.formulaName, "MACD");
    EXPECT_EQ(stored.line, 1);
}

TEST_F(KilledAfterChange, TheTemplateBindingsKeepANewBinding)
{
    ASSERT_NO_FATAL_FAILURE(KillAfter("template-binding"));
    EXPECT_TRUE(GetTemplBindGroup()->HasBinding(Pufa(), 0, CTemplBindGroup::ChartKindOfCycle(8), kTemplateName));
}

TEST_F(KilledAfterChange, TheCompositeConditionsKeepANewOne)
{
    ASSERT_NO_FATAL_FAILURE(KillAfter("composite-condition"));
    EXPECT_NE(g_conditionTree->FindByName(kCompositeName), nullptr);
}

TEST_F(KilledAfterChange, TheParameterSetsKeepANewSet)
{
    ASSERT_NO_FATAL_FAILURE(KillAfter("parameter-set"));
    // The formula is looked up anew, since the set was made for the object of another process and
    // has to be matched to this one's MACD on loading.
    const float* values = m_app.App().Globals().formulaParams->FindParamValues(Macd(m_app), 8);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values[0], 7.0f);
}

TEST_F(KilledAfterChange, TheShortcutsKeepANewKey)
{
    ASSERT_NO_FATAL_FAILURE(KillAfter("accelerator"));
    CAcceleratorItem* item = FirstShortcut(m_app);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_wKey, kF12);
}

// Fifty securities added one after the other, each by its chart's key.
TEST_F(KilledAfterChange, FiftySecuritiesAddedOneByOneAreAFewWrites)
{
    Start();
    CLogicChildWindow* chart = m_app.OpenDayChart("SH600000");
    ASSERT_NE(chart, nullptr);
    // Opening the chart may itself leave saves pending. They are waited for before the watch
    // begins, so the count covers only the additions.
    ASSERT_TRUE(guitest::WaitUntil([] { return CPendingSave::PendingCount() == 0; }, 20000));
    CFileWrites writes(m_app.App().Globals().blocks->GetBlockFilePath());
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    for (int i = 1; i <= 50; ++i) {
        // The same chart is switched to the next security, because the Insert key adds the one the
        // chart shows. The short pump lets the switch take effect before the key arrives.
        m_app.Frame().ShowSecurityInChart(list->FindSecurity(Format("SZ%06d", i)), 0, 8, "", -1);
        guitest::PumpFor(5);
        guitest::SendKey(m_app.ViewOf(chart)->GetWidget(), Qt::Key_Insert);
    }
    ASSERT_EQ(Favourites(m_app)->GetSecurityCount(), 50);
    ASSERT_TRUE(guitest::WaitUntil([] { return CPendingSave::PendingCount() == 0; }, 20000));
    std::string stored;
    ASSERT_TRUE(ReadWholeFile(m_app.App().Globals().blocks->GetBlockFilePath(), stored));
    // Joining many changes into few writes must not lose the tail. The last code in the file shows
    // that the final write came after the final addition.
    EXPECT_NE(stored.find("SZ000050"), std::string::npos) << "the last one is written";
    RecordProperty("writes", writes.Count());
    EXPECT_GE(writes.Count(), 1);
    // Between 1 and 8 writes for 50 additions. The lower bound guards against a watch that sees
    // nothing, which would satisfy the upper one.
    EXPECT_LE(writes.Count(), 8) << "a few writes, not one per security";
}

// A segment dragged for two seconds is written once it is let go.
TEST_F(KilledAfterChange, ADrawingDraggedForTwoSecondsIsWrittenOnceAfterTheDrag)
{
    Start();
    CLogicChildWindow* chart = m_app.OpenDayChart("SH600000");
    ASSERT_NE(chart, nullptr);
    ASSERT_EQ(PlaceSegment(m_app, chart), "");
    // Placing the segment causes a save of its own. It has to be finished before the watch starts,
    // or it would be counted with the drag.
    ASSERT_TRUE(guitest::WaitUntil([] { return CPendingSave::PendingCount() == 0; }, 20000));
    const std::string lineDat = m_app.UserFolder() + "line.dat";
    CFileWrites writes(lineDat);
    CMainChartWnd& main = *m_app.ChartOf(chart);
    auto* segment = static_cast<CPaintObject*>(main.KLinePane(0)->AttachedDrawings()->DrawingAt(0));
    const float barBefore = segment->m_fBarPos[0];
    ASSERT_EQ(main.SelectedDrawing(), segment) << "the placed segment is the chosen one";
    // The press goes to the middle of the line, worked out from the pixel positions of its ends:
    // (100, 225) and (250, 100) give (175, 162).
    const QPoint middle((segment->m_pt[0].x + segment->m_pt[1].x) / 2, (segment->m_pt[0].y + segment->m_pt[1].y) / 2);
    QWidget* view = m_app.ViewOf(chart)->GetWidget();
    guitest::SendMouse(view, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
    QElapsedTimer held;
    held.start();
    int moves = 0;
    while (held.elapsed() < 2000) { // the user's hand, not a wait
        // The offsets wrap at different lengths, so the pointer keeps moving but stays near the
        // start. Move 65, for example, is at (5, 25) from the middle.
        guitest::SendMouse(view, QEvent::MouseMove, middle + QPoint(moves % 60, moves % 40), Qt::NoButton,
                           Qt::LeftButton);
        guitest::PumpFor(10);
        ++moves;
    }
    // A fixed last position, so the result does not depend on how many moves fitted into the two
    // seconds. It ends 40 pixels to the right, which is why the bar position must have grown.
    guitest::SendMouse(view, QEvent::MouseMove, middle + QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
    guitest::SendMouse(view, QEvent::MouseButtonRelease, middle + QPoint(40, 30), Qt::LeftButton);
    // Read directly after the release, before the event loop runs again, so it covers the time of
    // the drag and not the save that follows.
    EXPECT_EQ(writes.Count(), 0) << "nothing written while the drawing moves";
    // Waits for the write and also for an empty queue. With the first alone, a second save still
    // pending could come after the count of 1 below.
    ASSERT_TRUE(guitest::WaitUntil([&] { return writes.Count() >= 1 && CPendingSave::PendingCount() == 0; }, 20000))
        << writes.Count() << " writes, " << CPendingSave::PendingCount() << " pending, bar " << segment->m_fBarPos[0]
        << " from " << barBefore;
    EXPECT_GT(segment->m_fBarPos[0], barBefore);
    EXPECT_GT(moves, 20);
    EXPECT_EQ(writes.Count(), 1);
    // What was written is the moved segment.
    marketgen::CTestMarket market;
    market.Add("SH600000", "浦发银行");
    CPaintObjList stored;
    // The separate list gets its securities and path before loading. The market above supplies
    // SH600000, to which the stored chart belongs, so the file is read without the running
    // program's drawings.
    stored.SetSecurities(&market.list);
    stored.SetPath(lineDat);
    ASSERT_TRUE(stored.Load());
    ASSERT_EQ(stored.Charts().size(), 1u);
    ASSERT_EQ(stored.Charts()[0]->m_arrObjects.size(), 1u);
    EXPECT_FLOAT_EQ(stored.Charts()[0]->m_arrObjects[0]->m_fBarPos[0], segment->m_fBarPos[0]);
}

} // namespace

// The binary is also the program the tests kill: started with the step's
// variables, it runs that step instead of the tests.
int main(int argc, char** argv)
{
    const char* step = std::getenv(killedtest::kStepVariable);
    const char* home = std::getenv(killedtest::kHomeVariable);
    // Decided before the test framework is set up, so the child runs its one step and no tests.
    // Both variables are needed: with either missing, the binary runs the tests as usual.
    if (step && home)
        return killedtest::RunStepAndDie(step, home);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
