// What the chart window shows after a series of crosshair moves, each
// painted by Qt as the window's own partial paint into its backing store, is
// pixel for pixel what a fresh paint of the whole window gives.

#include "tests/chartwindows/ui/ChartViewFixture.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using charttest::ChartViewHarness;

// What the window system was last given of the chart view: the window's
// backing store as flushed, cut to the view.
QImage OnScreen(ChartViewHarness& h)
{
    QWidget* view = h.view->GetWidget();
    QWidget* top = view->window();
    const QPoint at = view->mapTo(top, QPoint(0, 0));
    const QImage all = top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    return all.copy(QRect(at, view->size()));
}

// The whole window painted anew: every region drawn again, then the marks.
QImage FreshPaint(ChartViewHarness& h)
{
    h.Logic().InvalidateScene();
    QCoreApplication::processEvents();
    return h.Render();
}

void MoveThrough(ChartViewHarness& h, const std::vector<QPoint>& points)
{
    for (const QPoint& p : points) {
        guitest::SendMouse(h.view->GetWidget(), QEvent::MouseMove, p, Qt::NoButton);
        QCoreApplication::processEvents();
    }
}

TEST(CrosshairPaint, MovesShowWhatAFullPaintShows)
{
    ChartViewHarness h(CSize(900, 560), 400);
    h.Render();
    QCoreApplication::processEvents();
    const QPoint start(450, 200);
    guitest::SendMouse(h.view->GetWidget(), QEvent::MouseButtonDblClick, start, Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(h.view->GetWidget(), QEvent::MouseButtonRelease, start, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(h.chart->CrosshairOn());

    // Small steps (strips that touch), long jumps, the edges of the panes and
    // the value axis (labels that flip sides), and back over the same pixels.
    const std::vector<QPoint> moves = {{452, 203}, {459, 210}, {460, 211}, {120, 480}, {121, 330}, {870, 20},
                                       {860, 540}, {12, 12},   {455, 300}, {455, 301}, {700, 260}, {450, 200}};
    MoveThrough(h, moves);
    const QImage moved = OnScreen(h);
    const QImage fresh = FreshPaint(h);
    QPoint diff;
    guitest::SaveTestImage(moved, "chart-crosshair-after-moves");
    EXPECT_TRUE(guitest::SamePixels(moved, fresh, &diff)) << "first difference at " << diff.x() << "," << diff.y();

    // The crosshair turned off, then the mouse moved on: no trace of it is left.
    guitest::SendMouse(h.view->GetWidget(), QEvent::MouseButtonDblClick, moves.back(), Qt::LeftButton, Qt::LeftButton);
    guitest::SendMouse(h.view->GetWidget(), QEvent::MouseButtonRelease, moves.back(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(h.chart->CrosshairOn());
    MoveThrough(h, {{300, 150}, {307, 155}, {640, 420}});
    const QImage off = OnScreen(h);
    const QImage freshOff = FreshPaint(h);
    guitest::SaveTestImage(off, "chart-crosshair-off-after-moves");
    EXPECT_TRUE(guitest::SamePixels(off, freshOff, &diff)) << "first difference at " << diff.x() << "," << diff.y();
}

} // namespace
