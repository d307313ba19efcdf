// Choosing chart objects by the mouse: a table of points over a chart with
// screening marks, candles, a moving average and an indicator pane, each
// with the object it must choose; the screening marks as painted with their
// tips; the special group's menu on its title icon; the measuring drag.

#include "tests/chartwindows/ui/ChartViewFixture.h"
#include "tests/chartwindows/ui/ScreenMarksFixture.h"

#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/series/ScreenMarkObjArr.h"
#include "chartwindows/ui/ChartMenus.h"
#include "platform/gui/Menu.h"
#include "platform/text/Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace charttest {
namespace {

// Bars 0, 7, 14 and so on carry a mark. Tests that need a bar without one pick another remainder,
// such as 1 or 3.
constexpr int kMarkStep = 7;

// A chart with screening marks on every seventh bar, painted once so that
// the titles hold their pieces.
struct MarkedChart {
    MarkedChart()
    {
        RegisterChartMenus();
        h.chart->ShowScreenMarks(EveryNthBar(kMarkStep));
        h.Render();
    }
    CCandleChartRegion& Price() { return *h.chart->PricePane(); }
    CCandleLineObjArr& Candles() { return *Price().GetCandles(); }
    // Null when there is no screening group, when it holds no series, or when its first series is
    // of another type. Callers that go on to use the marks assert or test this first.
    CScreenMarkObjArr* Marks()
    {
        CObjArrGroup* g = Price().GetScreenGroup();
        return g && !g->m_arrObjArrs.empty() ? dynamic_cast<CScreenMarkObjArr*>(g->m_arrObjArrs.front()) : nullptr;
    }
    // The first visible bar of the series for which the test holds.
    std::optional<int> VisibleBar(const std::function<bool(int)>& test)
    {
        // The first visible index is raised to 0 because the test uses it to address bars, and a
        // negative one would address nothing. The last visible bar is included, and the search
        // runs from left to right, so the leftmost match wins.
        for (int i = std::max(Candles().m_nFirstVisible, 0); i <= Candles().m_nLastVisible; ++i)
            if (test(i))
                return i;
        return std::nullopt;
    }
    ChartViewHarness h;
};

// Where a series' value at bar i lies, when it lies more than 8 pixels off
// the candle of the bar, so that the candle cannot take the point.
std::optional<CPoint> LineAwayFromCandles(MarkedChart& m, const CChartObjArr& line)
{
    // Bars beyond the series' end or without a finite value are passed over. Since y grows
    // downwards, the high has the smaller y: with the high at 100 and the low at 140, the line
    // must lie above 92 or below 148.
    const auto bar = m.VisibleBar([&](int i) {
        if (i >= line.GetCount() || !std::isfinite(line.ValueAt(i)))
            return false;
        const SHisData& b = m.Candles().Bar(i);
        const int y = line.FullY(line.ValueAt(i));
        return y < m.Candles().FullY(b.high) - 8 || y > m.Candles().FullY(b.low) + 8;
    });
    if (!bar)
        return std::nullopt;
    // The point is worked out from the same bar and value that passed the test above, so the
    // distance from the candle holds for it too.
    return CPoint(line.LinearX(static_cast<float>(*bar)), line.FullY(line.ValueAt(*bar)));
}

// The point and the expected series are functions because each case runs on a chart of its own,
// and neither exists until that chart has been laid out. An empty point means that no visible bar
// suits the case; the test then fails instead of passing without a check.
struct SeriesCase {
    const char* what;
    std::function<std::optional<CPoint>(MarkedChart&)> point;
    // The series and kind the point must choose; null: nothing.
    std::function<const CChartObjArr*(MarkedChart&)> series;
    // Compared with SelectedKind when a series is expected. In a row that expects nothing the
    // value is not looked at.
    int kind;
};

std::vector<SeriesCase> SeriesCases()
{
    return {
        {"a screening mark under a bar's low: the screening group",
         [](MarkedChart& m) -> std::optional<CPoint> {
             const auto bar = m.VisibleBar([](int i) { return i % kMarkStep == 0; });
             SScreenMark mark;
             if (!bar || !m.Marks() || !m.Marks()->MarkAt(*bar, &mark))
                 return std::nullopt;
             // MarkAt gives the top left corner of a box 16 pixels wide and high, so 8 more in
             // both directions is its middle.
             return CPoint(mark.x + 8, mark.y + 8);
         },
         [](MarkedChart& m) -> const CChartObjArr* { return m.Marks(); }, 1},
        {"a candle's body: the candles",
         [](MarkedChart& m) -> std::optional<CPoint> {
             // Remainder 3 gives bars 3, 10, 17: the nearest marked bars are three to the left and
             // four to the right, which keeps the point away from their marks.
             const auto bar = m.VisibleBar([](int i) { return i % kMarkStep == 3; });
             if (!bar)
                 return std::nullopt;
             const SHisData& b = m.Candles().Bar(*bar);
             // Halfway between open and close lies inside the body whether the bar rose or fell:
             // 10 and 12 give 11 in either order.
             return CPoint(m.Candles().LinearX(static_cast<float>(*bar)), m.Candles().FullY((b.open + b.close) / 2));
         },
         [](MarkedChart& m) -> const CChartObjArr* { return &m.Candles(); }, 3},
        {"the price pane's moving average off the candles: its indicator group",
         [](MarkedChart& m) { return LineAwayFromCandles(m, *m.Price().Groups().at(0)->m_arrObjArrs.at(0)); },
         [](MarkedChart& m) -> const CChartObjArr* { return m.Price().Groups().at(0)->m_arrObjArrs.at(0); }, 0},
        {"a line of an indicator pane",
         [](MarkedChart& m) -> std::optional<CPoint> {
             const CChartObjArr& line = *m.h.chart->KLinePane(2)->Groups().at(0)->m_arrObjArrs.at(0);
             // The index is read from the candles and used on the indicator's line, which works
             // because both series number their bars alike.
             const int i = m.Candles().m_nLastVisible - 2;
             return CPoint(line.LinearX(static_cast<float>(i)), line.FullY(line.ValueAt(i)));
         },
         [](MarkedChart& m) -> const CChartObjArr* {
             return m.h.chart->KLinePane(2)->Groups().at(0)->m_arrObjArrs.at(0);
         },
         0},
        {"the value axis: nothing",
         [](MarkedChart& m) -> std::optional<CPoint> { return m.h.chart->ValueAxisRect(0).CenterPoint(); },
         [](MarkedChart&) -> const CChartObjArr* { return nullptr; }, 0},
    };
}

TEST(ChartSelection, EachPointChoosesTheSeriesUnderIt)
{
    for (const SeriesCase& c : SeriesCases()) {
        SCOPED_TRACE(c.what);
        // A new chart for each case, so that a selection left by an earlier point cannot make a
        // later one pass.
        MarkedChart m;
        ASSERT_NE(m.Marks(), nullptr);
        const std::optional<CPoint> p = c.point(m);
        ASSERT_TRUE(p.has_value());
        const CChartObjArr* want = c.series(m);
        // The plain lookup is compared first, then the call that also changes the selection. Both
        // must come to the same series, and the chart must report that series as selected.
        EXPECT_EQ(m.h.chart->HitSeries(p->x, p->y), want);
        const bool chosen = m.h.chart->HitChartObject(p->x, p->y, 2);
        EXPECT_EQ(chosen, want != nullptr);
        EXPECT_EQ(m.h.chart->SelectedSeries(), want);
        // With nothing expected there is no series to ask for its flag, and the null pointer must
        // not be followed.
        if (want) {
            EXPECT_TRUE(want->m_bSelected);
            EXPECT_EQ(m.h.chart->SelectedKind(), c.kind);
            EXPECT_GE(m.h.chart->HitBarIndex(), 0);
        }
    }
}

TEST(ChartSelection, ChoosingAnotherObjectLetsTheFirstGo)
{
    MarkedChart m;
    const auto bar = m.VisibleBar([](int i) { return i % kMarkStep == 0; });
    ASSERT_TRUE(bar);
    SScreenMark mark;
    ASSERT_TRUE(m.Marks()->MarkAt(*bar, &mark));
    ASSERT_TRUE(m.h.chart->HitChartObject(mark.x + 8, mark.y + 8, 0));
    // VisibleBar returns the first match, at most six bars after the left edge, so the next bar is
    // still in view on a chart showing eight bars or more. Its remainder is 1, so it has a candle
    // but no mark.
    const SHisData& b = m.Candles().Bar(*bar + 1);
    const CPoint candle(m.Candles().LinearX(static_cast<float>(*bar + 1)), m.Candles().FullY((b.open + b.close) / 2));
    ASSERT_TRUE(m.h.chart->HitChartObject(candle.x, candle.y, 0));
    // The mark was asserted as chosen before, so a cleared flag here means that choosing the
    // candle let it go.
    EXPECT_FALSE(m.Marks()->m_bSelected);
    EXPECT_EQ(m.h.chart->SelectedSeries(), &m.Candles());
    // Drawings only: no series is chosen, and the last one goes.
    EXPECT_FALSE(m.h.chart->HitChartObject(candle.x, candle.y, 1));
    // The point is the one that chose the candles a moment ago, so the cleared selection is due to
    // the last argument alone.
    EXPECT_EQ(m.h.chart->SelectedSeries(), nullptr);
    EXPECT_FALSE(m.Candles().m_bSelected);
}

TEST(ChartSelection, TitlePiecesNameTheirGroups)
{
    MarkedChart m;
    CObjArrGroup* main = m.Price().Groups().at(0);
    CObjArrGroup* screen = m.Price().GetScreenGroup();
    CObjArrGroup* pane = m.h.chart->KLinePane(1)->Groups().at(0);
    // With byTitle false a hit on the name counts and one on the parameters does not; with true
    // the parameters count too. A kind of -1 is expected both for a miss and for the indicator
    // pane's own group, so the group pointer is what tells these two apart.
    struct TitleCase {
        const char* what;
        CPoint point;
        bool byTitle;
        CObjArrGroup* group;
        int kind;
    };
    const TitleCase cases[] = {
        {"the main indicator's name", main->m_rcTitleName.CenterPoint(), false, main, 0},
        {"the main indicator's parameters count with the title only", main->m_rcTitleParams.CenterPoint(), false,
         nullptr, -1},
        {"the main indicator's parameters", main->m_rcTitleParams.CenterPoint(), true, main, 0},
        {"the screening icon", screen->m_rcTitleName.CenterPoint(), true, screen, 1},
        {"an indicator pane's name", pane->m_rcTitleName.CenterPoint(), false, pane, -1},
        {"the price pane's data area", m.h.chart->PaneRects().at(0).CenterPoint(), true, nullptr, -1},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A title rectangle that painting left empty would have its centre at the origin, and the
        // case would then test the wrong place.
        ASSERT_FALSE(c.point == CPoint(0, 0));
        // No case expects 99, so a call that leaves the kind unwritten fails, even where the
        // answer is a miss.
        int kind = 99;
        EXPECT_EQ(m.h.chart->HitGroupTitle(c.point.x, c.point.y, &kind, c.byTitle), c.group);
        EXPECT_EQ(kind, c.kind);
    }
}

// Counts the pixels whose red, green and blue each differ from the wanted colour by less than 40,
// so softened edges still count. For (0, 176, 0), a pixel of (30, 150, 20) counts and one of (40,
// 176, 0) does not. The right and bottom edges of the rectangle are left out.
int CountNear(const QImage& image, const CRect& r, QColor want)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 &&
                std::abs(c.blue() - want.blue()) < 40)
                ++n;
        }
    return n;
}

TEST(ChartScreenMarks, MarkedBarsShowRedSuccessesAndGreenFailuresWithTheirTips)
{
    MarkedChart m;
    CScreenMarkObjArr* marks = m.Marks();
    ASSERT_NE(marks, nullptr);
    const QImage image = m.h.Render();
    int successes = 0, failures = 0;
    for (int i = std::max(m.Candles().m_nFirstVisible, 0); i <= m.Candles().m_nLastVisible; ++i) {
        SScreenMark mark;
        const bool shown = marks->MarkAt(i, &mark);
        // Checked in both directions: a marked bar must show its mark, and the bars between must
        // show none.
        EXPECT_EQ(shown, i % kMarkStep == 0) << i;
        if (!shown)
            continue;
        const CRect box(mark.x, mark.y, mark.x + 16, mark.y + 16);
        const int red = CountNear(image, box, QColor(255, 0, 0)), green = CountNear(image, box, QColor(0, 176, 0));
        // The bar's own candle lies above the box of a long mark.
        EXPECT_GE(mark.y, m.Candles().FullY(m.Candles().Bar(i).low));
        if (mark.success) {
            ++successes;
            // More than 20 of the box's 256 pixels must be in the colour, which a few stray pixels
            // from a neighbour would not reach.
            EXPECT_GT(red, 20) << i;
            EXPECT_EQ(green, 0) << i;
        } else {
            ++failures;
            EXPECT_GT(green, 20) << i;
        }
    }
    // Without these two counts, a view holding marks of one outcome would leave the other branch
    // unchecked and still pass.
    EXPECT_GT(successes, 0);
    EXPECT_GT(failures, 0);
    // Kept for looking at by eye. The result of the save is not checked, so the test's outcome
    // does not hang on it.
    image.save(QString::fromStdString(std::string(MORAINE_TEST_TMP) + "/screen_marks_chart.png"));

    // The bar must be a multiple of 14, where the tip is expected to report a success, and have
    // six more bars after it. That leaves room for the target period of 5 that the tip names.
    const auto success = m.VisibleBar([&](int i) {
        return i % (2 * kMarkStep) == 0 && i + 6 < static_cast<int>(m.h.chart->DataList().GetCount());
    });
    ASSERT_TRUE(success);
    const std::string tip = marks->GetValueText(*success);
    // Only the fixed beginning is compared, up to the entry price, since the figures that follow
    // come from the bars.
    EXPECT_NE(tip.find("技术指标:测试条件\r\n成功信号\r\n目标周期: 5\r\n目标收益: 3.00%\r\n介入价格: "), std::string::npos)
        << tip;
    EXPECT_NE(tip.find("最大收益: "), std::string::npos) << tip;
    EXPECT_EQ(marks->GetValueText(*success + 1), "");
}

TEST(ChartScreenMarks, TheMouseOverAMarkShowsItsTip)
{
    MarkedChart m;
    // Any marked bar will do here, success or failure, because the tip is compared with the
    // series' own text below.
    const auto bar = m.VisibleBar([&](int i) {
        return i % kMarkStep == 0 && i + 6 < static_cast<int>(m.h.chart->DataList().GetCount());
    });
    ASSERT_TRUE(bar);
    SScreenMark mark;
    ASSERT_TRUE(m.Marks()->MarkAt(*bar, &mark));
    std::string title, text;
    ASSERT_TRUE(m.h.chart->SeriesTip(mark.x + 8, mark.y + 8, &title, &text));
    EXPECT_EQ(title, "条件选股多头指示信号");
    // The wording is checked in the test above. This one covers the way from a mouse position to
    // the right series and bar.
    EXPECT_EQ(text, m.Marks()->GetValueText(*bar));
}

TEST(ChartScreenMarks, ShortMarksStandOverTheHigh)
{
    ChartViewHarness h;
    // The second argument turns the marks short; without it the earlier tests get long ones, which
    // stand under the low.
    h.chart->ShowScreenMarks(EveryNthBar(kMarkStep, 1));
    h.Render();
    CObjArrGroup* group = h.chart->PricePane()->GetScreenGroup();
    ASSERT_TRUE(group && !group->m_arrObjArrs.empty());
    auto* marks = static_cast<CScreenMarkObjArr*>(group->m_arrObjArrs.front());
    CCandleLineObjArr& candles = *h.chart->PricePane()->GetCandles();
    // Rounds down to the last marked bar at or before the right edge: a last visible bar of 100
    // gives 98.
    const int i = (candles.m_nLastVisible / kMarkStep) * kMarkStep;
    SScreenMark mark;
    ASSERT_TRUE(marks->MarkAt(i, &mark));
    // The mark's y is its top edge, so adding its size gives the bottom edge, which must rest
    // exactly on the high.
    EXPECT_EQ(mark.y + CScreenMarkObjArr::kMarkSize, candles.FullY(candles.Bar(i).high));
}

TEST(ChartScreenMarks, TheIntradayChartAndANullRunTakeNoMarks)
{
    ChartViewHarness h;
    // Asked while the chart is not yet intraday, so the refusal comes from the null run and not
    // from the mode.
    EXPECT_FALSE(h.chart->ShowScreenMarks(nullptr));
    h.view->SendMessage(WM_COMMAND, 32858, 0);
    ASSERT_TRUE(h.chart->IsRealMode());
    EXPECT_FALSE(h.chart->ShowScreenMarks(EveryNthBar(3)));
}

TEST(ChartScreenMarks, AnotherRunReplacesTheFirstAndTheMarksFollowTheChart)
{
    ChartViewHarness h;
    auto first = std::make_unique<CEveryNthBarMarks>(3);
    // The chart takes ownership in the call below, so this plain pointer may be read only until
    // another run replaces the first.
    CEveryNthBarMarks* firstRun = first.get();
    ASSERT_TRUE(h.chart->ShowScreenMarks(std::move(first)));
    EXPECT_EQ(firstRun->runs, 1);
    // 8 is the cycle the chart starts with. The period test shows the week command turning it into
    // 9 and command 32865 bringing 8 back.
    EXPECT_EQ(firstRun->lastCycle, 8);
    EXPECT_EQ(h.chart->PricePane()->GetScreenRun(), firstRun);
    ASSERT_TRUE(h.chart->ShowScreenMarks(EveryNthBar(5)));
    EXPECT_NE(h.chart->PricePane()->GetScreenRun(), nullptr);
    // Just the address is compared, since the first run may be gone by now. The second was built
    // before the call that replaced the first, so the two cannot share an address.
    EXPECT_NE(h.chart->PricePane()->GetScreenRun(), firstRun);
    // The week chart runs the condition again over its own bars.
    h.view->SendMessage(WM_COMMAND, 32866, 0);
    CObjArrGroup* group = h.chart->PricePane()->GetScreenGroup();
    ASSERT_TRUE(group && !group->m_arrObjArrs.empty());
    // Marks left over from the former bars would differ in number from the new data.
    EXPECT_EQ(group->m_arrObjArrs.front()->GetCount(), h.chart->DataList().GetCount());
}

// What a right click showed, and the command it picked.
struct SPickedMenu {
    std::shared_ptr<CMenu> copy;
    // GetMenuState answers -1 for an id the menu lacks. Has is also false when no menu opened at
    // all, so tests assert the copy before they rely on an id being absent.
    bool Has(UINT id) const { return copy && copy->GetMenuState(id, MF_BYCOMMAND) != static_cast<UINT>(-1); }
};

SPickedMenu RightClickPicking(ChartViewHarness& h, CPoint p, UINT pick)
{
    SPickedMenu shown;
    // The handler takes the place of the popup's own tracking, so nothing waits for a user. What
    // it returns counts as the picked command. The menu is copied because the reference is good
    // only during the call.
    MenuTrackHandler previous = SetMenuTrackHandler([&](const CMenu& menu, CPoint) -> UINT {
        shown.copy = std::make_shared<CMenu>(menu);
        return pick;
    });
    QWidget* widget = h.view->GetWidget();
    guitest::SendMouse(widget, QEvent::MouseButtonPress, QPoint(p.x, p.y), Qt::RightButton, Qt::RightButton);
    guitest::SendMouse(widget, QEvent::MouseButtonRelease, QPoint(p.x, p.y), Qt::RightButton);
    // Events that the click posted get time to run while the handler is still in place.
    guitest::PumpFor(30);
    // The handler refers to the local result, so it must be taken out before this function
    // returns.
    SetMenuTrackHandler(previous);
    return shown;
}

TEST(ChartGroupTitleMenu, TheScreeningIconOpensItsMenuAndItsDeleteTakesTheMarksAway)
{
    MarkedChart m;
    // Read before the click, because the picked command removes the group that holds this
    // rectangle.
    const CPoint icon = m.Price().GetScreenGroup()->m_rcTitleName.CenterPoint();
    // A condition without a formula has no parameters and no trading rule to set.
    const SPickedMenu menu = RightClickPicking(m.h, icon, 23226);
    ASSERT_TRUE(menu.copy);
    EXPECT_TRUE(menu.Has(23229));
    EXPECT_TRUE(menu.Has(23227));
    EXPECT_FALSE(menu.Has(23225));
    EXPECT_FALSE(menu.Has(23230));
    EXPECT_FALSE(menu.Has(22965)); // not the chart menu
    EXPECT_EQ(m.Price().GetScreenGroup(), nullptr);
}

TEST(ChartGroupTitleMenu, TheMenuDropsWhatTheGroupCannotUse)
{
    // The removed ids are compared as a list, so their order counts too. The first row is the case
    // of the test above, a condition without a formula.
    struct Case {
        int popup;
        bool formula, screening;
        std::vector<unsigned> removed;
    };
    const Case cases[] = {
        {kScreeningPopup, false, false, {23225, 23230}},
        {kScreeningPopup, true, true, {23230}},
        {kScreeningPopup, true, false, {}},
        {kTradeSystemPopup, true, false, {23228}},
        {kColourCandlePopup, true, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpecialGroupMenuRemovals(c.popup, c.formula, c.screening), c.removed) << c.popup;
}

TEST(ChartPeriodButton, APressOrARightClickOnTheCycleCornerOpensThePeriods)
{
    MarkedChart m;
    const CPoint corner = m.Price().m_rcCycleLabel.CenterPoint();
    ASSERT_TRUE(m.h.chart->OnPeriodButton(corner.x, corner.y));
    const SPickedMenu right = RightClickPicking(m.h, corner, 32866);
    ASSERT_TRUE(right.copy);
    EXPECT_TRUE(right.Has(32865));
    EXPECT_FALSE(right.Has(22965));
    EXPECT_EQ(m.h.chart->GetRegionCycle(), 9);
    UINT picked = 0;
    MenuTrackHandler previous = SetMenuTrackHandler([&](const CMenu& menu, CPoint) -> UINT {
        // Three outcomes can be told apart afterwards: 0 if no menu opened, 1 if one opened
        // without the wanted period, and 32865 if it was offered and picked.
        picked = menu.GetMenuState(32865, MF_BYCOMMAND) != static_cast<UINT>(-1) ? 32865 : 1;
        return picked;
    });
    // The right click has changed the period, so the chart is painted again and the corner read
    // anew before the next press.
    m.h.Render();
    const CPoint again = m.Price().m_rcCycleLabel.CenterPoint();
    QWidget* w = m.h.view->GetWidget();
    guitest::SendMouse(w, QEvent::MouseButtonPress, QPoint(again.x, again.y), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(w, QEvent::MouseButtonRelease, QPoint(again.x, again.y), Qt::LeftButton);
    guitest::PumpFor(30);
    SetMenuTrackHandler(previous);
    EXPECT_EQ(picked, 32865u);
    EXPECT_EQ(m.h.chart->GetRegionCycle(), 8);
}

TEST(ChartMeasure, ADragInMeasureModeShowsTheMeasuredRangeUntilTheRelease)
{
    ChartViewHarness h;
    h.view->SendMessage(WM_COMMAND, 32852, 0);
    ASSERT_TRUE(h.chart->MeasureMode());
    h.Render();
    CCandleLineObjArr& candles = *h.chart->PricePane()->GetCandles();
    // The two bars are ten apart, which is the distance the box must show: a last visible bar of
    // 100 gives 80 and 90.
    const int from = candles.m_nLastVisible - 20, to = candles.m_nLastVisible - 10;
    const SHisData& a = candles.Bar(from);
    const SHisData& b = candles.Bar(to);
    // Pressed on the first bar's close, dragged to the second bar's close.
    const QPoint start(candles.LinearX(static_cast<float>(from)), candles.FullY(a.close));
    const QPoint end(candles.LinearX(static_cast<float>(to)), candles.FullY(b.close));
    QWidget* w = h.view->GetWidget();
    guitest::SendMouse(w, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    // In a Qt move event no button is the cause, while the left one is reported as held. The held
    // button is what makes the move a drag.
    guitest::SendMouse(w, QEvent::MouseMove, end, Qt::NoButton, Qt::LeftButton);
    guitest::PumpFor(20);
    // Read before the release, which empties the box.
    const std::string text = h.chart->MeasureBoxText();
    EXPECT_EQ(text.rfind("距离:10 (", 0), 0u) << text;
    // Taken from the stored closes and not from the mouse points, which are whole pixels. The box
    // must agree with the bars to two decimals.
    const double change = b.close - a.close;
    EXPECT_NE(text.find(Format("涨跌:%.2f", change)), std::string::npos) << text;
    const QImage shot = h.Render();
    shot.save(QString::fromStdString(std::string(MORAINE_TEST_TMP) + "/measure_drag.png"));
    guitest::SendMouse(w, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    guitest::PumpFor(20);
    EXPECT_EQ(h.chart->MeasureBoxText(), "");
    // The release ends the drag but not the mode, so another drag could follow.
    EXPECT_TRUE(h.chart->MeasureMode());
}

} // namespace
} // namespace charttest
