/*
 * Runs the popup with the 40 colours and the row for a free choice. Open shows it with capture and
 * focus; moves set m_hover, which the painting reads, and a release over a cell stores its colour
 * and finishes. The free choice hides the popup and opens a QColorDialog, whose finished signal
 * takes the same way out. Every end goes through Finish, which posts the result once and leaves
 * deletion to the owner.
 */
#include "controls/ui/ColorPickerWnd.h"

#include <QColorDialog>

#include "controls/ui/ColorPicker.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"

namespace {

// System colours of the classic scheme that the layer does not name.
constexpr COLORREF kInactiveCaption = RGB(128, 128, 128);
constexpr COLORREF kInactiveCaptionText = RGB(212, 208, 200);
constexpr COLORREF kActiveBorder = RGB(212, 208, 200);

// Neighbouring boxes touch without a gap; the space between colours comes from the smaller swatch
// that DrawCell puts inside.
CRect CellBox(int row, int column)
{
    const int x = kPickerCellOrigin + kPickerCellSize * column;
    const int y = kPickerCellOrigin + kPickerCellSize * row;
    return CRect(x, y, x + kPickerCellSize, y + kPickerCellSize);
}

// The window inset by 5 pixels on each side, with its top moved down below the cells.
CRect CustomRow()
{
    CRect r(0, 0, kPickerWidth, kPickerHeight);
    r.DeflateRect(5, 5);
    r.top = kPickerCustomTop;
    return r;
}

void Frame(CDC& dc, const CRect& r, COLORREF colour)
{
    CBrush brush(colour);
    dc.FrameRect(r, &brush);
}

} // namespace

CColorPickerWnd::CColorPickerWnd(COLORREF colour, CWnd* owner) : m_pOwner(owner), m_crColour(colour) {}

CColorPickerWnd::~CColorPickerWnd()
{
    // The dialog is a child of the owner's widget, not of this popup, and its handler uses this
    // object, so it must not outlive it.
    delete m_pColourDialog;
    if (GetCapture() == this)
        ReleaseCapture();
}

BOOL CColorPickerWnd::Open(CPoint topLeft)
{
    const CRect rect(topLeft.x, topLeft.y, topLeft.x + kPickerWidth, topLeft.y + kPickerHeight);
    if (!CreateEx(WS_EX_TOPMOST, "选择颜色", WS_POPUP | WS_BORDER, rect, m_pOwner))
        return FALSE;
    ShowWindow(SW_SHOW);
    UpdateWindow();
    // The capture brings in clicks outside the popup, which close it; the focus brings in Escape.
    SetCapture();
    SetFocus();
    return TRUE;
}

void CColorPickerWnd::DrawHighlight(CDC& dc, const CRect& box, bool highlighted)
{
    if (!highlighted) {
        dc.FillSolidRect(box, GetSysColor(COLOR_WINDOW));
        return;
    }
    // A highlighted box has two looks, hovered and pressed. The pressed one depends on m_bPressed
    // alone, so it shows on every highlighted box at once.
    dc.FillSolidRect(box, m_bPressed ? GetSysColor(COLOR_HIGHLIGHT) : kInactiveCaptionText);
    Frame(dc, box, m_bPressed ? GetSysColor(COLOR_WINDOWFRAME) : kInactiveCaption);
}

void CColorPickerWnd::DrawCell(CDC& dc, int row, int column)
{
    const CRect box = CellBox(row, column);
    const COLORREF colour = PickerColour(row, column);
    const bool hovered = m_hover.kind == PickerHitKind::Cell && m_hover.row == row && m_hover.column == column;
    // The current colour stays marked while the mouse is over another cell, so two boxes can be
    // highlighted together.
    DrawHighlight(dc, box, hovered || colour == m_crColour);
    CRect swatch(box.left + 3, box.top + 3, box.left + 15, box.top + 15);
    dc.FillSolidRect(swatch, colour);
    Frame(dc, swatch, kActiveBorder);
}

void CColorPickerWnd::DrawCustomRow(CDC& dc)
{
    const CRect row = CustomRow();
    DrawHighlight(dc, row, m_hover.kind == PickerHitKind::Custom);
    CFont font;
    font.CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 134, 0, 0, 0, 0, "宋体");
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    dc.DrawText("其他颜色...", row, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(old);
    // A colour that is none of the 40 shows beside the text.
    if (FindPickerColour(m_crColour) < 0) {
        const CRect swatch(126, 102, 147, 117);
        dc.FillSolidRect(swatch, m_crColour);
        Frame(dc, swatch, kActiveBorder);
    }
}

void CColorPickerWnd::OnPaint()
{
    CPaintDC dc(this);
    const CRect client = GetClientRect();
    dc.FillSolidRect(client, GetSysColor(COLOR_WINDOW));
    for (int row = 0; row < kPickerRows; ++row)
        for (int column = 0; column < kPickerColumns; ++column)
            DrawCell(dc, row, column);
    DrawCustomRow(dc);
    // Drawn last, so nothing painted before covers the border.
    Frame(dc, client, RGB(0, 0, 0));
}

void CColorPickerWnd::SetHover(const SPickerHit& hit)
{
    // Moves within the same cell end here, which saves a full repaint for each of them.
    if (hit == m_hover)
        return;
    m_hover = hit;
    Invalidate(FALSE);
}

void CColorPickerWnd::OnMouseMove(UINT, CPoint point)
{
    const CRect client = GetClientRect();
    SetHover(PickerHitTest(point.x, point.y, client.Width(), client.Height()));
}

void CColorPickerWnd::OnLButtonDown(UINT, CPoint point)
{
    // A press outside, seen thanks to the capture, closes the popup with no colour chosen.
    if (!GetClientRect().PtInRect(point)) {
        Finish(false);
        return;
    }
    m_bPressed = true;
    Invalidate(FALSE);
}

void CColorPickerWnd::OnLButtonUp(UINT, CPoint point)
{
    m_bPressed = false;
    Invalidate(FALSE);
    const CRect client = GetClientRect();
    const SPickerHit hit = PickerHitTest(point.x, point.y, client.Width(), client.Height());
    // The row needs the last hover on it as well as the release; a cell needs only the release.
    if (hit.kind == PickerHitKind::Custom && m_hover.kind == PickerHitKind::Custom) {
        OpenColourDialog();
    } else if (hit.kind == PickerHitKind::Cell) {
        // Stored first, because Finish posts m_crColour.
        m_crColour = PickerColour(hit.row, hit.column);
        Finish(true);
    }
    // Elsewhere (the release of the click that opened the popup lands on the
    // button) nothing is chosen and the popup stays.
}

void CColorPickerWnd::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    if (vk == VK_ESCAPE) {
        Finish(false);
        return;
    }
    CWnd::OnKeyDown(vk, repeat, flags);
}

void CColorPickerWnd::OpenColourDialog()
{
    // The popup hides while the colour dialog is open; the dialog's answer
    // arrives as a signal, so no loop runs here.
    ReleaseCapture();
    // Hidden but not destroyed: the dialog's handler still needs this object for the colour and
    // for Finish.
    ShowWindow(SW_HIDE);
    m_pColourDialog = new QColorDialog(ToQColor(m_crColour), m_pOwner ? m_pOwner->GetWidget() : nullptr);
    m_pColourDialog->setWindowTitle(QStringLiteral("颜色"));
    m_pColourDialog->setOption(QColorDialog::DontUseNativeDialog);
    // With the dialog as context object, the connection ends when the dialog is deleted.
    QObject::connect(m_pColourDialog, &QColorDialog::finished, m_pColourDialog, [this](int result) {
        bool chosen = false;
        if (result == QDialog::Accepted) {
            // Read while the pointer is still set. After a cancel m_crColour keeps its value and
            // chosen stays false.
            m_crColour = FromQColor(m_pColourDialog->selectedColor());
            chosen = true;
        }
        // The dialog is still emitting its signal, so it cannot be deleted on the spot. Clearing
        // the pointer keeps the destructor from deleting it a second time.
        m_pColourDialog->deleteLater();
        m_pColourDialog = nullptr;
        Finish(chosen);
    });
    // open() returns at once, and the answer comes through the handler above.
    m_pColourDialog->open();
}

void CColorPickerWnd::Finish(bool chosen)
{
    if (m_bFinished)
        return;
    // Set before the capture goes and the window hides, so a call caused by either returns early
    // and the owner gets a single message.
    m_bFinished = true;
    if (GetCapture() == this)
        ReleaseCapture();
    // The popup disappears now, though the object lives until the owner handles the message.
    ShowWindow(SW_HIDE);
    // The button deletes this popup when it handles the message, after this handler.
    if (m_pOwner)
        m_pOwner->PostMessage(CColorPicker::WM_COLOURPOPUP_DONE, m_crColour, chosen ? 1 : 0);
}
