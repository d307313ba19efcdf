/*
 * Paints the explanation series of the main chart's panes as one column of headers, texts, icons
 * and bitmaps. Draw asks CommentaryBar which bar to read, takes the series of a pane from
 * Commentary and stacks what they give for that bar downward with a running y. The caption and
 * data rectangles come from RecalcLayout, so a layout has to precede painting. Series pointers are
 * borrowed from the panes for the length of one paint.
 */
#include "panels/ui/FmlSpecialChartRegion.h"

#include "chartcore/data/ChartDataList.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/series/DrawFncObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "chartcore/ui/DrawFncPainter.h"
#include "chartcore/ui/FormulaBitmaps.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/Dc.h"
#include "platform/text/Format.h"

#include <algorithm>

namespace {

constexpr int kColourHighlight = 19; // 高亮背景色
constexpr int kColourTabBack = 39;   // 标签背景
// The step below an icon: its 16 pixels and a gap of 3. Draw places icons with the same 16, as
// right - 16 and centre - 8.
constexpr int kIconStep = 16 + 3;

// The first group's commentary series of a pane; empty when it has none.
std::vector<CDrawFncObjArr*> Commentary(const CIndicatorRegion& pane)
{
    std::vector<CDrawFncObjArr*> out;
    if (pane.Groups().empty())
        return out;
    // Null entries are skipped, and the kind test is what permits the static_cast to
    // CDrawFncObjArr.
    for (CChartObjArr* s : pane.Groups().front()->m_arrObjArrs)
        if (s && s->m_bExplains && s->SeriesKind() == ChartSeriesKind::DrawFunction)
            out.push_back(static_cast<CDrawFncObjArr*>(s));
    return out;
}

} // namespace

CFmlSpecialChartRegion::CFmlSpecialChartRegion(CSheetRegionContainer* container) : CSheetRegionBaseWnd(container)
{
    m_wSheetKind = kKind;
    m_strTitle = "实时解盘";
    m_strShortTitle = "解盘";
    m_strIconLetter = "解";
    m_bFullPanel = true;
}

void CFmlSpecialChartRegion::RecalcLayout()
{
    CSheetRegionBaseWnd::RecalcLayout();
    // The data area takes the caption's bottom before the caption shrinks. With a bottom of 20 the
    // data starts at 20 and the caption then ends at 19; the other order would make them touch.
    m_rcData.top = m_rcCaption.bottom;
    m_rcCaption.DeflateRect(1, 1);
}

int CFmlSpecialChartRegion::CommentaryBar() const
{
    CMainChartWnd* chart = m_pMainChart;
    if (!chart || chart->IsRealMode())
        return -1;
    const int count = chart->DataList().GetCount();
    if (count < 1)
        return -1;
    const int cursor = chart->GetCursorBarIndex();
    // A cursor outside the list falls back to the last bar: with 100 bars, both -1 and 120 give
    // 99.
    return cursor >= 0 && cursor < count ? cursor : count - 1;
}

void CFmlSpecialChartRegion::Draw(CDC* dc)
{
    // The pens, fonts and colours set below are undone by RestoreDC, so an early return has to
    // call it as well.
    const int saved = dc->SaveDC();
    dc->SelectObject(ChartPen(2));
    dc->SelectObject(ChartFont(2));
    dc->SetTextColor(ChartColor(CHART_CLR_TEXT));
    dc->SetBkMode(TRANSPARENT);
    dc->FillSolidRect(m_rcCaption, ChartColor(kColourTabBack));
    CRect caption = m_rcCaption;
    dc->DrawText(m_strTitle, &caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    const int bar = CommentaryBar();
    if (bar < 0) {
        dc->RestoreDC(saved);
        return;
    }
    const ChinaDateTime t = ToChinaTime(m_pMainChart->DataList().GetTimeAt(bar));
    const std::string date = Format("%04d/%02d/%02d", t.year, t.month, t.day);
    dc->SelectObject(ChartFont(3));
    CRect box = m_rcData;
    box.DeflateRect(2, 2);
    int y = m_rcData.top + 2;
    for (int p = 0; p < m_pMainChart->GetPaneCount() && y < m_rcData.bottom; ++p) {
        const CIndicatorRegion* pane = m_pMainChart->KLinePane(p);
        if (!pane)
            continue;
        const std::string name = pane->GetFormulaName();
        const std::vector<CDrawFncObjArr*> lines = Commentary(*pane);
        if (name.empty() || lines.empty())
            continue;
        // The header depends on the pane having explanation series, not on their output, so it
        // appears even when they are all silent at this bar.
        CRect header(m_rcData.left, y, m_rcData.right, y + m_nRowHeight);
        dc->FillSolidRect(header, ChartColor(kColourHighlight));
        dc->SetTextColor(ChartColor(CHART_CLR_TEXT));
        dc->DrawText(Format("%s (%s)", name.c_str(), date.c_str()), &header,
                     DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        y += m_nRowHeight;
        for (CDrawFncObjArr* series : lines) {
            // The value -1 stands for "not given". A negative placement means flowing text, a
            // placement with an icon means an icon, and a placement without one makes the text the
            // name of a bitmap.
            int placement = -1, icon = -1;
            COLORREF colour = 0;
            const std::string text = series->GetTextAt(bar, &placement, &icon, &colour);
            if (text.empty() && !(placement >= 0 && icon >= 0))
                continue;
            if (placement < 0) {
                // A line without a colour of its own has none assigned (0): the chart text colour.
                dc->SetTextColor(colour != 0 ? colour : ChartColor(CHART_CLR_TEXT));
                CRect rc(box.left, y, box.right, box.bottom);
                // DrawText returns the height of the wrapped text, which moves y below its last
                // line.
                y += dc->DrawText(text, &rc, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
            } else if (icon >= 0) {
                // Placement 1 is left, 2 is right and other values centre. In a box from 2 to 202
                // the centred icon starts at 204 / 2 - 8 = 94.
                const int x = placement == 1 ? m_rcData.left
                              : placement == 2 ? m_rcData.right - 16
                                               : (box.left + box.right) / 2 - 8;
                // Explanation icons 1..4: a smiling, a sad and a neutral face, a red up arrow.
                DrawFormulaIcon(dc, std::clamp(icon - 1, 0, 3), x, y);
                y += kIconStep;
            } else if (const QImage* image = FormulaBitmaps().Find(text)) {
                const int w = image->width();
                const int x = placement == 1 ? m_rcData.left
                              : placement == 2 ? m_rcData.right - w
                                               : (box.left + box.right) / 2 - w / 2;
                dc->DrawImage(x, y, *image);
                y += w + 3; // the width is the step down, whatever the height
            } else {
                // A name without a bitmap draws nothing and takes just the gap.
                y += 3;
            }
        }
    }
    dc->RestoreDC(saved);
}

void CFmlSpecialChartRegion::OnMouseMove(UINT flags, int x, int y)
{
    if (IsInCaption(x, y)) {
        ShowTip(x, y, "指标生成的解盘信息");
        return;
    }
    CSheetRegionBaseWnd::OnMouseMove(flags, x, y);
}
