#pragma once
// A drawing on the small test chart (tests/chartcore/ChartFixture.h: bar i
// at x = 3 + 10 i, value v at y = 100 - v), placed by its screen points as
// the mouse places it, painted into a recording sink.

#include "drawings/PaintObject.h"
#include "tests/chartcore/ChartFixture.h"
#include "tests/drawings/RecordingSink.h"
#include "tests/support/marketgen/TestMarket.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace drawtest {

// The x of bar i on the test chart.
inline int X(int bar)
{
    return 3 + 10 * bar;
}

struct SChartDrawing {
    charttest::SChartFixture chart;
    // The kinds that follow the bars' times find them through the security.
    marketgen::CTestMarket market;
    std::unique_ptr<CPaintObject> object;
    CRecordingSink sink;

    SChartDrawing(int kind, std::initializer_list<CPoint> points, CRect area = CRect(0, 0, 200, 100))
        : SChartDrawing(kind, points, std::vector<charttest::SBar>(20, charttest::SBar{50, 60, 40, 55, 100}), area)
    {
    }
    SChartDrawing(int kind, std::initializer_list<CPoint> points, const std::vector<charttest::SBar>& bars,
                  CRect area = CRect(0, 0, 200, 100))
        : chart(bars), object(std::make_unique<CPaintObject>(kind))
    {
        chart.time.SetSource(&chart.list, market.Add("SH600000", "浦发银行"));
        chart.time.RebuildTimes();
        object->SetPaneLinks(&chart.time, &chart.value, &chart.list);
        object->SetPaneArea(area);
        int i = 0;
        for (CPoint p : points)
            object->SetAnchor(p.x, p.y, i++, kNoAnchorValue);
        object->ScreenToAnchors();
    }
    void Paint(bool xorMode = false) { object->Draw(&sink, TRUE, xorMode ? TRUE : FALSE); }
    bool Hits(int x, int y) { return object->HitTestHandles(x, y) != 0; }
    // The levels: only those listed are switched on.
    void Levels(std::initializer_list<float> levels, std::initializer_list<int> on)
    {
        object->m_nParamCount = static_cast<int>(levels.size());
        object->m_nExtraCount = object->m_nParamCount + 2;
        int i = 0;
        for (float l : levels) {
            object->m_fParam[i] = l;
            object->m_extra[2 + i] = 0;
            ++i;
        }
        for (int k : on)
            object->m_extra[2 + k] = 1;
    }
    bool HasText(const std::string& text, int x, int y) const
    {
        for (const SText& t : sink.texts)
            if (t.text == text && t.x == x && t.y == y)
                return true;
        return false;
    }
    std::vector<int> VerticalsAt() const
    {
        std::vector<int> xs;
        for (const SLine& l : sink.lines)
            if (l.x1 == l.x2)
                xs.push_back(l.x1);
        return xs;
    }
};

} // namespace drawtest
