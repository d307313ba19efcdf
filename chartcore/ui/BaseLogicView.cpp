#include "chartcore/ui/BaseLogicView.h"

#include "chartcore/RegionChildWindow.h"
#include "chartcore/RegionLayout.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "chartcore/ui/RegionCursors.h"
#include "chartcore/ui/ScenePieces.h"
#include "controls/gdi/MemoryDC.h"
#include "controls/popups/QVTipWnd.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/Wnd.h"
#include "shell/layout/LayoutItemObj.h"

#include <QWidget>
#include <algorithm>

CBaseLogicView::CBaseLogicView(CWnd* view) : m_pView(view)
{
    InstallRegionCursors();
}

CBaseLogicView::~CBaseLogicView()
{
    // The regions belong to the child window and may outlive the view: they
    // are told that their owner is gone, and their timers die with the view.
    if (m_pRegions)
        for (CBaseChartRegion* region : *m_pRegions)
            if (region && region->GetOwner() == this)
                region->DetachOwner();
    if (m_pTipWnd)
        m_pTipWnd->DestroyWindow();
    if (m_pChildWindow)
        m_pChildWindow->SetLogicView(nullptr);
}

bool CBaseLogicView::IsKnownRegion(const CBaseChartRegion* region) const
{
    return region && m_pRegions && std::find(m_pRegions->begin(), m_pRegions->end(), region) != m_pRegions->end();
}

// ---- routing ---------------------------------------------------------------------

CBaseChartRegion* CBaseLogicView::RegionFromPoint(int x, int y) const
{
    return ::RegionFromPoint(m_pRegions, x, y);
}

template <typename Op>
void CBaseLogicView::RouteByPoint(int x, int y, Op op)
{
    m_pMouseRegion = RegionFromPoint(x, y);
    if (m_pMouseRegion)
        op(m_pMouseRegion);
}

void CBaseLogicView::OnLButtonDblClk(UINT flags, int x, int y)
{
    RouteByPoint(x, y, [&](CBaseChartRegion* r) { r->OnLButtonDblClk(flags, x, y); });
}

void CBaseLogicView::OnLButtonDown(UINT flags, int x, int y)
{
    RouteByPoint(x, y, [&](CBaseChartRegion* r) { r->OnLButtonDown(flags, x, y); });
}

void CBaseLogicView::OnLButtonUp(UINT flags, int x, int y)
{
    RouteByPoint(x, y, [&](CBaseChartRegion* r) { r->OnLButtonUp(flags, x, y); });
}

void CBaseLogicView::OnRButtonDown(UINT flags, int x, int y)
{
    RouteByPoint(x, y, [&](CBaseChartRegion* r) { r->OnRButtonDown(flags, x, y); });
}

void CBaseLogicView::OnRButtonUp(UINT flags, int x, int y)
{
    RouteByPoint(x, y, [&](CBaseChartRegion* r) { r->OnRButtonUp(flags, x, y); });
}

void CBaseLogicView::OnMouseMove(UINT flags, int x, int y)
{
    RouteByPoint(x, y, [&](CBaseChartRegion* r) { r->OnMouseMove(flags, x, y); });
}

void CListViewMsgProcessor::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    if (m_pFocusedRegion)
        m_pFocusedRegion->OnKeyDown(vk, repeat, flags);
}

// ---- layout ----------------------------------------------------------------------

void CBaseLogicView::SetClientRect(int left, int top, int right, int bottom)
{
    m_rcClient = CRect(left, top, right, bottom);
}

CRect* CBaseLogicView::RectFromPercent(CRect* out, CRect client, CBaseChartRegion* region, bool push)
{
    const CLayoutItemObj* item = region ? region->GetOwnLayout() : nullptr;
    *out = item ? ::RectFromPercent(client, *item) : CRect();
    if (push)
        m_arrLayoutRects.push_back(*out);
    return out;
}

bool CBaseLogicView::LayoutByPercent(const CRect& client)
{
    for (CBaseChartRegion* region : *m_pRegions) {
        CRect rect;
        RectFromPercent(&rect, client, region, true);
        if (CLayoutItemObj* item = region->GetOwnLayout())
            item->m_rcPixels = rect;
        region->SetRect(&rect);
    }
    AdjustFixedWidths(*m_pRegions);
    // The frames follow the cells as they are after the fixed widths, not
    // the percentages the fixed cells and their neighbours gave up.
    bool roomForAll = true;
    const size_t first = m_arrLayoutRects.size() - m_pRegions->size();
    for (size_t i = 0; i < m_pRegions->size(); ++i)
        if (const CLayoutItemObj* item = (*m_pRegions)[i]->GetOwnLayout()) {
            if (!m_arrLayoutRects[first + i].IsRectEmpty() && item->m_rcPixels.IsRectEmpty())
                roomForAll = false;
            m_arrLayoutRects[first + i] = item->m_rcPixels;
        }
    return roomForAll;
}

void CBaseLogicView::OnSize(UINT type, int cx, int cy)
{
    if (!m_pView || !m_pView->IsWindow())
        return;
    const CRect client = m_pView->GetClientRect();
    if (client.IsRectEmpty())
        return;
    SetClientRect(client.left, client.top, client.right, client.bottom);
    // What the view's own strips leave to the regions.
    const CRect area = m_rcClient;
    m_arrLayoutRects.clear();
    InvalidateScene();
    if (!m_pRegions || m_pRegions->empty())
        return;
    if (m_pMaxRegion && IsKnownRegion(m_pMaxRegion)) {
        m_arrLayoutRects.push_back(area);
        const CRect none;
        for (CBaseChartRegion* region : *m_pRegions)
            if (region != m_pMaxRegion) {
                region->SetRect(&none);
                region->OnSize(type, cx, cy);
            }
        m_pMaxRegion->SetRect(&area);
        m_pMaxRegion->OnSize(type, cx, cy);
        return;
    }
    const bool roomForAll = LayoutByPercent(area);
    for (CBaseChartRegion* region : *m_pRegions)
        region->OnSize(type, cx, cy);
    // A window made too small for its page (a floating or cascaded chart)
    // keeps the page's percentages: written back, the squeezed cells would
    // stay squeezed when the window has its room again.
    if (roomForAll)
        for (CBaseChartRegion* region : *m_pRegions)
            UpdateLayoutPercent(region);
}

void CBaseLogicView::LayoutForRect(CRect rect)
{
    if (!m_pRegions || m_pRegions->empty() || !m_pView || !m_pView->IsWindow())
        return;
    SetClientRect(rect.left, rect.top, rect.right, rect.bottom);
    m_arrLayoutRects.clear();
    LayoutByPercent(rect);
    for (CBaseChartRegion* region : *m_pRegions)
        region->RecalcLayout();
    InvalidateScene();
}

void CBaseLogicView::GetViewRect(CRect* out) const
{
    if (m_pView && m_pView->IsWindow())
        m_pView->GetWindowRect(out);
    else
        *out = m_rcClient;
}

void CBaseLogicView::MaximizeRegion(CBaseChartRegion* region)
{
    if (region && !IsKnownRegion(region))
        return;
    if (m_pMaxRegion && m_pMaxRegion != region && IsKnownRegion(m_pMaxRegion)) {
        m_pMaxRegion->m_bMaximized = 0;
        m_pMaxRegion->OnMaximizeChanged();
    }
    m_pMaxRegion = region;
    if (region && !region->m_bMaximized) {
        region->m_bMaximized = 1;
        region->OnMaximizeChanged();
    }
    const CRect client = m_pView && m_pView->IsWindow() ? m_pView->GetClientRect() : m_rcClient;
    OnSize(SIZE_RESTORED, client.Width(), client.Height());
}

bool CBaseLogicView::ShowsRegion(const CBaseChartRegion* region) const
{
    return region && region->m_bVisible && (!m_pMaxRegion || m_pMaxRegion == region);
}

void CBaseLogicView::EdgeHitTest(SEdgeHit* hit, CBaseChartRegion* region, int x, int y, CBaseChartRegion* window) const
{
    *hit = SEdgeHit{};
    hit->index = 0;
    const CLayoutItemObj* item = region ? region->GetOwnLayout() : nullptr;
    if (!region || !window || !item)
        return;
    const CRect& r = item->m_rcPixels;
    if (r.IsRectEmpty() || x < r.left || x > r.right || y < r.top || y > r.bottom)
        return;
    auto near = [](int distance) { return distance >= 1 && distance <= 29; };
    hit->region = region;
    if (near(x - r.left))
        hit->edge = 2;
    else if (near(y - r.top))
        hit->edge = 4;
    else if (near(r.right - x))
        hit->edge = 3;
    else if (near(r.bottom - y))
        hit->edge = 5;
    else
        hit->edge = 1;
    // The active sheet is the container's business; without one it is -1.
    hit->index = -1;
}

// ---- life ------------------------------------------------------------------------

void CBaseLogicView::OnInitialUpdate(uint16_t frameMode, IRegionChildWindow* childWindow)
{
    if (!childWindow)
        return;
    m_pChildWindow = childWindow;
    childWindow->SetLogicView(this);
    m_pRegions = &childWindow->GetRegions();
    m_pRegionOwnerWnd = m_pView;
    m_wFrameMode = frameMode;
    m_wChildWindowKind = childWindow->GetChildWindowKind();
    SetViewPaintsAll(true);
    if (m_bInitialized)
        return;
    m_bInitialized = true;
    // A region that refuses is removed by its owner before anything else can
    // reach it (the list is walked over a copy for that).
    const CRect empty;
    const std::vector<CBaseChartRegion*> regions = *m_pRegions;
    for (CBaseChartRegion* region : regions)
        if (!region->Create(&empty, this, frameMode)) {
            ForgetRegion(region);
            region->DetachOwner();
            childWindow->DeleteRegion(region);
        }
    if (m_pView && m_pView->IsWindow()) {
        m_pTipWnd = std::make_unique<CQVTipWnd>();
        m_pTipWnd->Create(m_pView);
        m_pTipWnd->m_nOffsetX = 10;
        m_pTipWnd->m_nOffsetY = 10;
        CQVTipWnd::SetTipDelay(800);
        if (CWnd* frame = m_pView->GetParent())
            frame->SetIcon(LoadIcon(kIconId), FALSE);
    }
}

void CBaseLogicView::SetViewPaintsAll(bool all)
{
    // With regions every paint covers what it is asked for from the picture,
    // so Qt need not paint the window's parent under it first (a crosshair
    // move would otherwise fill the parent's background under every strip).
    if (m_pView && m_pView->IsWindow())
        m_pView->GetWidget()->setAttribute(Qt::WA_OpaquePaintEvent, all);
}

void CBaseLogicView::Activate()
{
    if (m_pChildWindow)
        m_pChildWindow->Refresh();
}

void CBaseLogicView::DetachChildWindow()
{
    if (m_pRegions)
        for (CBaseChartRegion* region : *m_pRegions)
            if (region && region->GetOwner() == this) {
                ForgetRegion(region);
                region->DetachOwner();
            }
    m_pChildWindow = nullptr;
    m_pRegions = nullptr;
    SetViewPaintsAll(false);
    m_pMouseRegion = nullptr;
    m_pMaxRegion = nullptr;
    m_arrLayoutRects.clear();
    InvalidateScene();
}

// ---- timers ----------------------------------------------------------------------

BOOL CBaseLogicView::SetRegionTimer(CBaseChartRegion* region, UINT_PTR id, UINT elapseMs)
{
    if (!region || !m_pView || !m_pView->IsWindow())
        return FALSE;
    return m_pView->SetTimer(m_timers.Add(region, id), elapseMs) != 0;
}

void CBaseLogicView::KillRegionTimer(CBaseChartRegion* region, UINT_PTR id)
{
    const UINT_PTR viewId = m_timers.Remove(region, id);
    if (viewId && m_pView && m_pView->IsWindow())
        m_pView->KillTimer(viewId);
}

void CBaseLogicView::ForgetRegion(CBaseChartRegion* region)
{
    for (UINT_PTR viewId : m_timers.RemoveAll(region))
        if (m_pView && m_pView->IsWindow())
            m_pView->KillTimer(viewId);
    if (m_pMouseRegion == region)
        m_pMouseRegion = nullptr;
    if (m_pMaxRegion == region)
        m_pMaxRegion = nullptr;
}

void CBaseLogicView::OnTimer(UINT_PTR id)
{
    const CRegionTimerDispatcher::Target target = m_timers.Find(id);
    if (target.region)
        target.region->OnTimer(target.id);
}

// ---- painting --------------------------------------------------------------------

namespace {

// At most this many parts of the picture are painted each on its own.
constexpr int kMaxScenePieces = 8;

// Whether the pieces of area are better painted each under its own clip
// than all in one box around them: a new tick's column and the pane titles
// across the top make a box of the whole chart, while a few pieces together
// covering most of their box would only repeat the regions' fixed work.
bool PaintsByPieces(const QRegion& area, const std::vector<QRect>& pieces)
{
    const int count = static_cast<int>(pieces.size());
    if (count < 2 || count > kMaxScenePieces)
        return false;
    const QRect box = area.boundingRect();
    qint64 covered = 0;
    for (const QRect& r : pieces)
        covered += qint64(r.width()) * r.height();
    return covered * 2 < qint64(box.width()) * box.height();
}

// The kept picture in the format of the memory the window paints into (its
// back buffer), so that a copy from it is a plain row copy with no
// conversion; the 32-bit opaque layout otherwise.
QImage::Format SceneFormat(QImage::Format target)
{
    return target == QImage::Format_ARGB32_Premultiplied ? target : QImage::Format_RGB32;
}

} // namespace

void CBaseLogicView::InvalidateScene()
{
    m_sceneDirty = QRegion(0, 0, std::max(m_scene.width(), m_rcClient.right), std::max(m_scene.height(), m_rcClient.bottom));
    if (m_pView && m_pView->IsWindow())
        m_pView->Invalidate(FALSE);
}

void CBaseLogicView::InvalidateRegionRect(const CRect& rect)
{
    m_sceneDirty += ToQRect(rect);
    if (m_pView && m_pView->IsWindow())
        m_pView->InvalidateRect(&rect, FALSE);
}

void CBaseLogicView::InvalidateOverlay(const CRect& rect)
{
    if (m_pView && m_pView->IsWindow())
        m_pView->InvalidateRect(&rect, FALSE);
}

void CBaseLogicView::DrawLayoutFrames(CDC* dc)
{
    CPen* old = dc->SelectObject(ChartPen(kPenFrame));
    // Each side on its own (the same pixels as the closed outline: a line
    // leaves out its end, where the next side starts), and only the sides
    // that meet the clip: a paint of a narrow part of a cell crosses two.
    CRect clip;
    const bool clipped = dc->GetClipBox(&clip) != NULLREGION;
    auto side = [&](CPoint a, CPoint b) {
        CRect reach(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)), part;
        reach.InflateRect(3, 3);
        if (clipped && !part.IntersectRect(reach, clip))
            return;
        dc->MoveTo(a.x, a.y);
        dc->LineTo(b.x, b.y);
    };
    for (const CRect& r : m_arrLayoutRects) {
        side(CPoint(r.left, r.top), CPoint(r.right, r.top));
        side(CPoint(r.right, r.top), CPoint(r.right, r.bottom));
        side(CPoint(r.right, r.bottom), CPoint(r.left, r.bottom));
        side(CPoint(r.left, r.bottom), CPoint(r.left, r.top));
    }
    dc->SelectObject(old);
}

void CBaseLogicView::PaintScene(const QRegion& area)
{
    CDC dc(&m_scene);
    const std::vector<QRect> pieces = ScenePieces(area);
    if (!PaintsByPieces(area, pieces)) {
        PaintScenePart(&dc, area.boundingRect());
        return;
    }
    for (const QRect& part : pieces) {
        dc.SaveDC();
        PaintScenePart(&dc, part);
        dc.RestoreDC(-1);
    }
}

void CBaseLogicView::PaintScenePart(CDC* dc, const QRect& part)
{
    // Everything in the part is filled, so every region meeting it draws:
    // the view fills its background but under the regions that set every
    // pixel of their own (a new tick's title strips were filled twice).
    dc->IntersectClipRect(FromQRect(part));
    auto paints = [&](const CBaseChartRegion* r) {
        return r->m_bVisible && !r->m_bPaintSuppressed && part.intersects(ToQRect(r->GetRegionRect()));
    };
    const COLORREF background = ChartColor(kColorBackground);
    QRegion fill(part & ToQRect(m_rcClient));
    auto leaveOut = [&](const CBaseChartRegion* r) {
        if (paints(r) && r->DrawsWholeRect())
            fill -= ToQRect(r->GetRegionRect());
    };
    if (m_pMaxRegion)
        leaveOut(m_pMaxRegion);
    else
        for (const CBaseChartRegion* region : *m_pRegions)
            leaveOut(region);
    for (const QRect& r : fill)
        dc->FillSolidRect(FromQRect(r), background);
    // The fill also makes the background colour the context's, as it did
    // when it always ran.
    dc->SetBkColor(background);
    if (m_pMaxRegion) {
        if (paints(m_pMaxRegion))
            m_pMaxRegion->Draw(dc);
    } else {
        for (CBaseChartRegion* region : *m_pRegions)
            if (paints(region))
                region->Draw(dc);
    }
    DrawToolBars(dc);
    if (m_wChildWindowKind == kChartWindowKind)
        DrawLayoutFrames(dc);
}

void CBaseLogicView::OnDraw(CDC* dc)
{
    if (!m_pRegions)
        return;
    if (dc->IsPrinting()) {
        // A printer gets the picture itself, without the marks of the moment.
        dc->FillSolidRect(m_rcClient, ChartColor(kColorBackground));
        for (CBaseChartRegion* region : *m_pRegions)
            if (region->m_bVisible && !region->m_bPaintSuppressed && (!m_pMaxRegion || region == m_pMaxRegion))
                region->Draw(dc);
        return;
    }
    const qreal dpr = dc->DevicePixelRatio();
    const QSize size(std::max(m_rcClient.right, 1), std::max(m_rcClient.bottom, 1));
    if (m_scene.isNull() || m_scene.deviceIndependentSize().toSize() != size || m_scene.devicePixelRatio() != dpr) {
        // Made in the format of the paint that needs it first; a picture
        // taken of the window in between (a grab) does not make it anew.
        m_scene = QImage(size * dpr, SceneFormat(dc->TargetFormat()));
        m_scene.setDevicePixelRatio(dpr);
        m_sceneDirty = QRegion(QRect(QPoint(0, 0), size));
    }
    if (!m_sceneDirty.isEmpty()) {
        PaintScene(m_sceneDirty);
        m_sceneDirty = QRegion();
    }
    auto drawMarks = [&](CDC* target) {
        for (CBaseChartRegion* region : *m_pRegions)
            if (region->m_bVisible && (!m_pMaxRegion || region == m_pMaxRegion))
                region->DrawOverlay(target);
        DrawOverlays(target);
    };
    // A window paint that names its parts: a crosshair move asks for two
    // one-pixel strips and two labels (with the titles when their bar
    // changed), whose bounding box is the whole chart. Only those parts of the
    // picture are copied, each on its own, and the marks are drawn once over
    // them, all straight into the window system's back buffer: it is the
    // double buffer, so nothing flickers and no box of the chart's size is
    // copied twice through one of our own.
    if (m_pPaintArea && !m_pPaintArea->isEmpty()) {
        // What the marks paint over whole (the titles of another bar) is not copied first.
        QRegion copied = *m_pPaintArea;
        for (CBaseChartRegion* region : *m_pRegions)
            if (region->m_bVisible && (!m_pMaxRegion || region == m_pMaxRegion))
                for (const CRect& cover : region->OverlayCovers())
                    copied -= ToQRect(cover);
        dc->CopyImageParts(m_scene, copied);
        drawMarks(dc);
        return;
    }
    CDC scene(&m_scene);
    CMemoryDC mem(dc);
    const CRect& area = mem.SourceRect();
    mem.BitBlt(area.left, area.top, area.Width(), area.Height(), &scene, area.left, area.top, SRCCOPY);
    drawMarks(&mem);
}

void CBaseLogicView::ExecuteKeyboardItem(CBaseLogicView* view, uint16_t source, const SKeyboardItem& item)
{
    if (KeyboardItemExecutor execute = GetKeyboardItemExecutor())
        execute(source, item, view ? view->GetKeyboardChartView() : nullptr, view ? view->GetKeyboardListView() : nullptr);
}
