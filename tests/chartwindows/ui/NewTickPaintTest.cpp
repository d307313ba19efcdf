// What a new tick on the last bar asks the chart window to paint: the last
// bar's column while the scales and the earlier values stay, with the pane
// titles about their values when they show that bar, and everything when a
// scale moves or a formula's earlier values follow the last bar. It holds
// every pixel the tick changes, and the picture kept after such ticks is the
// one a whole repaint gives.

#include "tests/chartwindows/ui/ChartViewFixture.h"

#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/ui/PanePainter.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace {

using charttest::ChartViewHarness;

// Keeps the region of each paint the window is asked for, instead of painting.
class CPaintCatcher : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::Paint)
            return false;
        region += static_cast<QPaintEvent*>(e)->region();
        return true;
    }
    QRegion region;
};

// A formula whose value at a bar is the next bar's close.
CFormulaObject* LookAheadFormula()
{
    static std::unique_ptr<CFormulaTree> tree = [] {
        std::vector<SSystemFormulaSource> sources;
        std::string error;
        ParseSystemFormulaText("=== NEXTCLOSE\nkind: indicator\nsource:\nA:REFX(CLOSE,1);\n", "t.txt", &sources, &error);
        auto t = std::make_unique<CFormulaTree>();
        std::vector<std::string> failures;
        BuildSystemFormulas(sources, t.get(), &failures);
        return t;
    }();
    return tree->FindFormula("NEXTCLOSE", FML_KIND_INDICATOR);
}

class NewTickPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        h.Render();
        QCoreApplication::processEvents();
        h.view->GetWidget()->installEventFilter(&catcher);
        last = h.chart->DataList().BarAt(h.chart->DataList().GetCount() - 1);
    }
    void TearDown() override { h.view->GetWidget()->removeEventFilter(&catcher); }

    // The parts of the window the tick asks to paint.
    QRegion Tick()
    {
        QCoreApplication::processEvents();
        catcher.region = QRegion();
        h.chart->UpdateLastBar(last, false);
        QCoreApplication::processEvents();
        return catcher.region;
    }
    int LastBarX() { return h.chart->TimeAxis().BarX(static_cast<float>(h.chart->DataList().GetCount() - 1)); }
    // Room about the last bar's column, a few bars wide.
    QRect LastColumn() { return QRect(LastBarX() - 40, 0, 80, 620); }
    void CrosshairAtTheMiddle() { h.chart->OnLButtonDblClk(0, 400, 200); }
    // The parts of the title strips the titles paint whole.
    std::vector<CRect> TitleCovers()
    {
        std::vector<CRect> covers;
        for (int i = 0; i < h.chart->KLineStack().count; ++i)
            covers.push_back(PaneTitleCover(*h.chart->KLinePane(i)));
        return covers;
    }
    QRegion Titles()
    {
        QRegion titles;
        for (const CRect& cover : TitleCovers())
            titles += ToQRect(cover);
        return titles;
    }
    // Ticks moving the close inside the last bar and adding volume, each
    // painted as the window paints it; gives the clip box of every Draw.
    std::vector<CRect> PaintedTicks()
    {
        h.view->GetWidget()->removeEventFilter(&catcher);
        QCoreApplication::processEvents();
        h.chart->drawClips.clear();
        const float mid = (last.high + last.low) / 2;
        for (float step : {0.2f, -0.3f, 0.1f}) {
            last.close = mid + step * (last.high - last.low) / 2;
            last.volume += 1000;
            h.chart->UpdateLastBar(last, false);
            QCoreApplication::processEvents();
        }
        h.view->GetWidget()->installEventFilter(&catcher);
        return h.chart->drawClips;
    }
    static QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

    ChartViewHarness h;
    CPaintCatcher catcher;
    SHisData last;
};

TEST_F(NewTickPaint, ATickInsideTheBarPaintsItsColumnAndTheTitlesOnlyWhenTheyShowIt)
{
    CrosshairAtTheMiddle();
    ASSERT_TRUE(h.chart->CrosshairOn());
    last.close = (last.high + last.low) / 2;
    const QRegion crossed = Tick();
    ASSERT_FALSE(crossed.isEmpty());
    EXPECT_TRUE(LastColumn().contains(crossed.boundingRect())) << crossed.boundingRect().x();

    h.chart->ToggleCrosshair(); // off: the titles show the last bar
    ASSERT_FALSE(h.chart->CrosshairOn());
    last.close = last.close * 0.999f + last.low * 0.001f;
    const QRegion titled = Tick();
    EXPECT_TRUE(titled.contains(QPoint(LastBarX(), 300)));
    // Every title about its values, not the empty rest of its strip.
    for (const CRect& cover : TitleCovers()) {
        EXPECT_TRUE(titled.intersects(ToQRect(cover))) << cover.top;
        EXPECT_FALSE(titled.contains(QPoint(cover.right - 1, cover.top))) << cover.top;
    }
    EXPECT_FALSE(titled.contains(QPoint(400, 300)));
}

TEST_F(NewTickPaint, AMovedScaleOrAFormulaLookingAheadPaintsEverything)
{
    CrosshairAtTheMiddle();
    const QRect all = h.view->GetWidget()->rect();
    last.volume *= 50; // far over every visible volume: VOL's scale grows
    EXPECT_TRUE(Tick().contains(all));

    CIndicatorRegion* pane = h.chart->KLinePane(h.chart->KLineStack().count - 1);
    pane->RemoveIndicator(0);
    pane->AddIndicator(LookAheadFormula());
    h.chart->Invalidate();
    h.Render();
    Tick(); // the new formula runs and settles its scale
    last.close = (last.high + last.low) / 2;
    EXPECT_TRUE(Tick().contains(all));
}

TEST_F(NewTickPaint, WithTheCrosshairOffTheColumnAndEachTitleArePaintedOnTheirOwn)
{
    ASSERT_FALSE(h.chart->CrosshairOn()); // the titles show the last bar
    const std::vector<CRect> clips = PaintedTicks();
    ASSERT_FALSE(clips.empty());
    // No paint spans the column and the titles together: the chart's middle
    // is never painted again.
    for (const CRect& clip : clips)
        EXPECT_FALSE(clip.PtInRect(CPoint(400, 300))) << clip.left << "," << clip.top << " " << clip.right << "," << clip.bottom;
    // The column under one clip per tick, from the chart's top to its
    // bottom across the titles' rows: each piece of it would draw again the
    // panes and titles it meets.
    const CRect chart = h.chart->GetRegionRect();
    const int x = LastBarX();
    auto inColumn = [&](const CRect& clip) { return clip.left <= x && x < clip.right; };
    EXPECT_EQ(std::count_if(clips.begin(), clips.end(), inColumn), 3);
    EXPECT_EQ(std::count_if(clips.begin(), clips.end(),
                            [&](const CRect& clip) {
                                return inColumn(clip) && clip.top == chart.top && clip.bottom == chart.bottom;
                            }),
              3);
    // Each title about its values under a clip of its own: one inside its
    // strip's rows.
    for (const CRect& cover : TitleCovers()) {
        ASSERT_FALSE(cover.IsRectEmpty());
        const bool painted = std::any_of(clips.begin(), clips.end(), [&](const CRect& clip) {
            CRect part;
            return part.IntersectRect(clip, cover) && clip.top >= cover.top && clip.bottom <= cover.bottom;
        });
        EXPECT_TRUE(painted) << cover.top;
    }
}

// Every pixel a tick changes lies in what the tick asks to paint, as the
// titles' values narrow and widen (the volume from six digits to one and
// back, the close about the bar); and two ticks painted one after the other,
// each as the window paints it (the second asks by what the first's paint
// drew), leave the picture a whole repaint gives.
TEST_F(NewTickPaint, WhatATickAsksToPaintHoldsEveryPixelItChanges)
{
    ASSERT_FALSE(h.chart->CrosshairOn()); // the titles show the last bar
    const float volume = last.volume, mid = (last.high + last.low) / 2, range = last.high - last.low;
    const struct {
        float volume;
        float close;
    } ticks[] = {
        {volume + 100, mid}, {7, mid + 0.3f * range}, {volume * 1.5f, mid - 0.4f * range}, {7, mid}, {volume, mid},
    };
    auto wholeRepaint = [&] {
        h.view->GetWidget()->removeEventFilter(&catcher);
        h.chart->Invalidate();
        const QImage image = h.Render();
        h.view->GetWidget()->installEventFilter(&catcher);
        return image;
    };
    auto set = [&](size_t k) {
        last.volume = ticks[k].volume;
        last.close = ticks[k].close;
    };
    for (size_t k = 0; k < std::size(ticks); ++k) {
        SCOPED_TRACE(k);
        const QImage before = wholeRepaint();
        set(k);
        const QRegion asked = Tick();
        for (const CRect& cover : TitleCovers())
            ASSERT_FALSE(asked.contains(QPoint(cover.right - 1, cover.top))) << "a scale moved: " << cover.top;
        const QImage after = wholeRepaint();
        int changed = 0, outside = 0;
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x)
                if (before.pixel(x, y) != after.pixel(x, y)) {
                    ++changed;
                    outside += asked.contains(QPoint(x, y)) ? 0 : 1;
                }
        EXPECT_GT(changed, 0);
        EXPECT_EQ(outside, 0);
    }
    h.view->GetWidget()->removeEventFilter(&catcher);
    for (size_t k = 0; k + 1 < std::size(ticks); ++k) {
        SCOPED_TRACE(std::to_string(k) + " then " + std::to_string(k + 1) + ", painted");
        for (size_t tick : {k, k + 1}) {
            set(tick);
            h.chart->UpdateLastBar(last, false);
            QCoreApplication::processEvents();
        }
        const QImage kept = h.Render();
        QPoint diff;
        EXPECT_TRUE(guitest::SamePixels(kept, wholeRepaint(), &diff)) << diff.x() << "," << diff.y();
        h.view->GetWidget()->removeEventFilter(&catcher);
    }
    h.view->GetWidget()->installEventFilter(&catcher);
}

// In narrow windows the titles' values run into the last bar's column, so
// the title parts and the column meet: still every pixel a tick changes lies
// in what it asks to paint, and the picture after the ticks, each painted as
// the window paints it, is the one a whole repaint gives; crosshair off (the
// titles show the last bar) and on.
TEST(NewTickPaintNarrow, WhereTheTitlesReachTheColumnEveryChangedPixelIsPainted)
{
    for (int width : {430, 560}) {
        for (bool crosshair : {false, true}) {
            SCOPED_TRACE(std::to_string(width) + (crosshair ? " crosshair on" : " crosshair off"));
            ChartViewHarness h{CSize(width, 620)};
            h.Render();
            QCoreApplication::processEvents();
            // On a bar some way left of the last one, away from its column.
            const int n = h.chart->DataList().GetCount();
            if (crosshair)
                h.chart->OnLButtonDblClk(0, h.chart->TimeAxis().BarX(static_cast<float>(n - 12)), 200);
            ASSERT_EQ(h.chart->CrosshairOn(), crosshair);
            SHisData last = h.chart->DataList().BarAt(h.chart->DataList().GetCount() - 1);
            const float volume = last.volume, mid = (last.high + last.low) / 2, range = last.high - last.low;
            const float ticks[][2] = {{volume + 100, mid}, {7, mid + 0.3f * range}, {volume * 1.5f, mid - 0.4f * range}, {7, mid}};
            const QRegion window(h.view->GetWidget()->rect());
            CPaintCatcher catcher;
            for (const auto& [tickVolume, close] : ticks) {
                h.chart->Invalidate();
                const QImage before = h.Render();
                last.volume = tickVolume;
                last.close = close;
                h.view->GetWidget()->installEventFilter(&catcher);
                QCoreApplication::processEvents();
                catcher.region = QRegion();
                h.chart->UpdateLastBar(last, false);
                QCoreApplication::processEvents();
                h.view->GetWidget()->removeEventFilter(&catcher);
                const QRegion asked = catcher.region;
                ASSERT_FALSE((window - asked).isEmpty()) << "a scale moved";
                h.chart->Invalidate();
                const QImage after = h.Render();
                int outside = 0;
                for (int y = 0; y < after.height(); ++y)
                    for (int x = 0; x < after.width(); ++x)
                        outside += before.pixel(x, y) != after.pixel(x, y) && !asked.contains(QPoint(x, y)) ? 1 : 0;
                EXPECT_EQ(outside, 0);
            }
            for (const auto& [tickVolume, close] : ticks) {
                last.volume = tickVolume;
                last.close = close;
                h.chart->UpdateLastBar(last, false);
                QCoreApplication::processEvents();
            }
            const QImage kept = h.Render();
            h.chart->Invalidate();
            QPoint diff;
            EXPECT_TRUE(guitest::SamePixels(kept, h.Render(), &diff)) << diff.x() << "," << diff.y();
        }
    }
}

// The picture kept after ticks painted part by part is the one a whole
// repaint gives, with the crosshair on (only the column painted) and off (the
// column and the titles).
TEST_F(NewTickPaint, ThePictureAfterTicksIsTheOneAWholeRepaintGives)
{
    for (bool crosshair : {false, true}) {
        SCOPED_TRACE(crosshair ? "crosshair on" : "crosshair off");
        if (crosshair)
            CrosshairAtTheMiddle();
        ASSERT_EQ(h.chart->CrosshairOn(), crosshair);
        for (const CRect& clip : PaintedTicks())
            ASSERT_FALSE(clip.PtInRect(CPoint(400, 300))) << "the ticks were painted whole";
        h.view->GetWidget()->removeEventFilter(&catcher);
        const QImage kept = h.Render();
        guitest::SaveTestImage(kept, crosshair ? "chartwindows-new-tick-crosshair" : "chartwindows-new-tick");
        h.chart->Invalidate();
        QPoint diff;
        EXPECT_TRUE(guitest::SamePixels(kept, h.Render(), &diff)) << diff.x() << "," << diff.y();
        h.view->GetWidget()->installEventFilter(&catcher);
    }
}

// The time axis keeps the marks of its last walk for the paints that cannot
// show it (a tick's column pieces): after the view is zoomed or scrolled and
// after a new bar, the picture (its grid lines stand at the marks) is the one
// painted with marks walked anew, and so are the ticks painted after.
TEST_F(NewTickPaint, TheGridFollowsZoomScrollAndNewBarsAsAFreshWalkGivesIt)
{
    h.view->GetWidget()->removeEventFilter(&catcher);
    auto view = [&](int first, int last) {
        CChartViewRange& r = h.chart->Range();
        r.reqFirst = first;
        r.reqLast = last;
        r.ApplyViewRange(h.chart->TimeAxis());
        h.chart->RecalcLayout();
        h.chart->Invalidate();
    };
    auto appendBar = [&] {
        last.time += 86400;
        h.chart->UpdateLastBar(last, true);
    };
    const int n = h.chart->DataList().GetCount();
    const struct {
        const char* change;
        std::function<void()> apply;
    } cases[] = {
        {"zoomed out", [&] { view(n - 250, n - 1); }},
        {"zoomed in", [&] { view(n - 60, n - 1); }},
        {"scrolled", [&] { view(n - 70, n - 11); }},
        {"back to the last bar", [&] { view(n - 53, n - 1); }},
        {"a new bar", appendBar},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        h.Render();
        PaintedTicks();
        h.view->GetWidget()->removeEventFilter(&catcher);
        const QImage kept = h.Render();
        // The same without the marks kept: the next paint walks the axis first.
        h.chart->TimeAxis().ClearMarks();
        h.chart->Invalidate();
        QPoint diff;
        EXPECT_TRUE(guitest::SamePixels(kept, h.Render(), &diff)) << diff.x() << "," << diff.y();
    }
    h.view->GetWidget()->installEventFilter(&catcher);
}

} // namespace
