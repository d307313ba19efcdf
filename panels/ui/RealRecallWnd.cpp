/*
 * Displays the quote of one past minute in a translucent window over the chart. Create sets the
 * window up once and has to precede ShowAt, which otherwise only hides it. ShowAt loads the minute
 * into m_recall, and each repaint reads its numbers from there, so nothing is reloaded while
 * painting. Mouse moves are translated and passed to the owning chart.
 */
#include "panels/ui/RealRecallWnd.h"

#include "chartcore/RegionOwner.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "panels/QuoteCell.h"
#include "panels/QuoteColor.h"
#include "panels/RealRecallTexts.h"
#include "panels/ui/ChartPopupSetup.h"
#include "panels/ui/PanelTextFormats.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Wnd.h"
#include "securities/SecKindInfo.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double kRecallOpacity = 200.0 / 255.0;
// Colour states of the quote cells (QuoteColor.h).
constexpr uint32_t kUp = 0x02, kDown = 0x04, kFlat = 0x08, kVolume = 0x80;

bool PriceField(int f)
{
    return (f >= 13 && f <= 16) || (f >= 19 && f <= 23) || (f >= 29 && f <= 33) || f == 41;
}

bool VolumeField(int f)
{
    return (f >= 24 && f <= 28) || (f >= 34 && f <= 38) || f == 39 || f == 40;
}

// Prices against the previous close, changes by their sign, volumes in the
// volume colour.
uint32_t StateOf(int field, float value, float previousClose, const std::string& text)
{
    // Tested before the number, since a missing value compared with the previous close could
    // otherwise be coloured as a fall.
    if (text.empty() || text == "-")
        return 0;
    // With a previous close of 10.00, a price of 10.05 gives kUp, 9.98 gives kDown and 10.00 gives
    // kFlat.
    if (PriceField(field))
        return value > previousClose ? kUp : value < previousClose ? kDown : kFlat;
    if (field == 17 || field == 42)
        return value > 0 ? kUp : kDown;
    if (VolumeField(field))
        return kVolume;
    return 0;
}

} // namespace

CRealRecallWnd::CRealRecallWnd(CMainChartWnd* owner) : m_owner(owner) {}

bool CRealRecallWnd::Create(QWidget* parent)
{
    if (m_created)
        return true;
    SetUpChartPopup(this, parent, kRecallOpacity, "分笔成交再现", true);
    m_created = true;
    return true;
}

void CRealRecallWnd::ShowAt(const CRect& screen, int minuteIndex)
{
    CSecurities* security = m_owner->GetSecurity();
    // m_created is tested first, so no minute is loaded for a window that was not set up.
    if (!m_created ||
        !m_recall.Load(security, m_owner->IsRealMode(), m_owner->DataList().GetCount(), minuteIndex)) {
        Hide();
        return;
    }
    setGeometry(screen.left, screen.top, screen.Width(), screen.Height());
    show();
    raise();
    // Needed when the window is already visible: show() then changes nothing, and the new minute
    // would not be painted.
    update();
}

void CRealRecallWnd::Hide()
{
    hide();
}

void CRealRecallWnd::Paint(CDC* dc)
{
    CRect box(0, 0, width(), height());
    dc->Draw3dRect(box, ChartColor(2), ChartColor(2));
    // Keeps the fill off the one-pixel frame just drawn.
    box.DeflateRect(1, 1);
    dc->FillSolidRect(box, ChartColor(19));
    CFont* oldFont = dc->SelectObject(ChartFont(2));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CSecurities* security = m_recall.Security();
    SRecallValueFacts facts;
    // Two decimals stand in when there is no security or no kind information.
    facts.decimals = security && security->GetKindInfo() ? security->GetKindInfo()->decimals : 2;
    facts.hasRealData = security && security->GetRealData();
    // The base for the price colours comes from the recalled quote, like the prices compared with
    // it.
    const float previousClose = m_recall.Value(12);
    const int middle = (box.left + box.right) / 2;
    int top = box.top;
    const auto line = [&] {
        CPen pen(PS_SOLID, 1, ChartColor(2));
        CPen* was = dc->SelectObject(&pen);
        dc->MoveTo(box.left, top);
        dc->LineTo(box.right, top);
        dc->SelectObject(was);
        // The separator uses two pixels of height. It is drawn twice, which accounts for the 4
        // that BoxHeight adds to its 20 rows of 21 (424 in all).
        top += 2;
    };
    for (int r = 0; r < 10; ++r) {
        // Rows 0 to 4 are the sell side and 5 to 9 the buy side, with the separator between them.
        if (r == 5)
            line();
        const SRecallBookRow& row = kRecallBookRows[r];
        const CRect rowBox(box.left + 2, top, box.right - 2, top + kRowHeight);
        dc->SetTextColor(ChartColor(1));
        dc->DrawText(std::string(r < 5 ? "卖" : "买") + row.label, rowBox, kPrefixedLeft);
        const float price = m_recall.Value(row.priceField), volume = m_recall.Value(row.volumeField);
        const std::string priceText = RecallValueText(row.priceField, price, facts);
        // A copy, so that dropping the decimals for the volume leaves the price decimals in facts
        // untouched for the next row.
        SRecallValueFacts whole = facts;
        whole.decimals = 0;
        const std::string volumeText = RecallValueText(row.volumeField, volume, whole);
        dc->SetTextColor(GetQuoteColor(StateOf(row.priceField, price, previousClose, priceText)));
        dc->DrawText(priceText, CRect(rowBox.left, top, middle - 2, top + kRowHeight), kPrefixedRight);
        dc->SetTextColor(GetQuoteColor(kVolume));
        dc->DrawText(volumeText, CRect(middle, top, rowBox.right, top + kRowHeight), kPrefixedRight);
        top += kRowHeight;
    }
    line();
    for (const auto& pair : kRecallItemRows) {
        for (int side = 0; side < 2; ++side) {
            const int field = pair[side];
            const CRect half(side ? middle + 2 : box.left + 2, top, side ? box.right - 2 : middle - 2, top + kRowHeight);
            // Only the caption is used from this cell; the number beside it comes from m_recall,
            // so it belongs to the recalled minute.
            const SQuoteCell caption = ReadQuoteCell(security, static_cast<uint32_t>(field));
            dc->SetTextColor(ChartColor(1));
            dc->DrawText(caption.title, half, kPrefixedLeft);
            const float v = m_recall.Value(field);
            SRecallValueFacts f = facts;
            // Volumes and the other listed fields are shown as whole numbers, but field 18 gets
            // two decimals whatever the security's own setting is.
            if (VolumeField(field) || field == 18 || (field >= 50 && field <= 53) || field == 61 || field == 62)
                f.decimals = field == 18 ? 2 : 0;
            const std::string text = RecallValueText(field, v, f);
            dc->SetTextColor(GetQuoteColor(StateOf(field, v, previousClose, text)));
            dc->DrawText(text, half, kPrefixedRight);
        }
        top += kRowHeight;
    }
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

void CRealRecallWnd::paintEvent(QPaintEvent*)
{
    QImage image(size(), QImage::Format_RGB32);
    {
        // The inner block ends the CDC's life before the image is drawn onto the widget.
        CDC dc(&image);
        Paint(&dc);
    }
    QPainter(this).drawImage(0, 0, image);
}

void CRealRecallWnd::mouseMoveEvent(QMouseEvent* event)
{
    // The chart's cursor follows the mouse across the pop-up.
    CWnd* view = m_owner->GetOwner() ? m_owner->GetOwner()->GetOwnerWnd() : nullptr;
    if (!view || !view->GetWidget())
        return;
    // Converts from this window to the screen and then to the view: with the pop-up at (500, 300)
    // and the view at (100, 200), the point (10, 5) becomes (510, 305) and then (410, 105).
    const QPoint p = view->GetWidget()->mapFromGlobal(mapToGlobal(event->position().toPoint()));
    m_owner->OnMouseMove(0, p.x(), p.y());
}

