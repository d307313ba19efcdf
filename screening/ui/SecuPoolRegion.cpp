/*
 * Turns mouse and menu input into a diagram of pool objects and paints it. A creation command only
 * stores the kind; the next press creates the object by click or starts a drag that the release
 * completes, and the release clears the kind. Objects live in m_group, while m_pSelected is a bare
 * pointer to the one commands act on, so it must be cleared before that object is deleted. Changes
 * to an object invalidate both the kept picture and the overlay. A menu choice returns through the
 * view's WM_COMMAND to OnPoolCommand.
 */
#include "screening/ui/SecuPoolRegion.h"

#include "chartcore/ui/ChartPaintTables.h"
#include "controls/popups/QVTipWnd.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/Dc.h"
#include "platform/gui/FontFaceMap.h"
#include "platform/gui/Menu.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/Wnd.h"
#include "screening/ui/SecuPoolPainter.h"
#include "screening/ui/SecuPoolView.h"

#include <QColorDialog>
#include <QFontDialog>

#include <algorithm>

QV_IMPLEMENT_DYNCREATE(CSecuPoolRegion, CBaseChartRegion)

namespace {

// A creation id is the base plus the kind's number, so OnPoolCommand gets the kind by subtraction:
// 23115 - 23114 = 1.
constexpr UINT kCmdFirstCreate = kPoolCreateCommandBase + 1; // 23115
constexpr UINT kCmdLastCreate = kPoolCreateCommandBase + kPoolKindCount; // 23125
constexpr UINT kCmdDelete = 23129;
constexpr UINT kCmdColour = 23144;
constexpr UINT kCmdSolid = 23149;
constexpr UINT kCmdFont = 23150;
// IsObjectCommand and UpdatePoolCommand test these as one range, so the three ids must stay
// consecutive, with left first and centre last.
constexpr UINT kCmdAlignLeft = 23151, kCmdAlignRight = 23152, kCmdAlignCentre = 23153;
constexpr UINT kCmdProperties = 23155;

// The pool file, its password and undo, the execution order, the general
// settings, running, pausing, stopping and leaving a run, and the
// arrangement commands: the system keeps no pool files and runs no pool.
constexpr UINT kUnprovided[] = {23142, 23126, 23127, 23128, 23141, 23140, 23145, 23146, 23148, 23143, 23147};
constexpr UINT kFirstArrange = 23130, kLastArrange = 23139;

constexpr int kRegionCursorNone = 16;

bool IsUnprovided(UINT id)
{
    return std::find(std::begin(kUnprovided), std::end(kUnprovided), id) != std::end(kUnprovided) ||
           (id >= kFirstArrange && id <= kLastArrange);
}

bool IsObjectCommand(UINT id)
{
    return id == kCmdDelete || id == kCmdColour || id == kCmdSolid || id == kCmdFont || id == kCmdProperties ||
           (id >= kCmdAlignLeft && id <= kCmdAlignCentre);
}

// Registers the menu once for the whole program: the static's initialiser runs on the first call,
// and later regions find it done. The first number of a row is its depth, and the order of the
// three depth 0 pop-ups must match kMenuDesign, kMenuRun and kMenuObject, which OnRButtonUp passes
// to GetSubMenu.
void RegisterPoolMenu()
{
    static const bool done = [] {
        RegisterMenuResource(CSecuPoolRegion::kMenuId, {
            {0, MF_POPUP, 0, "_POOL_DESIGN"},
            {1, MF_STRING, 23142, "新建文件(&N)"},
            {1, MF_STRING, 23126, "打开文件(&O)"},
            {1, MF_STRING, 23127, "保存文件(&S)"},
            {1, MF_STRING, 23128, "设置编辑密码(&P)"},
            {1, MF_SEPARATOR, 0, ""},
            {1, MF_POPUP, 0, "新建控件"},
            {2, MF_STRING, 23121, "备选证券(&B)"},
            {2, MF_STRING, 23124, "股票池状态(&S)"},
            {2, MF_STRING, 23122, "转移条件(&C)"},
            {2, MF_STRING, 23125, "垃圾箱(&G)"},
            {2, MF_STRING, 23123, "流程箭头(&F)"},
            {2, MF_SEPARATOR, 0, ""},
            {2, MF_STRING, 23119, "文字"},
            {2, MF_STRING, 23115, "矩形(&R)"},
            {2, MF_STRING, 23118, "圆角矩形(&E)"},
            {2, MF_STRING, 23117, "圆型(&I)"},
            {2, MF_STRING, 23116, "三角型"},
            {2, MF_STRING, 23120, "直线"},
            {1, MF_STRING, 23129, "删除控件(&D)"},
            {1, MF_STRING, 23141, "撤销操作(&Z)"},
            {1, MF_POPUP, 0, "控件排列"},
            {2, MF_STRING, 23130, "左对齐"},
            {2, MF_STRING, 23131, "右对齐"},
            {2, MF_STRING, 23132, "中对齐"},
            {2, MF_SEPARATOR, 0, ""},
            {2, MF_STRING, 23133, "上对齐"},
            {2, MF_STRING, 23134, "下对齐"},
            {2, MF_STRING, 23135, "中对齐"},
            {2, MF_SEPARATOR, 0, ""},
            {2, MF_STRING, 23136, "水平等间距"},
            {2, MF_STRING, 23137, "垂直等间距"},
            {2, MF_SEPARATOR, 0, ""},
            {2, MF_STRING, 23138, "等宽"},
            {2, MF_STRING, 23139, "等高"},
            {1, MF_STRING, 23140, "设置执行顺序(&A)"},
            {1, MF_SEPARATOR, 0, ""},
            {1, MF_STRING, 23145, "综合设置(&E)"},
            {1, MF_STRING, 23146, "运行股票池(&R)"},
            {1, MF_STRING, 23147, "退出(&X)"},
            {0, MF_POPUP, 0, "_POOL_RUN"},
            {1, MF_STRING, 23148, "暂停"},
            {1, MF_STRING, 23143, "停止"},
            {0, MF_POPUP, 0, "_POOL_OBJECT"},
            {1, MF_STRING, 23144, "颜色设置"},
            {1, MF_STRING, 23149, "实心"},
            {1, MF_STRING, 23150, "字体设置"},
            {1, MF_POPUP, 0, "文字对齐"},
            {2, MF_STRING, 23151, "左对齐"},
            {2, MF_STRING, 23152, "右对齐"},
            {2, MF_STRING, 23153, "中对齐"},
            {1, MF_STRING, 23155, "属性"},
        });
        return true;
    }();
    (void)done;
}

} // namespace

// One editor shared by all regions, returned by reference so that InstallSecuPool can set it and
// RemoveSecuPool can empty it. It starts empty, and EditPoolObject then returns false.
CSecuPoolRegion::PropertyEditor& CSecuPoolRegion::Editor()
{
    static PropertyEditor editor;
    return editor;
}

CSecuPoolRegion::CSecuPoolRegion()
{
    m_wRegionKind = kKind;
    m_group.m_pOwner = this;
    RegisterPoolMenu();
}

// The logic view holds a bare pointer back to its region, so it is cleared here, but only when it
// still names this region and not another.
CSecuPoolRegion::~CSecuPoolRegion()
{
    if (CSecuPoolLogicView* logic = LiveLogicView(); logic && logic->GetRegion() == this)
        logic->SetRegion(nullptr);
}

CSecuPoolLogicView* CSecuPoolRegion::LiveLogicView() const
{
    // The owner is the logic view; once its view has gone the region is detached.
    return m_pOwner ? m_pLogicView : nullptr;
}

int CSecuPoolRegion::OnCreate(IRegionOwner* owner, uint16_t mode)
{
    if (mode == kModeMdiChild || mode == kModeDocking)
        if (auto* logic = dynamic_cast<CSecuPoolLogicView*>(owner)) {
            m_pLogicView = logic;
            logic->SetRegion(this);
        }
    return 0;
}

CWnd* CSecuPoolRegion::ViewWnd() const
{
    return m_pOwner ? m_pOwner->GetOwnerWnd() : nullptr;
}

void CSecuPoolRegion::Draw(CDC* dc)
{
    dc->FillSolidRect(m_rcRegion, ChartColor(kColorBackground));
    DrawRoundRectFrame(dc, CRect(m_rcDesign.left, m_rcDesign.top, m_rcDesign.right, m_rcDesign.bottom), FALSE,
                       ChartColor(0), ChartColor(1), 10);
    for (int i = 0; i < m_group.GetCount(); ++i)
        if (CSecuPoolObj* object = m_group.ObjectAt(i))
            PaintSecuPoolObj(dc, *object, ChartColor(kColorBackground));
}

void CSecuPoolRegion::DrawOverlay(CDC* dc)
{
    if (m_pSelected)
        DrawSecuPoolMarks(dc, *m_pSelected);
    if (m_bDragging)
        DrawSecuPoolDragOutline(dc, DragRect(), m_wCreateKind == POOL_LINE || m_wCreateKind == POOL_FLOW);
}

// The area to repaint for an object. Lines and flow arrows may run leftwards or upwards, so the
// corners are sorted before the area is widened by 5 on every side: a line from (200, 50) to (120,
// 90) gives (115, 45, 205, 95).
CRect CSecuPoolRegion::ObjectArea(const CSecuPoolObj& object) const
{
    const SPoolRect& r = object.m_rect;
    CRect area(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom));
    area.InflateRect(5, 5);
    return area;
}

// Clears the flag but keeps m_pSelected, which is why OnLButtonDown tests both: pressing the same
// object after a press on empty ground marks it again.
void CSecuPoolRegion::Unmark()
{
    if (m_pSelected && m_pSelected->m_bSelected) {
        m_pSelected->m_bSelected = 0;
        const CRect area = ObjectArea(*m_pSelected);
        InvalidateOverlay(&area);
    }
}

// Does not clear the flag of the object selected before, so callers run Unmark first, while
// m_pSelected still points to it.
void CSecuPoolRegion::Mark(CSecuPoolObj* object)
{
    m_pSelected = object;
    if (!object)
        return;
    object->m_bSelected = 1;
    const CRect area = ObjectArea(*object);
    InvalidateOverlay(&area);
}

// The right and bottom edges are exclusive, hence the - 1: in a region from 0 to 400, x = 450
// becomes 399. The inner max keeps the upper bound from falling below the lower one in an empty
// region, where std::clamp would be undefined.
SPoolPoint CSecuPoolRegion::ClampToRegion(int x, int y) const
{
    return {std::clamp(x, m_rcRegion.left, std::max(m_rcRegion.left, m_rcRegion.right - 1)),
            std::clamp(y, m_rcRegion.top, std::max(m_rcRegion.top, m_rcRegion.bottom - 1))};
}

SPoolRect CSecuPoolRegion::DragRect() const
{
    return {m_ptDragStart.x, m_ptDragStart.y, m_ptDragNow.x, m_ptDragNow.y};
}

// With no kind chosen a press selects: an object already marked is left alone, and empty ground
// removes the marks only, leaving the last object as the commands' target.
void CSecuPoolRegion::OnLButtonDown(UINT, int x, int y)
{
    m_bCreatedOnPress = false;
    if (m_wCreateKind == POOL_NONE) {
        CSecuPoolObj* hit = m_group.ObjectAt(x, y);
        if (hit && hit == m_pSelected && hit->m_bSelected)
            return;
        Unmark();
        if (hit)
            Mark(hit);
        return;
    }
    if (IsPoolClickKind(m_wCreateKind)) {
        CreateByClick(x, y);
        return;
    }
    // A drag: kept inside the region from press to release.
    m_ptDragStart = m_ptDragNow = ClampToRegion(x, y);
    m_bDragging = true;
}

void CSecuPoolRegion::CreateByClick(int x, int y)
{
    Unmark();
    m_bDragging = false;
    CSecuPoolObj* object = m_group.CreateObject(m_wCreateKind, this);
    if (!object)
        return;
    SPoolRect& r = object->m_rect;
    r.left = x - object->m_nHalfWidth;
    // An object reaching past the left or top of the design area is moved to one pixel inside it.
    // With the edge at 100, a press at 110 and a half width of 30, left goes from 80 to 101.
    if (r.left < m_rcDesign.left)
        r.left = m_rcDesign.left + 1;
    r.top = y - object->m_nHalfHeight;
    if (r.top < m_rcDesign.top)
        r.top = m_rcDesign.top + 1;
    // Taken from the corrected left and top, so a moved object keeps its full size.
    r.right = r.left + 2 * object->m_nHalfWidth;
    r.bottom = r.top + 2 * object->m_nHalfHeight;
    object->LayoutHandles();
    Mark(object);
    m_bCreatedOnPress = true;
    InvalidatePoolObject(*object);
    if (object->m_wKind == POOL_COND)
        object->EditProperties();
}

void CSecuPoolRegion::CreateByDrag(int x, int y)
{
    m_ptDragNow = ClampToRegion(x, y);
    const uint16_t kind = m_wCreateKind;
    Unmark();
    CSecuPoolObj* object = m_group.CreateObject(kind, this);
    if (!object)
        return;
    SPoolRect r = DragRect();
    // More than 2 pixels on either axis counts as a drag: from (50, 50) to (52, 51) is still a
    // click, to (53, 50) is not.
    const bool moved = std::abs(r.right - r.left) > 2 || std::abs(r.bottom - r.top) > 2;
    if (kind == POOL_TEXT || !moved) {
        // A text, or a press let go where it was: the kind's default size from the press point.
        r.right = r.left + 2 * object->m_nHalfWidth;
        r.bottom = r.top + 2 * object->m_nHalfHeight;
    }
    // A line or flow arrow keeps its direction from press to release; the other kinds get sorted
    // corners.
    if (kind != POOL_LINE && kind != POOL_FLOW)
        r = {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right), std::max(r.top, r.bottom)};
    object->m_rect = r;
    object->LayoutHandles();
    Mark(object);
    InvalidatePoolObject(*object);
    if (kind == POOL_TEXT && !object->EditProperties() && object->m_strText.empty()) {
        // A text without a caption is no text at all.
        m_pSelected = nullptr;
        // The area is read from the object, so this must come before Delete.
        InvalidatePoolObject(*object);
        m_group.Delete(object);
    }
}

// CreateByDrag reads the kind and the drag points, so the drag state is reset after it. Clearing
// the kind makes each creation command good for one press.
void CSecuPoolRegion::OnLButtonUp(UINT, int x, int y)
{
    if (m_bDragging) {
        CreateByDrag(x, y);
        m_bDragging = false;
        Invalidate();
    }
    m_wCreateKind = POOL_NONE;
}

// A drag changes the overlay only, so the kept picture need not be painted again for each move.
void CSecuPoolRegion::OnMouseMove(UINT, int x, int y)
{
    if (m_bDragging) {
        m_ptDragNow = ClampToRegion(x, y);
        InvalidateOverlay();
        return;
    }
    if (CSecuPoolObj* object = m_group.ObjectAt(x, y)) {
        object->OnHover(x, y);
        return;
    }
    SetPoolCursor(kRegionCursorNone);
}

void CSecuPoolRegion::OnLButtonDblClk(UINT, int x, int y)
{
    if (CSecuPoolObj* object = m_group.ObjectAt(x, y))
        object->EditProperties();
}

void CSecuPoolRegion::OnRButtonUp(UINT, int x, int y)
{
    CMenu menu;
    if (!menu.LoadMenu(kMenuId))
        return;
    int which = kMenuDesign;
    if (m_bRunning) {
        which = kMenuRun;
    } else if (CSecuPoolObj* object = m_group.ObjectAt(x, y)) {
        which = kMenuObject;
        // The object commands act on m_pSelected, so the object under the pointer must become the
        // target before the choice is sent on.
        m_pSelected = object;
    }
    CMenu* popup = menu.GetSubMenu(which);
    if (!popup)
        return;
    m_nLastMenu = which;
    CWnd* view = ViewWnd();
    CPoint screen(x, y);
    if (view)
        view->ClientToScreen(&screen);
    // TPM_RETURNCMD hands back the chosen id, 0 when the menu is dismissed, and sends no message,
    // so the command is sent on below; without a view it goes straight to OnPoolCommand.
    const UINT chosen = popup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, screen.x, screen.y, view);
    if (chosen && view)
        view->SendMessage(WM_COMMAND, chosen, 0);
    else if (chosen)
        OnPoolCommand(chosen);
}

bool CSecuPoolRegion::UpdatePoolCommand(CCmdUI* cmdUI)
{
    const UINT id = cmdUI->m_nID;
    if (IsUnprovided(id)) {
        cmdUI->Enable(FALSE);
        return true;
    }
    if (id >= kCmdFirstCreate && id <= kCmdLastCreate) {
        cmdUI->Enable(TRUE);
        return true;
    }
    if (IsObjectCommand(id)) {
        cmdUI->Enable(m_pSelected != nullptr);
        if (id == kCmdSolid)
            cmdUI->SetCheck(m_pSelected && !m_pSelected->m_bHollow ? 1 : 0);
        if (id >= kCmdAlignLeft && id <= kCmdAlignCentre) {
            // The stored values do not follow the id order: left 23151 is 0, right 23152 is 2,
            // centre 23153 is 1.
            const uint16_t align = id == kCmdAlignLeft ? 0 : id == kCmdAlignRight ? 2 : 1;
            cmdUI->SetCheck(m_pSelected && m_pSelected->m_wTextAlign == align ? 1 : 0);
        }
        return true;
    }
    return false;
}

// Known ids return true even when nothing is done, as with no object selected, so that
// CSecuPoolView does not pass them to its base.
bool CSecuPoolRegion::OnPoolCommand(UINT id)
{
    if (id >= kCmdFirstCreate && id <= kCmdLastCreate) {
        m_wCreateKind = uint16_t(id - kPoolCreateCommandBase);
        return true;
    }
    if (IsUnprovided(id))
        return true; // greyed in every menu
    if (!IsObjectCommand(id))
        return false;
    CSecuPoolObj* object = m_pSelected;
    if (!object)
        return true;
    CWnd* view = ViewWnd();
    switch (id) {
    case kCmdSolid:
        object->m_bHollow = object->m_bHollow ? 0 : 1;
        InvalidatePoolObject(*object);
        break;
    case kCmdColour: {
        const QColor chosen = QColorDialog::getColor(ToQColor(object->m_crColor), view ? view->GetWidget() : nullptr,
                                                     QStringLiteral("颜色设置"), QColorDialog::DontUseNativeDialog);
        if (chosen.isValid()) {
            object->m_crColor = object->m_crLine = FromQColor(chosen);
            InvalidatePoolObject(*object);
        }
        break;
    }
    case kCmdFont: {
        LOGFONT was = object->m_font;
        // An object without its own font opens the dialog at 宋体 with a height of 12; a negative
        // lfHeight means character height, not cell height.
        if (!object->m_bHasFont) {
            was.lfHeight = -12;
            was.lfFaceName = "宋体";
        }
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, MakeQFont(was), view ? view->GetWidget() : nullptr,
                                                  QStringLiteral("字体设置"), QFontDialog::DontUseNativeDialog);
        if (ok) {
            const LOGFONT font = LogFontOf(chosen, was);
            object->SetFont(&font);
            Invalidate();
        }
        break;
    }
    case kCmdAlignLeft:
    case kCmdAlignRight:
    case kCmdAlignCentre:
        object->m_wTextAlign = id == kCmdAlignLeft ? 0 : id == kCmdAlignRight ? 2 : 1;
        InvalidatePoolObject(*object);
        break;
    // Order matters: the rectangle is read for the repaint, then m_pSelected is cleared, and only
    // then is the object deleted, so the selection never points to a deleted object.
    case kCmdDelete:
        InvalidatePoolObject(*object);
        m_pSelected = nullptr;
        m_group.Delete(object);
        break;
    case kCmdProperties: object->EditProperties(); break;
    default: break;
    }
    return true;
}

bool CSecuPoolRegion::EditPoolObject(CSecuPoolObj& object)
{
    CWnd* view = ViewWnd();
    if (!view || !Editor())
        return false;
    const bool changed = Editor()(object, view);
    // A text grows with its caption when painted: the whole picture again.
    if (object.m_wKind == POOL_TEXT)
        Invalidate();
    InvalidatePoolObject(object);
    return changed;
}

void CSecuPoolRegion::InvalidatePoolObject(const CSecuPoolObj& object)
{
    const CRect area = ObjectArea(object);
    if (m_pOwner)
        m_pOwner->InvalidateRegionRect(area);
    InvalidateOverlay(&area);
}

void CSecuPoolRegion::SetPoolCursor(uint16_t cursor)
{
    m_nCursorKind = cursor;
    SetCursorOfKind();
}

void CSecuPoolRegion::ShowPoolTip(int x, int y, const std::string& title, const std::string& text)
{
    m_strTipTitle = title;
    m_strTipText = text;
    if (CQVTipWnd* tip = LiveLogicView() ? LiveLogicView()->TipWnd() : nullptr) {
        tip->m_bEnabled = TRUE;
        tip->RequestTip(x, y, title, text);
    }
}
