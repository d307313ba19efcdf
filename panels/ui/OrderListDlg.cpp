/*
 * Hosts the ranking region in a modeless dialog and connects it to the rest of the program. The
 * dialog owns the region and a child picture window: the picture window hands painting, mouse and
 * key events to the region, and the dialog gives the region callbacks for repainting and for the
 * caption. A tool window object holds the dialog and publishes itself in g_window, through which
 * commands and realtime batches find it. InstallOrderListDlg hooks up those sources and
 * RemoveOrderListDlg takes them away again.
 */
#include "panels/ui/OrderListDlg.h"

#include "acquisition/DriverDataDispatch.h"
#include "acquisition/RealtimeBatchListener.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "controls/gdi/MemoryDC.h"
#include "platform/gui/Dc.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/Messages.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "shell/document/MoraineDoc.h"
#include "shell/mainframe/FrameCommandHost.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The static local's initializer runs on the first call only, so making another dialog does not
// register the template again.
void RegisterOrderListDlgTemplate()
{
    static const bool done = [] {
        RegisterDialogTemplate({COrderListDlg::IDD, "综合排名", 480, 372,
                                {{DlgCtl::Custom, COrderListDlg::IDC_RANKING, ""}}});
        return true;
    }();
    (void)done;
}

class COrderListToolWindow;
COrderListToolWindow* g_window = nullptr;

// Destroying the window keeps the dialog object, so FindOrderListDlg can return a dialog that has
// no window. That is why the callers here also test IsWindow.
class COrderListToolWindow : public IToolWindow {
public:
    COrderListToolWindow() { g_window = this; }
    ~COrderListToolWindow() override
    {
        // Clears the pointer only while it still names this object; an instance made later has
        // already replaced it and must stay reachable.
        if (g_window == this)
            g_window = nullptr;
    }
    bool EnsureWindow() override
    {
        if (!m_dialog.IsWindow())
            m_dialog.Create(FALSE);
        return m_dialog.IsWindow() != FALSE;
    }
    void Restore() override
    {
        if (m_dialog.IsWindow())
            m_dialog.ShowRanking();
    }
    void DestroyWindow() override
    {
        if (m_dialog.IsWindow())
            m_dialog.DestroyDialog();
    }
    COrderListDlg& Dialog() { return m_dialog; }

private:
    COrderListDlg m_dialog;
};

// Each batch re-ranks the shown window while its dynamic refresh is on.
class CRankingBatches : public IRealtimeBatchListener {
public:
    void OnRealtimeBatch(const SRealtimeBatch&) override
    {
        COrderListDlg* dlg = FindOrderListDlg();
        // Shown turns false when the window is destroyed. DynamicRefresh reads the same flag the
        // region reaches through m_pDynamicRefresh, so a change made on either side takes effect
        // with the next batch.
        if (dlg && dlg->IsWindow() && dlg->Shown() && dlg->DynamicRefresh())
            dlg->RefreshRanking();
    }
};

CRankingBatches g_batches;
CDriverDataDispatch* g_orderListDispatch = nullptr;

// The quote list's "综合排名" items 23364..23370 are the quick lists 81..87.
constexpr unsigned kFirstListRanking = 23364, kLastListRanking = 23370, kListRankingBase = 23283;

// The block of a quick-list number; false outside the tables.
bool ShowQuickListBlock(int number)
{
    CMoraineDoc* doc = OrderListDocument();
    CSecBlock* block = nullptr;
    int kind = 0;
    if (!doc || !doc->GetListBlock(number, &block, &kind))
        return false;
    return ShowOrderListWithBlock(block);
}

} // namespace

// ---- picture window ----------------------------------------------------------

void COrderListPictureWnd::OnPaint()
{
    CPaintDC paint(this);
    // Declared after the paint DC and therefore destroyed before it, while the DC it was built on
    // still exists.
    CMemoryDC dc(&paint);
    dc.FillSolidRect(GetClientRect(), ChartColor(0));
    m_pDialog->Region().Draw(&dc);
}

void COrderListPictureWnd::OnSize(UINT, int, int) { m_pDialog->LayOutRegion(); }

void COrderListPictureWnd::OnLButtonDown(UINT flags, CPoint point)
{
    // Takes the focus first, so that the keys typed after a click arrive at this window.
    SetFocus();
    m_pDialog->Region().OnLButtonDown(flags, point.x, point.y);
}

void COrderListPictureWnd::OnLButtonDblClk(UINT flags, CPoint point)
{
    m_pDialog->Region().OnLButtonDblClk(flags, point.x, point.y);
}

void COrderListPictureWnd::OnMouseMove(UINT flags, CPoint point)
{
    m_pDialog->Region().OnMouseMove(flags, point.x, point.y);
}

BOOL COrderListPictureWnd::OnMouseWheel(UINT flags, short delta, CPoint screenPoint)
{
    // The wheel point comes in screen coordinates, while the region works in those of the picture
    // window.
    CPoint p = screenPoint;
    ScreenToClient(&p);
    m_pDialog->Region().OnMouseWheel(flags, delta, p.x, p.y);
    return TRUE;
}

void COrderListPictureWnd::OnContextMenu(CWnd*, CPoint screenPoint)
{
    CPoint p = screenPoint;
    ScreenToClient(&p);
    m_pDialog->Region().OnContextMenu(0, p.x, p.y);
}

// Esc is tested first and so never reaches the region; a key the region does not handle goes to
// Default as well.
void COrderListPictureWnd::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    // Esc closes the window (the dialog's own handling).
    if (vk == VK_ESCAPE || !m_pDialog->Region().HandleKey(vk, flags))
        Default();
}

void COrderListPictureWnd::OnChar(UINT ch, UINT repeat, UINT flags)
{
    m_pDialog->Region().OnChar(ch, repeat, flags);
}

// Asks for arrows and characters, which dialog keyboard handling would otherwise use for moving
// between controls.
UINT COrderListPictureWnd::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

// ---- dialog ------------------------------------------------------------------

COrderListDlg::COrderListDlg(CWnd* parent) : CQVModelessDlg((RegisterOrderListDlgTemplate(), IDD), parent), m_picture(this)
{
    m_region.SetMode(COrderListChartRegion::kDialogMode);
    // The region gets the address of the dialog's flag, not a copy, so both see one setting.
    m_region.m_pDynamicRefresh = &m_bDynamicRefresh;
    m_region.m_onCaption = [this](const std::string& caption) {
        if (IsWindow())
            SetWindowText(caption);
    };
    // The region can exist without a picture window, before creation and after destruction, so a
    // repaint request is dropped then.
    m_region.m_onRepaint = [this] {
        if (m_picture.IsWindow())
            m_picture.Invalidate(FALSE);
    };
}

COrderListDlg::~COrderListDlg()
{
    // m_region is declared before m_picture and so outlives it during destruction. Clearing the
    // callbacks keeps the region from reaching a picture window or dialog that is already gone.
    m_region.m_onCaption = nullptr;
    m_region.m_onRepaint = nullptr;
}

void COrderListDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVModelessDlg::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_RANKING);
    if (area && m_picture.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, kMinClientWidth, kMinClientHeight), this)) {
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        // The picture was created with the dialog as parent; it moves into the template's custom
        // area so that the area's layout stretches it with the window.
        m_picture.GetWidget()->setParent(area);
        m_picture.GetWidget()->setMinimumSize(kMinClientWidth, kMinClientHeight);
        m_picture.GetWidget()->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(m_picture.GetWidget());
        m_picture.GetWidget()->show();
    }
    // The lists reach the window's edges: no grey frame around them.
    if (QLayout* outer = GetWidget() ? GetWidget()->layout() : nullptr)
        outer->setContentsMargins(0, 0, 0, 0);
}

BOOL COrderListDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    // Only enlarges: a width of 600 becomes 718, while 900 stays.
    if (QWidget* w = GetWidget())
        w->resize(std::max(w->width(), kMinClientWidth), std::max(w->height(), kMinClientHeight));
    // The region gets its owner window, mode and rectangle before the block is set, so the lists
    // are laid out when they load.
    m_region.m_pOwnerWnd = &m_picture;
    m_region.OnCreate(nullptr, COrderListChartRegion::kDialogMode);
    LayOutRegion();
    CMoraineDoc* doc = OrderListDocument();
    // A block requested through SetInitialBlock wins over the document's current one.
    CSecBlock* block = m_bHasInitialBlock ? m_pInitialBlock : (doc ? doc->m_pCurrentBlock : nullptr);
    // Without a current block the window would open on nine empty lists: the
    // first quick list's block ("上海A股") instead.
    int kind = 0;
    if (!block && doc)
        doc->GetListBlock(kFirstQuickListRanking, &block, &kind);
    m_region.SetBlock(block);
    m_picture.SetFocus();
    return TRUE;
}

void COrderListDlg::LayOutRegion()
{
    // A resize can arrive before the picture window exists; OnInitDialog calls this again once it
    // does.
    if (!m_picture.IsWindow())
        return;
    // The rectangle must be set before RecalcLayout, which would otherwise place the lists in the
    // old one.
    m_region.SetDialogRect(m_picture.GetClientRect());
    m_region.RecalcLayout();
    m_picture.Invalidate(FALSE);
}

void COrderListDlg::SetInitialBlock(CSecBlock* block)
{
    m_pInitialBlock = block;
    // A null block counts as no request, so OnInitDialog falls back to the document's block.
    m_bHasInitialBlock = block != nullptr;
}

void COrderListDlg::RefreshRanking() { m_region.Refresh(); }

bool COrderListDlg::ShowRanking()
{
    // Creation runs only when there is no window; an existing one keeps its lists and is just
    // restored and brought up.
    if (!IsWindow() && !Create(FALSE))
        return false;
    ShowWindow(SW_RESTORE);
    ShowWindow(SW_SHOW);
    m_bShown = true;
    return true;
}

void COrderListDlg::OnDestroy()
{
    // Forgets the requested block, so a window made later starts from the document's block unless
    // a new request comes first.
    m_bShown = false;
    m_bHasInitialBlock = false;
    m_pInitialBlock = nullptr;
    CQVModelessDlg::OnDestroy();
}

COrderListDlg* FindOrderListDlg() { return g_window ? &g_window->Dialog() : nullptr; }

std::unique_ptr<IToolWindow> MakeOrderListToolWindow() { return std::make_unique<COrderListToolWindow>(); }

bool ShowOrderListWithBlock(CSecBlock* block)
{
    CToolWindowSingletons* tools = GetFrameToolWindows();
    if (!tools)
        return false;
    // Get is called before FindOrderListDlg because g_window is set only by the tool window's
    // constructor.
    IToolWindow* window = tools->Get(ToolWindowKind::OrderList);
    COrderListDlg* dlg = FindOrderListDlg();
    if (!window || !dlg)
        return false;
    // With the window already made the block waits for the next one.
    if (block && !dlg->IsWindow())
        dlg->SetInitialBlock(block);
    return tools->Show(ToolWindowKind::OrderList);
}

void InstallOrderListDlg(CDriverDataDispatch* dispatch)
{
    // Remembered so that RemoveOrderListDlg detaches the listener from the same dispatch. With a
    // null dispatch the commands still get registered, but no batch refreshes the window.
    g_orderListDispatch = dispatch;
    if (g_orderListDispatch)
        g_orderListDispatch->AddRealtimeListener(ERealtimeStage::ranking, &g_batches);
    for (unsigned id = kFirstListRanking; id <= kLastListRanking; ++id)
        RegisterSubsystemCommand(id, [](unsigned which, CSecurities*) {
            // Command 23366 gives list 83. The result is ignored, so the command returns true even
            // when that list has no block.
            ShowQuickListBlock(int(which - kListRankingBase));
            return true;
        });
    SetQuickListRankingHandler(&ShowQuickListBlock);
}

void RemoveOrderListDlg()
{
    // Undoes InstallOrderListDlg over the same range of ids; the two loops must stay in step.
    SetQuickListRankingHandler(nullptr);
    for (unsigned id = kFirstListRanking; id <= kLastListRanking; ++id)
        RegisterSubsystemCommand(id, nullptr);
    if (g_orderListDispatch)
        g_orderListDispatch->RemoveRealtimeListener(&g_batches);
    g_orderListDispatch = nullptr;
}
