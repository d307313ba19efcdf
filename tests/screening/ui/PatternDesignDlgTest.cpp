// The pattern design dialog on its own: its refusals and their messages, a
// typed weight that is no whole number, the kind switch (a picker cancelled
// keeps the drawn trend; 30 bars give 30, 300 the last 50), saving a
// pattern under a name it already has, and the grid's check boxes.

#include "controls/grid/GridCellCheck.h"
#include "marketdata/BarList.h"
#include "platform/core/MessageBox.h"
#include "screening/PatternFolder.h"
#include "screening/PatternMatch.h"
#include "screening/ui/PatternDesignDlg.h"
#include "screening/ui/PatternEditorWidget.h"
#include "securities/Securities.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QComboBox>
#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

// Works the pattern design dialog by calling its methods directly, with hooks standing in for
// loading bars, picking a security and asking for a method name. Open builds a new dialog over the
// fixture's method and pattern groups, so a pattern saved through one dialog is still there for
// the next. The tests then read back the message texts, the working pattern, the grid cells and
// the saved file. A last test needs no dialog: it draws a pattern into an image and compares
// pixels at points worked out from the same scales.
std::vector<SHisData> DayBars(int count)
{
    std::vector<SHisData> bars(static_cast<size_t>(count));
    // Bar i is stamped 1700000000 + i * 86400, so the times differ and one bar can be told from
    // another: bar 299 has 1725833600.
    for (int i = 0; i < count; ++i)
        bars[size_t(i)] = SHisData{1700000000u + uint32_t(i) * 86400u, 10, 11, 9, 10.0f + float(i % 7), 1000, 1e4f};
    return bars;
}

class PatternDesignDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget is built.
        guitest::EnsureQApplication();
        // Sends saved patterns into the test's own folder, and comes before anything is loaded or
        // saved.
        SetPatternFolder(dir.File("pattern"));
        // The refusal test relies on exactly two methods being there after this call.
        methods.LoadAll();
    }
    void TearDown() override
    {
        // The dialog holds pointers to the fixture's groups and goes first, while they and the
        // folder setting are still in place.
        dialog.reset();
        // The folder is set through a free function and would outlast the fixture, so later tests
        // must not inherit a path inside dir.
        SetPatternFolder("");
    }
    // Replaces the previous dialog, so a reference from an earlier call is dead after this one.
    // Some callers pass a temporary pattern that is gone once Open returns; the dialog must not
    // need it after that.
    CPatternDesignDlg& Open(const CPatternMatch& pattern, bool screening = false)
    {
        dialog = std::make_unique<CPatternDesignDlg>();
        // Groups, pattern, mode and loader are all set before Create, which builds the window from
        // them.
        dialog->SetCollections(&methods, &patterns);
        dialog->SetPattern(&pattern);
        dialog->SetScreeningMode(screening);
        // Picks the history by the address of the security: 30 bars for shortHistory, 300 for any
        // other.
        dialog->m_loadDayBars = [this](CSecurities& s, SHisDataList& out) {
            out.SetCycle(8);
            out.Assign(DayBars(&s == &shortHistory ? 30 : 300));
            return true;
        };
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
        // void.
        EXPECT_TRUE(dialog->Create(CPatternDesignDlg::IDD, nullptr));
        return *dialog;
    }
    // The pattern owns its 40 bars but only points to longHistory, so it must not outlive the
    // fixture.
    std::unique_ptr<CPatternMatch> BarsPattern()
    {
        auto p = std::make_unique<CPatternMatch>();
        p->m_wKind = PATTERN_KIND_BARS;
        p->m_pSecurity = &longHistory;
        p->m_pBars = std::make_unique<SHisDataList>();
        p->m_pBars->Assign(DayBars(40));
        return p;
    }

    TempDir dir;
    CPMConditionGroup methods;
    CPatternMatchGroup patterns;
    CSecurities shortHistory{nullptr, "600001", "短"};
    CSecurities longHistory{nullptr, "600002", "长"};
    ScriptedMessageBoxes boxes;
    // Declared last and so destroyed first, before the groups, securities and message boxes it may
    // still use.
    std::unique_ptr<CPatternDesignDlg> dialog;
};

TEST_F(PatternDesignDlgTest, RefusalsSayWhy)
{
    // One row is one action on a new dialog and the single message it must give.
    struct SCase {
        const char* what;
        std::function<void(CPatternDesignDlg&)> act;
        const char* message;
    } cases[] = {
        {"a pattern without a name", [](CPatternDesignDlg& d) { d.SavePattern(); }, "请设置模式名称"},
        {"a name that is no file name",
         [](CPatternDesignDlg& d) {
             d.SetDlgItemText(CPatternDesignDlg::IDC_NAME, "../x");
             d.SavePattern();
         },
         "请设置模式名称"},
        {"deleting with no row focused",
         [](CPatternDesignDlg& d) {
             d.Grid().SetFocusCell(-1, -1);
             d.DeleteIndicatorItem();
         },
         "请选择需要删除的指标项"},
        {"deleting a built-in item",
         [](CPatternDesignDlg& d) {
             d.Grid().SetFocusCell(3, 1);
             d.DeleteIndicatorItem();
         },
         "不能删除内置匹配项"},
        {"overwriting a built-in method",
         [](CPatternDesignDlg& d) {
             d.m_askMethodName = [](std::string& name) {
                 // The trailing blank is deliberate: the name must still be recognised as that of
                 // the built-in method.
                 name = "价量综合匹配 ";
                 return true;
             };
             d.SaveMethod();
         },
         "内置匹配方法不能修改"},
        {"deleting a built-in method",
         [](CPatternDesignDlg& d) {
             d.Methods()->setCurrentIndex(0);
             d.DeleteMethod();
         },
         "内置匹配方法不能删除"},
        {"a default without a method chosen",
         [](CPatternDesignDlg& d) {
             // Index -1 clears a combo box, which leaves no method chosen.
             d.Methods()->setCurrentIndex(-1);
             d.SetDefaultMethod();
         },
         "请选择模式匹配方法"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CPatternDesignDlg& d = Open(*BarsPattern());
        // Cleared after opening, so that only messages from the action itself are compared.
        boxes.Clear();
        c.act(d);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(patterns.GetCount(), 0);
        EXPECT_EQ(methods.GetCount(), 2);
    }
    // The pattern folder is dir/pattern, so a file saved as "../x" would have landed here.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.ptx")));

    // Screening with no securities at all: nothing starts.
    CPatternDesignDlg& d = Open(CPatternMatch(), true);
    boxes.Clear();
    d.OnOK();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"没有选择合适的证券范围"});
    EXPECT_FALSE(d.IsRunning());
    // The button still offers to start, so the refused run did not switch it over.
    EXPECT_EQ(d.GetDlgItemText(IDOK), "开始选股! ");
}

TEST_F(PatternDesignDlgTest, AWeightThatIsNoWholeNumberIsIgnored)
{
    CPatternDesignDlg& d = Open(*BarsPattern());
    // The text is put into the cell and the end of the edit reported by hand, as if typed. Grid
    // row 1 shows item 0, row 2 item 1.
    d.Grid().SetItemText(1, 3, "7.5");
    d.OnGridEndEdit(1, 3);
    EXPECT_EQ(d.Working().m_pMethod->GetItem(0)->m_nWeight, 100);
    // The refused text must also leave the cell, which goes back to the weight still in force.
    EXPECT_EQ(d.Grid().GetItemText(1, 3), "100");
    d.Grid().SetItemText(1, 3, "40");
    d.OnGridEndEdit(1, 3);
    EXPECT_EQ(d.Working().m_pMethod->GetItem(0)->m_nWeight, 40);
    // The volume's box checked: both items share the weights.
    auto* check = dynamic_cast<CGridCellCheck*>(d.Grid().GetCell(2, 0));
    ASSERT_NE(check, nullptr);
    check->SetCheck(TRUE);
    // The box is set first and the click reported after it; the handler must then enable the item.
    d.OnGridClick(2, 0);
    EXPECT_EQ(d.Working().m_pMethod->GetItem(1)->m_bEnabled, 1u);
    // The shares are weight over the sum of the enabled weights: 40 / 140 = 28.6 % and 100 / 140 =
    // 71.4 %.
    EXPECT_EQ(d.Grid().GetItemText(1, 2), "28.6%");
    EXPECT_EQ(d.Grid().GetItemText(2, 2), "71.4%");
    EXPECT_EQ(d.GetDlgItemText(CPatternDesignDlg::IDC_ITEM_TEXT), "成交量匹配，选出成交量形状类似的模式");
}

TEST_F(PatternDesignDlgTest, SwitchingToActualBarsTakesTheLastFiftyOfAPickedSecurity)
{
    struct SCase {
        CSecurities* picked;
        int kind;
        int bars;
    } cases[] = {{nullptr, PATTERN_KIND_TREND, 0}, {&shortHistory, PATTERN_KIND_BARS, 30},
                 {&longHistory, PATTERN_KIND_BARS, 50}};
    for (const SCase& c : cases) {
        CPatternDesignDlg& d = Open(CPatternMatch());
        EXPECT_TRUE(d.IsCollapsed());
        // A null security stands for a cancelled picker.
        d.m_pickSecurity = [&c] { return c.picked; };
        d.SwitchKind(0);
        EXPECT_EQ(d.Working().m_wKind, c.kind);
        EXPECT_EQ(d.Working().BarCount(), c.bars);
        // The radio button must agree with the kind in force, so after a cancelled pick it is back
        // on the trend.
        EXPECT_EQ(d.IsDlgButtonChecked(CPatternDesignDlg::IDC_KIND_TREND) != 0, c.kind == PATTERN_KIND_TREND);
        // Bar 49 must carry the time of bar 299, 1725833600; had the first fifty been taken it
        // would be 1704233600.
        if (c.bars == 50)
            EXPECT_EQ(d.Working().m_pBars->GetBar(49)->time, DayBars(300).back().time);
    }
}

TEST_F(PatternDesignDlgTest, SavingUnderAnExistingNameOverwritesIt)
{
    // Two dialogs save under the same name, first with 70, then with 90, so the second save meets
    // an existing pattern.
    for (float degree : {70.0f, 90.0f}) {
        std::unique_ptr<CPatternMatch> p = BarsPattern();
        p->m_fMinDegree = degree;
        CPatternDesignDlg& d = Open(*p);
        // The blanks around the name must be trimmed, as the stored name is compared without them.
        d.SetDlgItemText(CPatternDesignDlg::IDC_NAME, " 双底 ");
        boxes.Clear();
        d.SavePattern();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"保存成功"});
    }
    ASSERT_EQ(patterns.GetCount(), 1);
    EXPECT_EQ(patterns.GetPattern(0)->m_strName, "双底");
    EXPECT_EQ(patterns.GetPattern(0)->m_fMinDegree, 90.0f);
    // A new object, so the degree it shows after Load can only have come from the file.
    CPatternMatch back;
    ASSERT_EQ(back.Load("双底"), 1);
    EXPECT_EQ(back.m_fMinDegree, 90.0f);
}

} // namespace

namespace {

TEST(PatternDrawing, ATrendIsItsPolylineInAFrame)
{
    guitest::EnsureQApplication();
    CPatternMatch p; // flat at 7.5 between 5 and 10, 50 bars
    // Lifts bar 24 to 10, giving a line from 7.5 up to 10 and back down to 7.5 at bar 49.
    ASSERT_TRUE(p.AddPoint(24, 10));
    QImage image(202, 101, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the last checks need a known background.
    image.fill(Qt::black);
    {
        // The painter lives in its own block because it has to finish before the image is read.
        QPainter painter(&image);
        DrawPattern(painter, image.rect(), p);
    }
    // x scale (202 - 2) / 49, y scale (101 - 1 - 1) / 5.
    const float xs = 200.0f / 49.0f, ys = 99.0f / 5.0f;
    // Turns a bar and a price into a pixel, price 5 at the bottom: (24, 10) gives x = 97, y = 1.
    auto at = [&](float x, float y) { return QPoint(int(x * xs), int(100.0f - (y - 5.0f) * ys)); };
    const QPoint top = at(24, 10);
    EXPECT_EQ(guitest::PixelRgb(image, top.x() - 2, top.y() + 2), 0xFFFFFFu) << "the left edge of its marker";
    // Halfway between (24, 10) and (49, 7.5), which is pixel (148, 25).
    const QPoint mid = at(36.5f, 8.75f);
    EXPECT_EQ(guitest::PixelRgb(image, mid.x(), mid.y()), 0xFFFF00u) << "the line between the points";
    EXPECT_EQ(guitest::PixelRgb(image, 20, 1), 0xA00000u) << "the frame, a pixel down";
    EXPECT_EQ(guitest::PixelRgb(image, 20, 0), 0x000000u);
    guitest::SaveTestImage(image, "pattern-trend-drawing");
}

} // namespace
