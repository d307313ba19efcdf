/*
 * Shows the figures of the minute or bar under the main chart's crosshair in a small pop-up.
 * Rows() works them out from the owner's present state and nothing is cached, so ShowAt and
 * paintEvent each ask again and hide the window on an empty answer. Create must come first, as
 * ShowAt on a window not yet created only hides it.
 */
#include "panels/ui/QuotePromptWnd.h"

#include "chartcore/ui/ChartPaintTables.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "panels/ui/ChartPopupSetup.h"
#include "platform/gui/Dc.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecKindInfo.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {

// About 90 percent opaque.
constexpr double kPromptOpacity = 230.0 / 255.0;
constexpr UINT kLeftLine = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kRightLine = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;

} // namespace

CQuotePromptWnd::CQuotePromptWnd(CMainChartWnd* owner)
    : m_owner(owner)
{
}

bool CQuotePromptWnd::Create(QWidget* parent)
{
    if (m_created)
        return true;
    SetUpChartPopup(this, parent, kPromptOpacity, "行情提示", false);
    m_created = true;
    return true;
}

// The label font's height plus 5 pixels, or 12 + 5 = 17 when there is no font. ShowAt sizes the
// window with it and Paint steps by it, so the rows fit the window.
int CQuotePromptWnd::RowHeight() const
{
    CFont* font = ChartFont(2);
    return (font ? QFontMetrics(font->ToQFont()).height() : 12) + 5;
}

std::vector<SPromptRow> CQuotePromptWnd::Rows() const
{
    CSecurities* security = m_owner->GetSecurity();
    if (!m_owner->CrosshairOn() || !security)
        return {};
    SChartDataList& list = m_owner->DataList();
    const int index = m_owner->GetCursorBarIndex();
    const int decimals = security->GetKindInfo() ? security->GetKindInfo()->decimals : 2;
    if (m_owner->IsRealMode()) {
        SPromptMinuteFacts f;
        // Nothing is shown when the cursor has no minute record. This test also has to come first
        // because f.minute is dereferenced below.
        if (!PromptMinuteRecords(list, index, &f.minute, &f.previous))
            return {};
        f.previousClose = security->GetRealFieldValue(12);
        const CSecMarket* market = security->GetMarket();
        // The minute's end is the time of the next index: for index 0 the market is asked for
        // index 1. Without a market the record's own time stands in.
        f.endTime = market ? market->MinuteIndexToTime(static_cast<uint32_t>(index + 1)) : f.minute->time;
        f.futures = security->IsFutures();
        f.decimals = decimals;
        // Needs f.endTime, so it must follow the line that sets it.
        f.ticks = PromptTickStats(GetTickList(*security), f.endTime);
        f.floatShares = security->GetFloatShares();
        return MinutePromptRows(f);
    }
    // The K-line form only while the details do not cover the axis (setting 48 at 0).
    if (m_owner->GetQuoteDetailMode() != 0)
        return {};
    SPromptBarFacts f;
    if (!PromptBarRecords(list, index, &f.bar, &f.previous))
        return {};
    // Marks the bar at index 0, which has no bar before it in the list.
    f.first = index == 0;
    f.cursorValue = m_owner->CursorValue();
    f.futures = security->IsFutures();
    f.decimals = decimals;
    f.floatLots = security->GetFloatLots();
    return BarPromptRows(f);
}

void CQuotePromptWnd::ShowAt(const CRect& screen)
{
    const std::vector<SPromptRow> rows = Rows();
    if (rows.empty() || !m_created) {
        Hide();
        return;
    }
    // Geometry is set only on the way from hidden to shown, so a window the user has dragged stays
    // where it was put. Three rows of 17 pixels give a height of 3 * 17 + 2 = 53.
    if (!m_shown && !screen.IsRectEmpty()) {
        setGeometry(screen.left, screen.top, screen.Width(), RowHeight() * static_cast<int>(rows.size()) + 2);
        show();
        raise();
    }
    m_shown = true;
    update();
}

// Clears the flag along with the widget's visibility, so the next ShowAt places the window anew.
void CQuotePromptWnd::Hide()
{
    m_shown = false;
    hide();
}

void CQuotePromptWnd::Paint(CDC* dc, const std::vector<SPromptRow>& rows)
{
    const CRect client(0, 0, width(), height());
    CFont* oldFont = dc->SelectObject(ChartFont(2));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->FillSolidRect(client, ChartColor(0));
    dc->Draw3dRect(client, ChartColor(1), ChartColor(1));
    const int rowHeight = RowHeight();
    int top = client.top;
    for (const SPromptRow& row : rows) {
        const CRect box(client.left + 3, top, client.right - 1, top + rowHeight);
        // A row paints either its label at the left or its value at the right, never both. A row
        // that has a label does not show its value, so a name and its figure take two rows.
        if (!row.label.empty()) {
            dc->SelectObject(ChartFont(2));
            dc->SetTextColor(ChartColor(1));
            dc->DrawText(row.label, box, kLeftLine);
        } else {
            dc->SelectObject(ChartFont(3));
            dc->SetTextColor(ChartColor(row.colour));
            dc->DrawText(row.value, box, kRightLine);
        }
        top += rowHeight;
    }
    // Puts back the mode and font that were there on entry, whichever fonts the rows selected in
    // between.
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

void CQuotePromptWnd::paintEvent(QPaintEvent*)
{
    // Another region of the view taking the mouse, the crosshair off or the
    // cursor outside the records: nothing to show any more.
    const std::vector<SPromptRow> rows = Rows();
    if (rows.empty()) {
        Hide();
        return;
    }
    // Painted off-screen, then put up at once.
    QImage image(size(), QImage::Format_RGB32);
    {
        // The inner block ends the drawing context before the image is put on the widget, so
        // drawing into the image is finished by then.
        CDC dc(&image);
        Paint(&dc, rows);
    }
    QPainter(this).drawImage(0, 0, image);
}

void CQuotePromptWnd::mousePressEvent(QMouseEvent* event)
{
    // Hands the move to the window system, so no mouse moves are tracked here. The handle is null
    // until the native window exists.
    if (event->button() == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
}
