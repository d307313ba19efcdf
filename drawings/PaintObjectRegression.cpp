// The regression line (41), band (42), regression channel (43) and
// standard-deviation channel (44): a least-squares line through the closes
// of the bars between the two anchors, and for the channels two parallel
// edges. Only the range's bars are read. The range is the same whichever
// anchor is the left one: a line dragged out right to left is fitted over
// the bars it spans, as one dragged left to right, rather than left as a
// drawing that shows nothing and cannot be clicked.

#include "drawings/PaintObject.h"

#include "chartcore/axes/ChartPixels.h"
#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/data/ChartDataList.h"
#include "drawings/LineClip.h"
#include "drawings/RegressionFit.h"
#include "drawings/PaintSink.h"

#include <algorithm>
#include <cmath>

namespace {

int RoundedPixel(double p)
{
    return static_cast<int>(std::lround(p));
}

} // namespace

void CPaintObject::SnapAnchorsToFittedBars(int count)
{
    // Each anchor moves onto the bar it chooses, held to the bars there are.
    for (int i = 0; i < 2 && i < m_nAnchorCount; ++i) {
        const double bar = m_pTimeAxis->LinearPixelToValue(m_fX[i]);
        if (!std::isfinite(bar))
            continue;
        const double held = std::clamp(std::trunc(bar), 0.0, static_cast<double>(count - 1));
        m_fBarPos[i] = static_cast<float>(held);
        m_fX[i] = static_cast<float>(HeldScreenCoord(m_pTimeAxis->LinearValueToPixel(m_fBarPos[i])));
        m_pt[i].x = ScreenPixel(m_fX[i]);
    }
}

void CPaintObject::DrawRegression(IPaintSink* sink)
{
    if (!m_pTimeAxis || !m_pValueAxis || !m_pBars || m_pBars->GetCount() == 0)
        return;
    SChartDataList& bars = *m_pBars;
    if (m_bPlacing && m_bPainting)
        SnapAnchorsToFittedBars(bars.GetCount());
    const SRegressionFit fit =
        FitCloses(bars.GetCount(), [&bars](int i) { return bars.BarAt(i).close; },
                  m_pTimeAxis->LinearPixelToValue(m_fX[0]), m_pTimeAxis->LinearPixelToValue(m_fX[1]));
    if (!fit.valid)
        return;
    const int bx0 = RoundedPixel(m_pTimeAxis->LinearValueToPixel(static_cast<float>(fit.first)));
    const int bx1 = RoundedPixel(m_pTimeAxis->LinearValueToPixel(static_cast<float>(fit.last)));
    const int y0 = RoundedPixel(m_pValueAxis->ValueToPixel(static_cast<float>(fit.startValue)));
    const int y1 = RoundedPixel(m_pValueAxis->ValueToPixel(static_cast<float>(fit.endValue)));
    if ((m_bPlacing || m_bXor) && m_bPainting && sink) {
        // While the mouse places it, the range's ends are marked from top to bottom.
        sink->Line(bx0, m_rcRegion.top, bx0, m_rcRegion.bottom);
        sink->Line(bx1, m_rcRegion.top, bx1, m_rcRegion.bottom);
    }
    BOOL hit = DrawLineF(sink, static_cast<float>(bx0), static_cast<float>(y0), static_cast<float>(bx1),
                         static_cast<float>(y1), 0);
    if (m_bPainting) {
        // The anchors sit on the line's ends, whatever height they were
        // placed at: each on the end at its own side.
        const bool leftward = m_fX[1] < m_fX[0];
        m_fY[0] = static_cast<float>(leftward ? y1 : y0);
        m_fY[1] = static_cast<float>(leftward ? y0 : y1);
        m_pt[0].y = leftward ? y1 : y0;
        m_pt[1].y = leftward ? y0 : y1;
    }
    if (m_nKind == 41 || bx1 == bx0) {
        m_bHit = hit;
        return;
    }
    const double q = static_cast<double>(y1 - y0) / (bx1 - bx0);
    double top0, top1, bottom0, bottom1;
    if (m_nKind == 44) {
        top0 = m_pValueAxis->ValueToPixel(static_cast<float>(fit.startValue + fit.sigma));
        top1 = m_pValueAxis->ValueToPixel(static_cast<float>(fit.endValue + fit.sigma));
        bottom0 = m_pValueAxis->ValueToPixel(static_cast<float>(fit.startValue - fit.sigma));
        bottom1 = m_pValueAxis->ValueToPixel(static_cast<float>(fit.endValue - fit.sigma));
        top0 = RoundedPixel(top0), top1 = RoundedPixel(top1);
        bottom0 = RoundedPixel(bottom0), bottom1 = RoundedPixel(bottom1);
    } else {
        // The parallels through the highest high and the lowest low along the line.
        double top = m_pValueAxis->ValueToPixel(bars.BarAt(fit.last).high);
        double bottom = m_pValueAxis->ValueToPixel(bars.BarAt(fit.last).low);
        for (int i = fit.first; i < fit.last; ++i) {
            const double xi = m_pTimeAxis->LinearValueToPixel(static_cast<float>(i));
            top = std::min(top, m_pValueAxis->ValueToPixel(bars.BarAt(i).high) + (bx1 - xi) * q);
            bottom = std::max(bottom, m_pValueAxis->ValueToPixel(bars.BarAt(i).low) + (bx1 - xi) * q);
        }
        top1 = top, bottom1 = bottom;
        top0 = top - (bx1 - bx0) * q, bottom0 = bottom - (bx1 - bx0) * q;
    }
    hit |= DrawLineF(sink, static_cast<float>(bx0), static_cast<float>(top0), static_cast<float>(bx1),
                     static_cast<float>(top1), 0);
    hit |= DrawLineF(sink, static_cast<float>(bx0), static_cast<float>(bottom0), static_cast<float>(bx1),
                     static_cast<float>(bottom1), 0);
    if (m_nKind == 43 || (m_nKind == 44 && m_extra[0])) {
        // Continued to the right edge, dotted.
        UseDottedPen(sink);
        const double r = m_rcRegion.right;
        for (double y : {static_cast<double>(y1), top1, bottom1})
            hit |= DrawLineF(sink, static_cast<float>(r), static_cast<float>(y + (r - bx1) * q),
                             static_cast<float>(bx1), static_cast<float>(y), 0);
        UseOwnPen(sink);
    }
    m_bHit = hit;
}
