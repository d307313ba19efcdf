// Painted value and time axes: tick marks and grid lines at the tick rows,
// the light grid colour, and the separator marks the time axis records.

#include "tests/chartcore/ChartFixture.h"

#include "chartcore/ui/AxisPainter.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/TextMetrics.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

namespace {

const SChartPaintContext& pc()
{
    return BuiltinChartPaintContext();
}

using charttest::SBar;
using charttest::SChartFixture;

class AxisPainterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        ClearMirrorSettings();
        SetMirrorSetting(SET_SHOW_HORZ_GRID, 1);
        SetMirrorSetting(SET_SHOW_VERT_GRID, 1);
        image = QImage(400, 220, QImage::Format_RGB32);
        image.fill(Qt::black);
    }
    COLORREF At(int x, int y) const { return FromQRgb(image.pixel(x, y)); }
    static COLORREF Colour(int entry) { return BuiltinChartPaintContext().Colour(entry); }

    ScopedFixedTextMetrics metrics;
    QImage image;
};

TEST_F(AxisPainterTest, ValueAxisTicksAndGridLinesAtTheTickRows)
{
    CCoordinateAxis axis;
    axis.SetScaleType(AXIS_SCALE_ARITHMETIC, 0);
    axis.SetAxisRect(300, 0, 360, 200);
    axis.m_rcPlot = CRect(0, 0, 300, 200);
    axis.m_rcGrid = axis.m_rcPlot;
    axis.SetValueRange(100, 0, TRUE, TRUE);
    ASSERT_EQ(axis.Ticks().size(), 6u); // 100, 80, ..., 0 over 200 pixels
    {
        CDC dc(&image);
        DrawValueAxis(&dc, axis, TRUE, BuiltinChartPaintContext());
    }
    const COLORREF line = Colour(CHART_CLR_AXIS);
    EXPECT_EQ(At(300, 10), line);  // the axis line at the strip's left edge
    EXPECT_EQ(At(304, 40), line);  // the tick mark of 80 reaches 4 pixels in
    EXPECT_EQ(At(305, 40), Colour(CHART_CLR_BACKGROUND));
    EXPECT_EQ(At(120, 40), pc().GridColour(false)); // a solid grid line at the row of 80
    EXPECT_EQ(At(120, 41), RGB(0, 0, 0));
    // Minor marks between 80 and 60 (rows 40 and 80): every 10 rows.
    EXPECT_EQ(At(301, 50), line);
    EXPECT_EQ(At(303, 60), line);

    // Dotted grid lines: every fourth pixel, in the light grid colour.
    image.fill(Qt::black);
    axis.m_bDashedGrid = true;
    axis.SetLightGridLines(TRUE);
    {
        CDC dc(&image);
        DrawValueAxis(&dc, axis, TRUE, BuiltinChartPaintContext());
    }
    const COLORREF light = InterpolateColor(line, Colour(CHART_CLR_BACKGROUND), 3, 5);
    EXPECT_EQ(pc().GridColour(true), light);
    EXPECT_EQ(At(0, 40), light);
    EXPECT_EQ(At(4, 40), light);
    EXPECT_EQ(At(2, 40), RGB(0, 0, 0));
    // No grid without the setting.
    image.fill(Qt::black);
    SetMirrorSetting(SET_SHOW_HORZ_GRID, 0);
    {
        CDC dc(&image);
        DrawValueAxis(&dc, axis, TRUE, BuiltinChartPaintContext());
    }
    EXPECT_EQ(At(0, 40), RGB(0, 0, 0));
}

TEST_F(AxisPainterTest, TimeAxisRecordsWeekMarksOfADayChart)
{
    // 30 weekdays from Monday 8 January, 8 pixels per bar.
    SChartFixture chart(std::vector<SBar>(30, SBar{10, 11, 9, 10, 1}), 8);
    std::vector<SHisData> bars;
    uint32_t t = 1704672000u;
    for (int i = 0; i < 30; ++i) {
        bars.push_back(SHisData{t, 10, 11, 9, 10, 1, 10});
        t += (i % 5 == 4 ? 3 : 1) * 86400;
    }
    chart.list.AssignBars(bars);
    chart.ShowBars(0, 29, 8);
    chart.time.m_rcGrid = CRect(0, 0, 300, 100);
    {
        CDC dc(&image);
        DrawTimeAxis(&dc, chart.time, TRUE, BuiltinChartPaintContext());
    }
    // A mark at every Monday after the first: bars 5, 10, 15, 20, 25.
    // (the month mark of February beside week marks records nothing)
    ASSERT_EQ(chart.time.MarkCount(), 5);
    std::vector<int> marks(chart.time.Marks(), chart.time.Marks() + chart.time.MarkCount());
    for (int monday : {5, 10, 15, 20, 25})
        EXPECT_NE(std::find(marks.begin(), marks.end(), chart.time.BarX(monday)), marks.end()) << monday;
    EXPECT_EQ(At(chart.time.BarX(5), 50), pc().GridColour(false)); // its grid line up the pane
}

TEST_F(AxisPainterTest, TimeAxisRecordsAtMost1024Marks)
{
    // Five-minute bars of 1100 different days: a day mark at every bar.
    SChartFixture chart(std::vector<SBar>(1100, SBar{10, 11, 9, 10, 1}), 1);
    chart.list.SetCycle(4);
    chart.ShowBars(0, 1099, 1);
    QImage wide(1200, 130, QImage::Format_RGB32);
    {
        CDC dc(&wide);
        DrawTimeAxis(&dc, chart.time, TRUE, BuiltinChartPaintContext());
    }
    EXPECT_EQ(chart.time.MarkCount(), CTimeCoordinateAxis::kMaxMarks);
    // Without the setting nothing is recorded.
    SetMirrorSetting(SET_SHOW_VERT_GRID, 0);
    {
        CDC dc(&wide);
        DrawTimeAxis(&dc, chart.time, TRUE, BuiltinChartPaintContext());
    }
    EXPECT_EQ(chart.time.MarkCount(), 0);
}

// The marks a paint that cannot show the axis takes from the last walk are
// the ones a walk over the axis as it now stands finds, whatever changed
// between the two: the bars, the range shown, the scale, the strip, the grid
// setting, the label font (whose widths decide which month labels, and so
// marks, fit) or the measurer of the widths.
TEST_F(AxisPainterTest, TimeAxisMarksFoundWithoutDrawingFollowTheAxis)
{
    // Texts three times as wide as the fixed metrics make them.
    class CWideMetrics : public CFixedTextMetrics {
    public:
        CSize TextExtent(const LOGFONT& font, const std::string& text) override
        {
            const CSize size = CFixedTextMetrics::TextExtent(font, text);
            return CSize(3 * size.cx, size.cy);
        }
    };
    auto weekdays = [](int count, uint32_t start) {
        std::vector<SHisData> bars;
        uint32_t t = start;
        for (int i = 0; i < count; ++i) {
            bars.push_back(SHisData{t, 10, 11, 9, 10, 1, 10});
            t += (i % 5 == 4 ? 3 : 1) * 86400;
        }
        return bars;
    };
    // The built-in fonts, the chart font as large as asked.
    struct SFonts {
        std::array<LOGFONT, 9> fonts;
        SChartPaintContext pc;
        explicit SFonts(int height)
        {
            pc = BuiltinChartPaintContext();
            std::copy(pc.fonts, pc.fonts + fonts.size(), fonts.begin());
            if (height)
                fonts[CHART_FONT_CHART].lfHeight = height;
            pc.fonts = fonts.data();
        }
    };
    SFonts builtin(0), large(-40);
    const struct {
        const char* change;
        int bars;
        int pixelsPerBar; // 3: month marks and labels; 8: week marks
        std::function<void(SChartFixture&)> apply;
        const SChartPaintContext* paint; // the context of the paints after the change
    } cases[] = {
        {"nothing", 40, 8, [](SChartFixture&) {}, &builtin.pc},
        {"scrolled", 40, 8, [](SChartFixture& c) { c.ShowBars(7, 36, 8); }, &builtin.pc},
        {"past the last bar", 40, 8, [](SChartFixture& c) { c.ShowBars(20, 49, 8); }, &builtin.pc},
        {"other bars", 40, 8,
         [&](SChartFixture& c) {
             c.list.AssignBars(weekdays(40, 1704672000u + 2 * 86400));
             c.ShowBars(0, 29, 8);
         },
         &builtin.pc},
        {"a bar more", 120, 3,
         [&](SChartFixture& c) {
             c.list.AssignBars(weekdays(121, 1704672000u - 20 * 86400));
             c.ShowBars(1, 120, 3);
         },
         &builtin.pc},
        {"wider bars", 40, 8, [](SChartFixture& c) { c.ShowBars(0, 29, 11); }, &builtin.pc},
        {"narrower bars", 40, 8, [](SChartFixture& c) { c.ShowBars(0, 39, 3); }, &builtin.pc},
        {"narrower strip", 120, 3, [](SChartFixture& c) { c.time.SetAxisRect(0, 100, 150, 120); }, &builtin.pc},
        {"grid off", 40, 8, [](SChartFixture&) { SetMirrorSetting(SET_SHOW_VERT_GRID, 0); }, &builtin.pc},
        {"larger label font", 120, 3, [](SChartFixture&) {}, &large.pc},
        {"a wider measurer", 120, 3, [](SChartFixture&) { SetTextMetricsProvider(std::make_shared<CWideMetrics>()); },
         &builtin.pc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        SetMirrorSetting(SET_SHOW_VERT_GRID, 1);
        ScopedFixedTextMetrics fixed;
        SChartFixture chart(std::vector<SBar>(static_cast<size_t>(c.bars), SBar{10, 11, 9, 10, 1}), 8);
        chart.list.AssignBars(weekdays(c.bars, 1704672000u));
        chart.ShowBars(0, c.bars - 1, c.pixelsPerBar);
        chart.time.m_rcGrid = CRect(0, 0, 300, 100);
        {
            CDC dc(&image);
            DrawTimeAxis(&dc, chart.time, TRUE, BuiltinChartPaintContext());
        }
        const std::vector<int> before(chart.time.Marks(), chart.time.Marks() + chart.time.MarkCount());
        c.apply(chart);
        // A paint of a column above the axis.
        {
            CDC dc(&image);
            dc.IntersectClipRect(40, 0, 48, 50);
            FindTimeAxisMarks(&dc, chart.time, *c.paint);
        }
        const std::vector<int> kept(chart.time.Marks(), chart.time.Marks() + chart.time.MarkCount());
        // A paint of the whole axis that walks it anew (a kept walk would be drawn as kept).
        chart.time.ClearMarks();
        {
            CDC dc(&image);
            DrawTimeAxis(&dc, chart.time, TRUE, *c.paint);
        }
        const std::vector<int> walked(chart.time.Marks(), chart.time.Marks() + chart.time.MarkCount());
        EXPECT_EQ(kept, walked);
        EXPECT_FALSE(before.empty());
    }
}

// A paint of part of the axis (a new tick's lowest column piece, a label's
// strip) draws what the last walk kept instead of walking every bar again:
// inside its clip it sets the very pixels a whole paint that walks sets,
// with the grid drawn or not, solid or dotted, over week and month marks.
TEST_F(AxisPainterTest, APartOfTheAxisDrawnFromTheKeptWalkIsTheWalksPicture)
{
    std::vector<SHisData> weekdays;
    uint32_t t = 1704672000u;
    for (int i = 0; i < 120; ++i) {
        weekdays.push_back(SHisData{t, 10, 11, 9, 10, 1, 10});
        t += (i % 5 == 4 ? 3 : 1) * 86400;
    }
    const struct {
        const char* kind;
        int last;
        int pixelsPerBar; // 8: week marks; 3: month marks and labels
        bool drawGrid;
        bool dashed;
    } cases[] = {
        {"week marks with the grid", 40, 8, true, false},
        {"week marks, dotted grid", 40, 8, true, true},
        {"week marks without the grid", 40, 8, false, false},
        {"month marks with the grid", 119, 3, true, false},
        {"month marks, dotted grid", 119, 3, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        SChartFixture chart(std::vector<SBar>(weekdays.size(), SBar{10, 11, 9, 10, 1}), 8);
        chart.list.AssignBars(weekdays);
        chart.ShowBars(0, c.last, c.pixelsPerBar);
        chart.time.m_rcGrid = CRect(0, 0, 360, 100);
        chart.time.m_bDashedGrid = c.dashed;
        chart.time.ClearMarks();
        QImage whole(400, 220, QImage::Format_RGB32);
        whole.fill(Qt::black);
        {
            CDC dc(&whole);
            DrawTimeAxis(&dc, chart.time, c.drawGrid, pc());
        }
        ASSERT_GT(chart.time.MarkCount(), 1);
        for (const CRect& clip : {CRect(0, 0, 9, 220), CRect(40, 60, 49, 220), CRect(100, 100, 180, 121),
                                  CRect(0, 101, 360, 110), CRect(0, 0, 400, 220)}) {
            SCOPED_TRACE(testing::Message() << "clip " << clip.left << "," << clip.top << " " << clip.right << ","
                                            << clip.bottom);
            QImage part(400, 220, QImage::Format_RGB32);
            part.fill(Qt::black);
            {
                CDC dc(&part);
                dc.IntersectClipRect(clip);
                DrawTimeAxis(&dc, chart.time, c.drawGrid, pc());
            }
            int wrong = 0, painted = 0;
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x) {
                    const bool inside = clip.PtInRect(CPoint(x, y));
                    const QRgb expected = inside ? whole.pixel(x, y) : QColor(Qt::black).rgb();
                    wrong += part.pixel(x, y) != expected ? 1 : 0;
                    painted += inside && whole.pixel(x, y) != QColor(Qt::black).rgb() ? 1 : 0;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_GT(painted, 0);
        }
    }
}

} // namespace
