// The main chart's overlaid securities and marks: the limit of ten, the
// question before the percentage scale, clearing one pane only, locating,
// highlighting, the forecast and the copy of bars for a pattern, and the
// locate dialog's live locating and Cancel.

#include "tests/chartwindows/ui/MainChartFixture.h"

#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/ObjArrGroup.h"
#include "formula/FormulaObject.h"
#include "formula/core/FormulaLanguage.h"
#include "chartwindows/RealChartRegion.h"
#include "chartwindows/ui/ChartMarks.h"
#include "chartwindows/ui/FindCandleDlg.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/ChinaTime.h"
#include "securities/ExRightsData.h"
#include "securities/Securities.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QDateEdit>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace charttest {
namespace {

// Checks overlays, marks and tips by calling the chart directly and reading back its view range,
// price-pane marks and recorded message boxes. The tests share a harness of 300 day bars plus
// further securities in the same market, and each builds its own, so overlays and marks don't
// carry over. Marks live in the price pane's m_marks, while the visible stretch lives in the
// chart's Range(). A ScriptedMessageBoxes object has to exist before the call that may ask, since
// it supplies the answers and keeps the texts.
struct MarksHarness : MainChartHarness {
    MarksHarness() : MainChartHarness(300)
    {
        // Eleven securities are one more than the chart accepts, so others[10] is left to be
        // refused.
        for (int i = 0; i < 11; ++i)
            others.push_back(market.Add("SZ00010" + std::to_string(i), "股票" + std::to_string(i)));
    }
    CCandleChartRegion& Price() { return *chart->PricePane(); }
    std::vector<CSecurities*> others;
};

// Answering No declines the scale but not the overlay: AddOverlay still returns 1 and the main
// scale stays off kind 4.
TEST(MainChartOverlays, TheFirstAsksForThePercentageScaleAndNoKeepsTheAxis)
{
    MarksHarness h;
    ScriptedMessageBoxes boxes({IDNO});
    EXPECT_EQ(h.chart->AddOverlay(h.others[0], false), 1);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"是否将主图坐标设为百分比坐标"});
    EXPECT_NE(h.chart->MainScaleType(), 4);
    // The count of texts stays at 1 after this call, so a duplicate returns 0 without a second
    // question.
    EXPECT_EQ(h.chart->AddOverlay(h.others[0], false), 0) << "already overlaid: silently refused";
    EXPECT_EQ(boxes.Texts().size(), 1u);
}

TEST(MainChartOverlays, YesTurnsThePercentageScaleOnAndAKindFourAxisAsksNothing)
{
    MarksHarness h;
    {
        // The inner block ends this script before the next recorder is created, so the later check
        // sees no text from the first question.
        ScriptedMessageBoxes boxes({IDYES});
        ASSERT_EQ(h.chart->AddOverlay(h.others[0], false), 1);
        EXPECT_EQ(h.chart->MainScaleType(), 4);
    }
    // Emptying the list makes the next overlay a first one again. The axis is still of kind 4, and
    // that is what suppresses the question.
    h.chart->RemoveOverlays(true, 0);
    ScriptedMessageBoxes none;
    ASSERT_EQ(h.chart->AddOverlay(h.others[1], false), 1);
    EXPECT_TRUE(none.Texts().empty());
}

TEST(MainChartOverlays, TheEleventhIsRefusedAndTheListStays)
{
    MarksHarness h;
    // Kind 4 is set beforehand so that the ten additions ask nothing and the single text recorded
    // below is the limit message.
    h.chart->SetMainAxisType(0, 4);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(h.chart->AddOverlay(h.others[size_t(i)], false), 1) << i;
    ScriptedMessageBoxes boxes({IDOK});
    EXPECT_EQ(h.chart->AddOverlay(h.others[10], false), 0);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"最多只能叠加十只品种"});
    EXPECT_EQ(h.chart->OverlayCount(), 10);
}

// The second argument of RemoveOverlays picks the chart: 2 leaves the price pane's overlay alone
// and returns false, 1 removes it and returns true.
TEST(MainChartOverlays, ClearingTheIntradayChartsOnlyLeavesThePricePane)
{
    MarksHarness h;
    h.chart->SetMainAxisType(0, 4);
    ASSERT_EQ(h.chart->AddOverlay(h.others[0], false), 1);
    // Pending paints must be drained before the draw count is read; otherwise the repaint caused
    // by AddOverlay would be counted against RemoveOverlays.
    guitest::PumpFor(20); // the overlay's own repaint
    const int draws = h.chart->draws;
    EXPECT_FALSE(h.chart->RemoveOverlays(false, 2));
    EXPECT_EQ(h.chart->OverlayCount(), 1);
    guitest::PumpFor(20);
    EXPECT_EQ(h.chart->draws, draws) << "no repaint";
    EXPECT_TRUE(h.chart->RemoveOverlays(false, 1));
    EXPECT_EQ(h.chart->OverlayCount(), 0);
}

TEST(MainChartOverlays, TheOverlaysGoWithTheSecurityUnlessKept)
{
    MarksHarness h;
    h.chart->SetMainAxisType(0, 4);
    ASSERT_EQ(h.chart->AddOverlay(h.others[0], false), 1);
    h.chart->Refresh();
    EXPECT_EQ(h.chart->OverlayCount(), 1) << "the same security reloads them";
    // The overlay is checked after the Refresh that follows the change of security, the same call
    // that kept it a moment ago for the unchanged security.
    h.chart->SetChartSecurity(h.others[1]);
    h.chart->Refresh();
    EXPECT_EQ(h.chart->OverlayCount(), 0);
}

TEST(MainChartMarks, LocatingTheFirstBarCentresItAndADateAfterTheBarsDoesNothing)
{
    MarksHarness h;
    CChartViewRange& r = h.chart->Range();
    // The view must start past bar 0, or the later check that firstVisible is 0 would hold without
    // any scrolling.
    ASSERT_GT(r.firstVisible, 0);
    const int visible = r.visibleBars;
    h.chart->LocateBar(h.chart->DataList().GetTimeAt(0), "first");
    EXPECT_EQ(h.Price().m_marks.firstMarked, 0);
    EXPECT_EQ(h.Price().m_marks.located, 1u);
    // Bar 0 has nothing to its left, so centring stops at the start: the request runs from 0 to
    // visible - 1 and keeps the width of the view.
    EXPECT_EQ(r.reqFirst, 0);
    EXPECT_EQ(r.reqLast, visible - 1);
    EXPECT_EQ(r.firstVisible, 0);
    const int n = h.chart->DataList().GetCount();
    // Times are in seconds, so this is thirty days past the last bar. The note still reading
    // "first" shows that the earlier mark was left untouched.
    h.chart->LocateBar(h.chart->DataList().GetTimeAt(n - 1) + 30 * 86400, "later");
    EXPECT_EQ(h.Price().m_marks.locateNote, "first");
    h.chart->ClearLocateMark();
    EXPECT_EQ(h.Price().m_marks.located, 0u);
}

TEST(MainChartMarks, HighlightingRuns)
{
    MarksHarness h;
    const SChartDataList& bars = h.chart->DataList();
    // Fifty bars ending at bar 5 would begin at 5 - 50 + 1 = -44, so the run is cut to bars 0 to
    // 5.
    h.chart->HighlightBarsEndingAt(bars.GetTimeAt(5), 50);
    EXPECT_EQ(h.Price().m_marks.firstMarked, 0) << "more bars than there are: from bar 0";
    EXPECT_EQ(h.Price().m_marks.lastMarked, 5);
    EXPECT_NE(h.Price().m_marks.highlightOwner, nullptr);
    EXPECT_LE(h.chart->Range().firstVisible, 0);
    // Only the address of this variable matters: it identifies who set the highlight, and its
    // value is not used by the test.
    const int owner = 0;
    h.chart->HighlightRange(bars.GetTimeAt(40), bars.GetTimeAt(30), &owner);
    EXPECT_EQ(h.Price().m_marks.lastMarked, 5) << "from after to marks nothing";
    h.chart->HighlightRange(bars.GetTimeAt(30), bars.GetTimeAt(40), &owner);
    EXPECT_EQ(h.Price().m_marks.highlightOwner, &owner);
    EXPECT_EQ(h.Price().m_marks.firstMarked, 30);
    EXPECT_EQ(h.Price().m_marks.lastMarked, 40);
    h.chart->HighlightRange(0, 0, nullptr);
    EXPECT_EQ(h.Price().m_marks.highlightOwner, nullptr) << "a null owner clears";
}

TEST(MainChartMarks, TheForecastMakesRoomAfterTheLastBar)
{
    MarksHarness h;
    CChartViewRange& r = h.chart->Range();
    // The view is first set to exactly the last 40 bars, so the widths checked below start from a
    // known state.
    r.reqFirst = r.lastIndex - 39;
    r.reqLast = r.lastIndex;
    r.ApplyViewRange(h.chart->TimeAxis());
    SForecastDesign design;
    design.resultCount = 1;
    design.upperPercent = 10;
    design.lowerPercent = -10;
    h.chart->ShowForecast(design);
    // Of the 62 slots now in view, 50 lie after the last bar, leaving the last 12 real bars on
    // screen (lastIndex - 11 to lastIndex).
    EXPECT_EQ(r.lastVisible, r.lastIndex + 50);
    EXPECT_EQ(r.lastVisible - r.firstVisible + 1, 62);
    EXPECT_EQ(h.Price().m_marks.forecastShown, 1u);
    const float close = h.chart->DataList().BarAt(r.lastIndex).close;
    // An upperPercent of 10 gives a bound of 1.105 times the last close, slightly beyond the plain
    // 10 percent. A last close of 20.00 would give 22.10.
    EXPECT_FLOAT_EQ(h.Price().m_marks.forecastUpper, 1.105f * close);
    SForecastDesign empty;
    h.chart->ShowForecast(empty);
    EXPECT_EQ(r.lastVisible, r.lastIndex + 50) << "a design without results changes nothing";
}

// Uses the plain harness with 30 days, so the pattern must run from bar 0 to bar 29 inclusive.
// Without a security there is nothing to copy and the result is null.
TEST(MainChartMarks, APatternOfThirtyBarsCopiesAllOfThem)
{
    MainChartHarness h(30);
    const std::unique_ptr<SPatternBars> pattern = h.chart->CreatePatternFromBars(false);
    ASSERT_NE(pattern, nullptr);
    ASSERT_EQ(pattern->bars.GetCount(), 30);
    EXPECT_EQ(pattern->firstTime, h.chart->DataList().GetTimeAt(0));
    EXPECT_EQ(pattern->lastTime, h.chart->DataList().GetTimeAt(29));
    EXPECT_EQ(pattern->bars.GetBar(7)->close, h.chart->DataList().BarAt(7).close);
    h.chart->SetChartSecurity(nullptr);
    EXPECT_EQ(h.chart->CreatePatternFromBars(false), nullptr);
}

TEST(FindCandleDialog, EveryChangeLocatesAndTheDayOfTheTimePickerIsKept)
{
    MarksHarness h;
    const SChartDataList& bars = h.chart->DataList();
    CFindCandleDlg dialog(h.chart);
    ASSERT_TRUE(dialog.Create(CFindCandleDlg::IDD, nullptr));
    const ChinaDateTime d = ToChinaTime(bars.GetTimeAt(20));
    dialog.DateEdit()->setDate(QDate(d.year, d.month, d.day));
    EXPECT_EQ(h.Price().m_marks.firstMarked, 20);
    EXPECT_EQ(h.Price().m_marks.locateNote, Format("%04d-%02d-%02d", d.year, d.month, d.day));
    // Wiping the mark by hand means that a 20 read afterwards can only come from the time change
    // locating the bar again.
    h.Price().m_marks.firstMarked = -1;
    dialog.TimeEdit()->setTime(QTime(10, 30, 0));
    EXPECT_EQ(h.Price().m_marks.firstMarked, 20) << "only the time changed: the same day's bar";
    const ChinaDateTime t = ToChinaTime(dialog.GetDateTime());
    EXPECT_EQ(t.hour, 10);
    EXPECT_EQ(t.day, d.day);
}

} // namespace
} // namespace charttest

namespace charttest {
namespace {

// The key is a toggle. The default axis kind is deliberately left in place, since on the K-line
// chart a first overlay would then raise the scale question.
TEST(MainChartOverlays, TheIndexKeyOnTheIntradayChartOverlaysTheIndexAndTakesItOffAgain)
{
    MarksHarness h;
    // The index has to be in the market before the key is pressed, as the overlay is looked up
    // there by its code.
    h.market.Add("SZ399001", "深证成指");
    h.chart->SetRegionCycle(CYCLE_REALTIME);
    h.chart->Refresh();
    ASSERT_TRUE(h.chart->IsRealMode());
    ASSERT_NE(h.chart->RealChart(), nullptr);
    ScriptedMessageBoxes none;
    h.chart->OnKeyDown(191, 1, 0); // "/"
    EXPECT_EQ(h.chart->OverlayCount(), 1);
    EXPECT_TRUE(h.chart->IndexOverlaid());
    EXPECT_TRUE(none.Texts().empty()) << "the intraday chart asks nothing about the scale";
    // The overlay must also reach the intraday region's own list, not just the chart's count.
    ASSERT_EQ(h.chart->RealChart()->Overlays().size(), 1u);
    EXPECT_EQ(h.chart->RealChart()->Overlays()[0]->m_pSecurity->GetFullCode(), "SZ399001");
    h.chart->OnKeyDown(191, 1, 0);
    EXPECT_EQ(h.chart->OverlayCount(), 0);
    EXPECT_FALSE(h.chart->IndexOverlaid());
}

} // namespace
} // namespace charttest

namespace charttest {
namespace {

TEST(MainChartTips, ExRightsMarksAndGapsShowTheirTips)
{
    MarksHarness h;
    CChartViewRange& r = h.chart->Range();
    const SChartDataList& bars = h.chart->DataList();
    const int bar = r.lastVisible - 10;
    // The record holds amounts per share and the tip shows them per ten: 0.3 becomes 3 shares and
    // 0.12 becomes 1.2 yuan. The bar lies ten before the last visible one, so its mark is on
    // screen.
    h.security->GetExRightsList() = {SExRightsData{bars.GetTimeAt(bar), 0.3f, 0, 0, 0.12f}};
    SetMirrorSetting(SET_SHOW_GAPS, 2);
    h.chart->Refresh();
    (void)h.Render(); // a paint records the gaps' rectangles
    CCandleChartRegion& price = h.Price();
    const int px = price.SplitMarks().LinearX(static_cast<float>(bar));
    const int bottom = price.GetValueAxis()->m_rcAxis.bottom;
    std::string title, text;
    // Seven pixels right of the bar's x still hits the mark and eight misses it, which pins the
    // right edge of the hit area.
    ASSERT_TRUE(h.chart->PriceMarkTip(px + 7, bottom - 8, &title, &text));
    EXPECT_EQ(title, "除权");
    EXPECT_NE(text.find("(每十股送3股,红利1.2元)"), std::string::npos) << text;
    EXPECT_FALSE(h.chart->PriceMarkTip(px + 8, bottom - 8, &title, &text));
    ASSERT_FALSE(price.m_marks.gaps.empty()) << "the generated days leave gaps";
    const SGapRecord& gap = price.m_marks.gaps.front();
    const CRect rc(gap.rect[0], gap.rect[1], gap.rect[2], gap.rect[3]);
    ASSERT_FALSE(rc.IsRectEmpty());
    ASSERT_TRUE(h.chart->GapTip(rc.left + 1, rc.top + 1, &title, &text));
    EXPECT_EQ(title, "缺口标记");
    // rfind with position 0 can match only at the start, so this tests that the text begins with
    // the filled or unfilled line.
    EXPECT_EQ(text.rfind(gap.filled ? "已回补缺口\r\n" : "未回补缺口\r\n", 0), 0u) << text;
    SetMirrorSetting(SET_SHOW_GAPS, 0);
    // No refresh or paint comes between the setting and this call, so GapTip must heed the setting
    // itself even though the recorded rectangle remains.
    EXPECT_FALSE(h.chart->GapTip(rc.left + 1, rc.top + 1, &title, &text));
}

} // namespace
} // namespace charttest

namespace charttest {
namespace {

TEST(MainChartOverlays, PanesReadingOverlaysRunAgainWhenTheyChange)
{
    MarksHarness h;
    h.chart->SetMainAxisType(0, 4);
    CIndicatorRegion* pane = h.chart->KLinePane(1);
    ASSERT_NE(pane, nullptr);
    ASSERT_FALSE(pane->Groups().empty());
    CFormulaObject* formula = pane->Groups()[0]->m_pFormula;
    ASSERT_NE(formula, nullptr);
    const uint16_t flags = formula->m_wCodeFlags;
    // The flag is forced on so that the pane counts as reading overlays, whatever its formula
    // really uses.
    formula->m_wCodeFlags |= FML_CODE_USES_DATAN;
    pane->Groups()[0]->m_nRunError = -7; // a run sets it again
    ASSERT_EQ(h.chart->AddOverlay(h.others[0], false), 1);
    EXPECT_NE(pane->Groups()[0]->m_nRunError, -7);
    // The marker value is planted again so that the removal has to cause a run of its own; the one
    // from AddOverlay would not satisfy the check.
    pane->Groups()[0]->m_nRunError = -7;
    EXPECT_TRUE(h.chart->RemoveOverlays(false, 0));
    EXPECT_NE(pane->Groups()[0]->m_nRunError, -7);
    // The system formulas are built once per process, so the changed flags are put back for the
    // tests that follow.
    formula->m_wCodeFlags = flags;
}

} // namespace
} // namespace charttest
