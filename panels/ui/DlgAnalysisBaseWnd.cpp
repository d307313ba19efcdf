/*
 * Provides the window behaviour shared by analysis pictures: layout, buffered painting, hand-drawn
 * lines and saving as a picture. Each paint goes through Draw, which sets up the context, calls
 * the derived class's DrawContent and puts the lines on top. The same Draw serves WM_DRAW_TO_DC,
 * for which the layout is switched to the target's size and back. Mouse events feed m_lines in
 * client coordinates, and its answers decide whether to repaint.
 */
#include "panels/ui/DlgAnalysisBaseWnd.h"

#include "chartcore/ui/ChartPaintTables.h"
#include "controls/gdi/MemoryDC.h"
#include "controls/popups/QVTipWnd.h"
#include "panels/ui/PanelTextFormats.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Messages.h"
#include "platform/gui/TextMetrics.h"
#include "securities/Securities.h"
#include "shell/ui/SaveScreenDlg.h"
#include "shell/ui/SaveScreenPicture.h"

#include <QImage>
#include <QWidget>

#include <algorithm>

float AnalysisRowHeight(int clientHeight, int textHeight, int rows)
{
    // With a client height of 400 and text 16 high, 30 rows give 369 / 30 = 12.3. Ten rows would
    // give 36.9 and are held at 20, while 1000 rows are held at 2. The lower bound also covers a
    // client too small for the margins, where the difference is negative.
    return std::clamp(static_cast<float>(clientHeight - textHeight - 15) / std::max(1, rows), 2.0f, 20.0f);
}

std::string AnalysisPictureBaseName(const std::string& code, const std::string& title)
{
    return SafePictureBaseName(code.empty() ? title : code + "_" + title);
}

CDlgAnalysisBaseWnd::CDlgAnalysisBaseWnd()
{
    m_font.CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, kStringPrecision, kStrokeClip, 1, kVariableSwiss,
                      "System");
}

CDlgAnalysisBaseWnd::~CDlgAnalysisBaseWnd()
{
    // The tip is a window of its own, so it is taken down before its object is freed. The pointer
    // is null if OnCreate never got that far.
    if (m_pTip && m_pTip->IsWindow())
        m_pTip->DestroyWindow();
}

int CDlgAnalysisBaseWnd::OnCreate()
{
    if (CWnd::OnCreate() == -1)
        return -1;
    // Painting covers the whole client area: nothing is erased first.
    if (QWidget* w = GetWidget()) {
        w->setAttribute(Qt::WA_OpaquePaintEvent);
        w->setMouseTracking(true);
        // The menu comes with the button's release, as WM_RBUTTONUP's
        // default gives WM_CONTEXTMENU, and only then.
        w->setContextMenuPolicy(Qt::PreventContextMenu);
    }
    m_pTip = std::make_unique<CQVTipWnd>();
    m_pTip->Create(this);
    m_pTip->m_bCenterTitle = TRUE;
    return 0;
}

std::string CDlgAnalysisBaseWnd::PictureBaseName() const
{
    return AnalysisPictureBaseName(m_pSecurity ? m_pSecurity->GetCode() : std::string(), m_strTitle);
}

void CDlgAnalysisBaseWnd::LayoutFor(const CRect& client)
{
    m_rcClient = client;
    const int h = TextMetricsProvider().TextExtent(m_font.LogFont(), "A").cy;
    // Leaves one line of text and 10 pixels under the base line: a client bottom of 400 and text
    // 16 high put it at 374.
    m_nBaseY = m_rcClient.bottom - h - 10;
    m_fRowHeight = AnalysisRowHeight(m_rcClient.Height(), h, m_nRows);
}

void CDlgAnalysisBaseWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    RecalcLayout();
}

void CDlgAnalysisBaseWnd::OnPaint()
{
    CPaintDC paint(this);
    // Catches a client area that differs from the one last laid out, so that Draw does not paint
    // with old measures.
    if (m_rcClient != GetClientRect())
        RecalcLayout();
    CMemoryDC dc(&paint);
    Draw(&dc);
}

LRESULT CDlgAnalysisBaseWnd::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_ERASEBKGND)
        return TRUE;
    if (msg == WM_DRAW_TO_DC) {
        auto* dc = reinterpret_cast<CDC*>(lParam);
        if (!dc)
            return 0;
        // Laid out for the picture's size, then for the window again.
        const QImage* target = dc->GetTargetImage();
        // LayoutFor is virtual, so a derived class can fit its own measures to the picture too.
        // The layout has to be put back after drawing, or BaseY and RowHeightF would go on
        // describing the picture instead of the window.
        LayoutFor(target ? CRect(0, 0, target->width(), target->height()) : GetClientRect());
        Draw(dc);
        RecalcLayout();
        return 1;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}

void CDlgAnalysisBaseWnd::Draw(CDC* dc)
{
    dc->FillSolidRect(m_rcClient, ChartColor(0));
    CPen* oldPen = dc->SelectObject(ChartPen(2));
    CFont* oldFont = dc->SelectObject(&m_font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // DrawContent starts with pen 2, the window font and a transparent background. The lines come
    // after it so that the picture does not cover them.
    DrawContent(dc);
    m_lines.Draw(dc, m_lineColour);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

CPoint CDlgAnalysisBaseWnd::ClampToClient(CPoint p) const
{
    const CRect client = GetClientRect();
    return CPoint(std::clamp(p.x, client.left, client.right), std::clamp(p.y, client.top, client.bottom));
}

void CDlgAnalysisBaseWnd::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_bLineMode)
        m_lines.BeginDrag(ClampToClient(point));
    CWnd::OnLButtonDown(flags, point);
}

void CDlgAnalysisBaseWnd::OnMouseMove(UINT flags, CPoint point)
{
    if (m_bLineMode && m_lines.DragTo(ClampToClient(point)))
        Invalidate(FALSE);
    CWnd::OnMouseMove(flags, point);
}

void CDlgAnalysisBaseWnd::OnLButtonUp(UINT flags, CPoint point)
{
    // Called with line mode off as well, unlike the press and the move, so a drag still gets its
    // release if the mode was switched off on the way.
    if (m_lines.EndDrag(ClampToClient(point), m_bLineMode))
        Invalidate(FALSE);
    CWnd::OnLButtonUp(flags, point);
}

void CDlgAnalysisBaseWnd::OnRButtonUp(UINT flags, CPoint point)
{
    CWnd::OnRButtonUp(flags, point);
    // The button's point is in client coordinates, while the menu is placed in screen coordinates.
    ClientToScreen(&point);
    OnContextMenu(this, point);
}

void CDlgAnalysisBaseWnd::OnContextMenu(CWnd*, CPoint screenPoint)
{
    if (m_pTip)
        m_pTip->Hide();
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, kSavePictureCommand, "保存图形");
    // With TPM_RETURNCMD the choice comes back as the result, 0 when the menu is dismissed, and no
    // command message is sent.
    const UINT chosen =
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, screenPoint.x, screenPoint.y, this);
    if (chosen == kSavePictureCommand)
        OnSavePicture();
}

void CDlgAnalysisBaseWnd::OnSavePicture()
{
    if (m_pTip)
        m_pTip->Hide();
    const CRect client = GetClientRect();
    // An empty client area gives no size to propose, so the dialog is not opened.
    if (client.IsRectEmpty())
        return;
    CSaveScreenDlg dialog(this);
    dialog.m_pSourceWnd = this;
    dialog.m_strBaseName = PictureBaseName();
    dialog.m_nCurWidth = client.Width();
    dialog.m_nCurHeight = client.Height();
    dialog.DoModal();
}
