// "选项" in the program's main frame: the settings sheet opens from its menu
// item, every page can be visited (each is pictured), OK makes a new colour
// scheme reach the open chart and quote list and writes the stores, Cancel
// changes nothing, and a refused value is told.

#include "app/TerminalSession.h"
#include "chartwindows/ui/SecChartView.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/MessageBox.h"
#include "securities/SecuritiesList.h"
#include "shell/accel/AccelGroup.h"
#include "shell/accel/AccelToolGroup.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/settings/ui/HotKeyEdit.h"
#include "shell/scheme/SchemeColorTables.h"
#include "shell/settings/ui/CategoriesTreeNavigator.h"
#include "shell/settings/ui/SettingSheet.h"
#include "shell/startup/MoraineApp.h"
#include "shell/ui/ViewFrame.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QAction>
#include <QElapsedTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <unistd.h>

namespace {

// Reads the whole file as raw bytes, so two readings can be compared exactly. A file that cannot
// be opened gives an empty string, not an error.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The colour most pixels of the picture have.
unsigned DominantColour(const QImage& image)
{
    // Every second pixel in both directions is counted, a quarter of the picture, which is enough
    // to find a background. The map runs in rising colour order and only a larger count replaces
    // the best one, so a tie goes to the lower colour value. An empty picture gives 0.
    std::map<unsigned, int> counts;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            ++counts[guitest::PixelRgb(image, x, y)];
    unsigned best = 0;
    int most = -1;
    for (const auto& [colour, n] : counts)
        if (n > most) {
            most = n;
            best = colour;
        }
    return best;
}

// A COLORREF keeps red in its lowest byte, while the pixel values compared here have red on top.
// RGB(255, 128, 0) is 0x0080FF as a COLORREF and becomes 0xFF8000.
unsigned Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Runs the real program on a temporary home folder with one security, a quote list and a chart
// open. A test drives the sheet through RunOptions, then looks at the live settings, the painted
// windows and the files on disk.
class OptionsSheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // Set before the program object is made, so that whatever looks up the user's data folder
        // from then on finds the temporary one. The last argument replaces a value already in the
        // environment.
        setenv("XDG_DATA_HOME", m_dir.File("xdg").c_str(), 1);
        m_app = std::make_unique<CMoraineApp>(std::vector<std::string>{"--home", m_dir.File("home")});
        ASSERT_TRUE(m_app->InitInstance()) << m_app->Error();
        // No data driver here: the receiver does not start (its failure would be told).
        m_app->Globals().profile->Settings().SetInt(SET_AUTO_START_RECEIVER, 0);
        CSecuritiesList* list = CSecuritiesList::GetGlobal();
        m_security = list->AddSecurity("SH600000", "浦发银行");
        ASSERT_TRUE(m_security);
        m_session = std::make_unique<CTerminalSession>(*m_app);
        ASSERT_TRUE(m_session->Open(false, false));
        m_frame = m_session->Frame();
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->GetWidget()->isVisible(); }));
        m_frame->GetWidget()->resize(1100, 760);
        CLogicWorkSpace* live = m_frame->WorkSpaces()->GetLiveWorkSpace();
        // A null workspace leaves m_list null, and the ASSERT below then ends SetUp before live is
        // used again.
        m_list = live ? live->FindFirstOfKind(CWK_QUOTE_LIST) : nullptr;
        ASSERT_TRUE(m_list);
        m_frame->ActivateChildWindow(m_list);
        // The chart window comes from this call; the lookup by kind below fetches it from the
        // workspace.
        m_frame->ShowSecurityInChart(m_security, 0, 8, "", -1);
        m_chart = live->FindFirstOfKind(CWK_CHART);
        ASSERT_TRUE(m_chart);
        // The frame's start-up work (a while after it opens) says what it has
        // to say before the user opens the sheet.
        ASSERT_TRUE(guitest::WaitUntil([this] { return m_frame->StartupWorkDone(); }, 30000));
        guitest::PumpFor(200);
    }

    // The session is closed while the program object it was built on is still running. Moving to
    // "/" takes the process out of the temporary folder before m_dir is destroyed.
    void TearDown() override
    {
        m_session->Close();
        m_app->ExitInstance();
        ASSERT_EQ(chdir("/"), 0);
    }

    // A reference to the live settings, so a value read through it after the sheet has closed is
    // the one in force then. Copy a value first to compare it with a later one.
    CSettingsManager& Settings() { return g_pUserInfoManager->Settings(); }

    // Null when the window has no frame or the frame has no active view, so callers check the
    // result before painting it.
    QWidget* ViewWidget(CLogicChildWindow* window) const
    {
        CViewFrame* frame = m_frame->FrameOf(window);
        CWnd* view = frame ? frame->GetActiveView() : nullptr;
        return view ? view->GetWidget() : nullptr;
    }

    // Chooses "选项(&O)" in the frame's menus as the user does; user runs
    // while the sheet is open and must close it.
    void RunOptions(const std::function<void(CSettingSheet&)>& user)
    {
        QAction* options = nullptr;
        for (QAction* top : m_frame->CommandBars().MenuBar()->actions())
            if (QMenu* menu = top->menu())
                for (QAction* item : menu->actions())
                    if (item->text() == QStringLiteral("选项(&O)"))
                        options = item;
        ASSERT_NE(options, nullptr);
        bool ran = false;
        // Queued before the item is triggered, because trigger() returns only once the modal sheet
        // has closed. The timer fires inside the sheet's own event loop, and the locals captured
        // by reference are still alive then.
        QTimer::singleShot(0, [&] {
            guitest::WaitUntil([] { return QApplication::activeModalWidget() != nullptr; });
            QWidget* w = QApplication::activeModalWidget();
            auto* sheet = dynamic_cast<CSettingSheet*>(CWnd::FromHandle(w));
            if (sheet) {
                ran = true;
                guitest::PumpFor(50);
                // A failed ASSERT inside user returns from user alone, perhaps with the sheet
                // still open. The check below then presses Cancel, since otherwise trigger() would
                // never return.
                user(*sheet);
            }
            // Whatever happened, the sheet does not stay open.
            if (QApplication::activeModalWidget() == w)
                Press(*sheet, "取消");
        });
        options->trigger();
        // Stays false when no settings sheet came up, so a test cannot pass with its steps
        // skipped.
        EXPECT_TRUE(ran);
        guitest::PumpFor(100);
    }

    // Clicks the first button with this caption that belongs to the sheet's own window; buttons in
    // separate windows parented to the sheet are passed over. It returns right after the click,
    // which may have closed the sheet. With no match it does nothing.
    static void Press(CSettingSheet& sheet, const char* caption)
    {
        for (QPushButton* b : sheet.GetWidget()->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8(caption) && b->window() == sheet.GetWidget()) {
                b->click();
                return;
            }
    }

    // A choice in a drop-down list, as the user's click makes it.
    static void Choose(QComboBox* box, int index)
    {
        // Setting the index from code does not emit activated(), which Qt keeps for a choice made
        // by the user, so the signal is sent by hand.
        box->setCurrentIndex(index);
        emit box->activated(index);
        guitest::PumpFor(30);
    }

    static void ShowPage(CSettingSheet& sheet, int page)
    {
        // Goes through the tree's current item, so the link from the tree to the pages is tested
        // as well.
        sheet.Navigator()->setCurrentItem(sheet.Navigator()->PageNode(page));
        guitest::PumpFor(50);
    }

    // A built-in scheme whose background differs from the current one.
    int OtherScheme()
    {
        const COLORREF now = CurrentSchemeColors().SchemeColor(0);
        // Scheme 0 is left out because the face page starts on it. Colour 8 has to differ too,
        // since the quote list may be painted mostly in either colour and an unchanged one would
        // prove nothing. The result is -1 when no scheme fits.
        for (int s = 1; s < kBuiltinSchemeCount; ++s)
            if (Settings().m_schemes[s][0] != now && Settings().m_schemes[s][8] != CurrentSchemeColors().SchemeColor(8))
                return s;
        return -1;
    }

    // Declared first and so destroyed last: the folder outlives the session and the program, which
    // go in that order.
    TempDir m_dir;
    std::unique_ptr<CMoraineApp> m_app;
    std::unique_ptr<CTerminalSession> m_session;
    // This pointer and the ones below are filled in by SetUp and are not deleted here.
    CMainFrame* m_frame = nullptr;
    CSecurities* m_security = nullptr;
    CLogicChildWindow* m_list = nullptr;
    CLogicChildWindow* m_chart = nullptr;
};

TEST_F(OptionsSheetTest, EveryPageOpensFromTheMenuAndANewSchemeRepaintsTheWindows)
{
    const int scheme = OtherScheme();
    ASSERT_GE(scheme, 0);
    QWidget* chart = ViewWidget(m_chart);
    QWidget* list = ViewWidget(m_list);
    ASSERT_TRUE(chart && list);
    const QImage chartBefore = guitest::RenderWidget(chart);
    // Shows that the chart is mainly background before the change, so the same measure afterwards
    // really tells the new scheme from the old.
    ASSERT_EQ(DominantColour(chartBefore), Rgb(CurrentSchemeColors().SchemeColor(0)));

    RunOptions([&](CSettingSheet& sheet) {
        EXPECT_EQ(sheet.GetWidget()->windowTitle(), QStringLiteral("系统设置"));
        const char* const names[] = {"options-common", "options-order-program", "options-keys", "options-face"};
        for (int page = 0; page < 4; ++page) {
            ShowPage(sheet, page);
            EXPECT_EQ(sheet.GetActiveIndex(), page);
            guitest::SaveTestImage(guitest::RenderWindow(&sheet), names[page]);
        }
        // The tree: three pages under "常用设置", the face page under "外观".
        EXPECT_EQ(sheet.Navigator()->PageNode(2)->parent()->text(0), QStringLiteral("常用设置"));
        EXPECT_EQ(sheet.Navigator()->PageNode(3)->parent()->text(0), QStringLiteral("外观"));
        // The face page shows scheme 0 first; the user picks another.
        QComboBox* schemes = sheet.m_facePage.Schemes();
        EXPECT_EQ(schemes->currentIndex(), 0);
        Choose(schemes, scheme);
        guitest::SaveTestImage(guitest::RenderWindow(&sheet), "options-face-picked");
        Press(sheet, "确定");
    });

    EXPECT_EQ(Settings().m_nCurrentScheme, static_cast<uint32_t>(scheme));
    EXPECT_EQ(CurrentSchemeColors().SchemeColor(0), Settings().m_schemes[scheme][0]);
    // The repaint comes through the event loop, so the chart is painted and measured again until
    // the new background shows.
    ASSERT_TRUE(guitest::WaitUntil([&] {
        return DominantColour(guitest::RenderWidget(chart)) == Rgb(Settings().m_schemes[scheme][0]);
    }));
    const QImage listAfter = guitest::RenderWidget(list);
    const unsigned listColour = DominantColour(listAfter);
    // Either of the new scheme's two colours will do, as the list need not be mostly background.
    EXPECT_TRUE(listColour == Rgb(Settings().m_schemes[scheme][0]) || listColour == Rgb(Settings().m_schemes[scheme][8]))
        << std::hex << listColour;
    guitest::SaveTestImage(guitest::RenderWindow(m_frame), "options-frame-after-scheme");

    // The stores: the scheme file names the new current scheme.
    CSettingsManager reread;
    // Cuts the last 10 characters off the scheme file's path to leave its folder. The count
    // depends on the length of the file's name and must change with it.
    reread.SetSystemFolder(Settings().SchemeFilePath().substr(0, Settings().SchemeFilePath().size() - 10));
    reread.LoadSchemes();
    // Makes sure the number compared next was read from the file and is not a value the fresh
    // object started with.
    ASSERT_TRUE(reread.SchemesFromFile());
    EXPECT_EQ(reread.m_nCurrentScheme, static_cast<uint32_t>(scheme));
}

TEST_F(OptionsSheetTest, CancelChangesNothing)
{
    // Both files and the values in memory are noted before the sheet opens, so a change that
    // reached only one of them is also found.
    const std::string schemeFile = ReadFile(Settings().SchemeFilePath());
    const std::string settingsFile = ReadFile(g_pUserInfoManager->SettingsFilePath());
    const uint32_t current = Settings().m_nCurrentScheme;
    const COLORREF background = CurrentSchemeColors().SchemeColor(0);
    const int interval = Settings().GetInt(SET_ALERT_INTERVAL_SEC);
    const int width = Settings().GetInt(SET_DEFAULT_LINE_WIDTH);
    ScriptedMessageBoxes boxes;
    RunOptions([&](CSettingSheet& sheet) {
        auto* edit = qobject_cast<QLineEdit*>(sheet.m_commonPage.EditorOf("预警时间间隔(秒)"));
        ASSERT_TRUE(edit);
        edit->setText("30");
        ShowPage(sheet, 3);
        Choose(sheet.m_facePage.Schemes(), OtherScheme());
        auto* widths = qobject_cast<QComboBox*>(sheet.m_facePage.GetDlgItemWidget(CSetFaceDlg::IDC_LINE_WIDTH));
        ASSERT_TRUE(widths);
        Choose(widths, 4);
        // The list starts at width 1, so index 4 means 5. This proves the edit reached the page's
        // editor; otherwise Cancel would have nothing to discard.
        EXPECT_EQ(sheet.m_facePage.Editor().LineWidth(), 5);
        Press(sheet, "取消");
    });
    EXPECT_EQ(Settings().m_nCurrentScheme, current);
    EXPECT_EQ(CurrentSchemeColors().SchemeColor(0), background);
    EXPECT_EQ(Settings().GetInt(SET_ALERT_INTERVAL_SEC), interval);
    EXPECT_EQ(Settings().GetInt(SET_DEFAULT_LINE_WIDTH), width);
    // The contents are compared, not the file times: writing the same bytes again would pass.
    EXPECT_EQ(ReadFile(Settings().SchemeFilePath()), schemeFile);
    EXPECT_EQ(ReadFile(g_pUserInfoManager->SettingsFilePath()), settingsFile);
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(OptionsSheetTest, ARefusedValueIsToldAndTheOthersAreKept)
{
    ScriptedMessageBoxes boxes;
    RunOptions([&](CSettingSheet& sheet) {
        // One bad and one good value on the same page, so that the refusal of the first can be
        // seen not to hold back the second.
        qobject_cast<QLineEdit*>(sheet.m_commonPage.EditorOf("预警时间间隔(秒)"))->setText("abc");
        qobject_cast<QLineEdit*>(sheet.m_commonPage.EditorOf("指标排序间隔(秒)"))->setText("90");
        Press(sheet, "确定");
    });
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"预警时间间隔(秒)[设置有误,请重新设置！]"});
    // 10 is the value in a fresh folder, still there because "abc" was refused.
    EXPECT_EQ(Settings().GetInt(SET_ALERT_INTERVAL_SEC), 10);
    // Setting 24 is the one behind the second field, "指标排序间隔(秒)".
    EXPECT_EQ(Settings().GetInt(24), 90);
    // Written at once.
    EXPECT_NE(ReadFile(g_pUserInfoManager->SettingsFilePath()).find(">90<"), std::string::npos);
}

} // namespace

namespace {

TEST_F(OptionsSheetTest, AChartKeyIsRefusedWhenGlobalAndKeptAtOnceOtherwise)
{
    ScriptedMessageBoxes boxes;
    CAccelGroup* group = GetAccelGroup();
    ASSERT_TRUE(group);
    const std::string accelPath = group->FilePath();
    std::string caption;
    RunOptions([&](CSettingSheet& sheet) {
        ShowPage(sheet, 2);
        CSetAcceleratorDlg& page = sheet.m_accelPage;
        // The class list's rows are in the order of the context numbers, so the constant serves as
        // the row.
        page.Classes()->setCurrentRow(ACCEL_CONTEXT_CHART);
        ASSERT_GT(page.Commands()->count(), 0);
        page.Commands()->setCurrentRow(0);
        // Kept outside the lambda, because the stored item is looked up by this caption after the
        // sheet has gone.
        caption = page.Commands()->item(0)->text().toStdString();
        // Ctrl+O belongs to "系统选项", a global shortcut.
        page.NewKey()->setFocus();
        guitest::SendKey(page.NewKey(), Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(page.OnAssign(), AccelAssignResult::InUse);
        guitest::SendKey(page.NewKey(), Qt::Key_9, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(page.OnAssign(), AccelAssignResult::Assigned);
        guitest::SaveTestImage(guitest::RenderWindow(&sheet), "options-keys-assigned");
        // Taken at once: Cancel keeps it.
        Press(sheet, "取消");
    });
    // One box for each OnAssign call, in order: the refusal of Ctrl+O, then the success of
    // Ctrl+Shift+9.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"快捷键已被占用", "热键设置成功！"}));
    bool found = false;
    // The table in memory is checked first. The flags must match exactly, so an entry that also
    // had Alt would not count. With FVIRTKEY the key is a virtual key code, which for a digit
    // equals its character.
    for (int i = 0; i < group->TableCount(ACCEL_CONTEXT_CHART); ++i)
        found = found || (group->Table(ACCEL_CONTEXT_CHART)[i].key == '9' &&
                          group->Table(ACCEL_CONTEXT_CHART)[i].fVirt == (FVIRTKEY | FCONTROL | FSHIFT));
    EXPECT_TRUE(found);
    CAccelGroup reread;
    // Removes the fixed tail of the path to get back to the root folder: ".../home/User/accel.dat"
    // gives ".../home".
    reread.SetRootFolder(accelPath.substr(0, accelPath.size() - std::string("/User/accel.dat").size()));
    CAccelToolGroup tools;
    reread.SetToolGroup(&tools);
    ASSERT_TRUE(reread.Load());
    bool stored = false;
    // A second group loaded from disk shows that the key was saved although the sheet was
    // cancelled. If no item has both the caption and the chart context, stored stays false and the
    // test fails.
    for (int i = 0; i < reread.GetCount(); ++i)
        if (reread.GetItem(i)->m_strCaption == caption && reread.GetItem(i)->m_wContext == ACCEL_CONTEXT_CHART)
            stored = reread.GetItem(i)->m_wKey == '9';
    EXPECT_TRUE(stored);
}

} // namespace
