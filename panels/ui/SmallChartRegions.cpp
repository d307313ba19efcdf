/*
 * Puts single cells of the multi-chart window into sheet regions. A refresh flows one way: a
 * region settles its security and cycle, SetCellSecurity hands the security to the cell, and
 * LoadCell loads the bars and may ask for quote data. The index and swapped charts take the
 * window's security, while the attached chart picks its own from its mode, link group and lock,
 * and saves changes made through its menus and buttons. The charts share one main-pane indicator,
 * so a list of live charts lets RefreshAll reload them together when it changes.
 */
#include "panels/ui/SmallChartRegions.h"

#include "chartcore/RegionOwner.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "chartwindows/MultiChartRules.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/MultiChartSingleWnd.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "foundation/util/ui/RectHit.h"
#include "panels/ui/PanelTextFormats.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Wnd.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/ui/SecuritiesPickers.h"
#include "securities/ui/SmallPickers.h"
#include "shell/layout/PanelRecords.h"

#include <algorithm>
#include <vector>

namespace {

constexpr COLORREF kMainSecurityColour = RGB(0, 224, 224);

// Every small chart alive, for the shared indicator's changes.
std::vector<CSingleMultiWnd*>& LiveSmallCharts()
{
    // Holds bare pointers: the constructor adds a chart and the destructor takes it out. Being
    // local, the list is built at the first call, before any chart can be added.
    static std::vector<CSingleMultiWnd*> live;
    return live;
}

// Gives null for a null security and for one without a market, so callers test just the result.
CSecurities* IndexOf(CSecurities* security)
{
    CSecMarket* market = security ? security->GetMarket() : nullptr;
    return market ? market->GetIndexSecurity() : nullptr;
}

// The axis pen, the label font and transparent text for one paint, all
// given back after it.
class CCaptionTools {
public:
    // SaveDC comes first and RestoreDC last, so the text colour, which the painting code changes
    // freely and nobody keeps by hand, comes back too.
    explicit CCaptionTools(CDC* dc) : m_dc(dc)
    {
        dc->SaveDC();
        m_pen = dc->SelectObject(ChartPen(2));
        m_font = dc->SelectObject(ChartFont(2));
        m_mode = dc->SetBkMode(TRANSPARENT);
    }
    ~CCaptionTools()
    {
        m_dc->SetBkMode(m_mode);
        m_dc->SelectObject(m_font);
        m_dc->SelectObject(m_pen);
        m_dc->RestoreDC(-1);
    }
    // A copy would restore the same device context twice.
    CCaptionTools(const CCaptionTools&) = delete;
    CCaptionTools& operator=(const CCaptionTools&) = delete;

private:
    CDC* m_dc;
    CPen* m_pen = nullptr;
    CFont* m_font = nullptr;
    int m_mode = 0;
};

} // namespace

// ---- the base

CSingleMultiWnd::CSingleMultiWnd(CSheetRegionContainer* container)
    : CSheetRegionBaseWnd(container), m_cell(std::make_unique<CMultiChartSingleWnd>())
{
    m_cell->m_showLeftAxis = FALSE;
    m_cell->m_showCaption = FALSE;
    // The first small chart gives the program its shared indicator.
    if (CFormulaTree* tree = ChartWindowServices().formulas)
        SharedMainPaneFormula::InitialiseIfUnset(tree->FindFormula("MA", 0));
    m_cell->SetMetrics(m_metrics);
    LiveSmallCharts().push_back(this);
}

CSingleMultiWnd::~CSingleMultiWnd()
{
    // Without this RefreshAll would call into a destroyed chart.
    std::erase(LiveSmallCharts(), this);
}

int CSingleMultiWnd::OnCreate(IRegionOwner* owner, uint16_t mode)
{
    // A small chart may live in a container without a main chart; with one
    // it follows the window's security.
    m_bFollowsMainChart = false;
    // When the base fails, the cell is left untouched.
    if (CSheetRegionBaseWnd::OnCreate(owner, mode) != 0)
        return -1;
    m_bFollowsMainChart = m_pMainChart != nullptr;
    const CRect empty;
    // The cell starts with an empty rectangle and gets its real one from RecalcLayout or LoadCell.
    m_cell->SetRect(&empty, m_pMainChart);
    m_cell->Reset();
    return 0;
}

void CSingleMultiWnd::RefreshAll()
{
    // Refresh is virtual, so each kind applies its own choice of security and cycle. It must not
    // create or destroy a small chart, since that would change the list during this loop.
    for (CSingleMultiWnd* chart : LiveSmallCharts()) {
        chart->m_cell->Reset();
        chart->Refresh();
        chart->Invalidate();
    }
}

void CSingleMultiWnd::SetCellSecurity(CSecurities* security)
{
    // A null security leaves the cell with what it already shows.
    if (!security)
        return;
    CSecurities* shown = security;
    if (m_wFollowKind == kFollowIndex) {
        // The index chart swaps the security for its market's index. If there is none, it keeps
        // the earlier chart and title.
        shown = IndexOf(security);
        if (!shown)
            return;
        m_strTitle = shown->GetName();
    }
    // Refreshes are frequent, so the cell is reset only for a different security. The reset comes
    // before the new security is set.
    if (m_cell->Security() != shown) {
        m_cell->Reset();
        m_cell->SetSecurity(shown);
    }
}

// Expects SetCellSecurity to have run and m_wCycle to be settled. Without a security or a main
// chart it does nothing. The rectangle and cycle go in before the layout, and the request comes
// last, if m_requests lets this pair of security and cycle through.
void CSingleMultiWnd::LoadCell()
{
    if (!m_cell->Security() || !m_pMainChart)
        return;
    m_cell->SetRect(&m_rcData, m_pMainChart);
    m_cell->LoadCycle(m_wCycle);
    m_cell->RecalcLayout();
    if (m_requests.ShouldRequest(m_cell->Security(), m_wCycle))
        m_cell->RequestQuoteData();
}

// Serves the index chart and the swapped chart; the attached chart replaces it entirely because it
// picks a security itself.
void CSingleMultiWnd::Refresh()
{
    CSecurities* security = GetSecurity();
    if (!security)
        return;
    SetCellSecurity(security);
    LoadCell();
}

void CSingleMultiWnd::RecalcLayout()
{
    CSheetRegionBaseWnd::RecalcLayout();
    m_cell->SetRect(&m_rcData, m_pMainChart);
    m_cell->RecalcLayout();
}

void CSingleMultiWnd::DrawCaptionTitle(CDC* dc, const std::string& title)
{
    dc->FillSolidRect(m_rcCaption, ChartColor(39));
    dc->SetTextColor(ChartColor(1));
    dc->DrawText(title, m_rcCaption, kPrefixedCentre);
}

void CSingleMultiWnd::Draw(CDC* dc)
{
    if (!dc)
        return;
    // Lives to the end of the function, so the device context is given back after the cell has
    // painted as well.
    const CCaptionTools tools(dc);
    DrawCaptionTitle(dc, m_strTitle);
    m_cell->Draw(dc, CurrentChartPaintContext());
}

void CSingleMultiWnd::OnMouseMove(UINT flags, int x, int y)
{
    if (InsideWithEdges(m_rcCaption, x, y)) {
        ShowTip(x, y, m_strTip);
        return;
    }
    CSheetRegionBaseWnd::OnMouseMove(flags, x, y);
}

// ---- the index chart and the swapped chart

CSubIndexChartRegion::CSubIndexChartRegion(CSheetRegionContainer* container) : CSingleMultiWnd(container)
{
    m_wSheetKind = kKind;
    m_wFollowKind = kFollowIndex;
    m_strTitle = "指数副图";
    m_strShortTitle = "指数";
    m_strIconLetter = "指";
    m_strTip = "对应指数分时图";
    // Cycle 1 is the intraday chart, the value the attached chart's "分" button sets too.
    m_wCycle = 1;
}

CSubRealChartRegion::CSubRealChartRegion(CSheetRegionContainer* container) : CSingleMultiWnd(container)
{
    m_wSheetKind = kKind;
    m_wFollowKind = kFollowSwapped;
    m_strTitle = "主图互换";
    m_strShortTitle = "分时";
    m_strIconLetter = "势";
    m_strTip = "当前证券日线/分时图";
}

void CSubRealChartRegion::Refresh()
{
    // The cycle is worked out anew at each refresh, before the base loads the cell, so the chart
    // changes view when the main chart does. Without a main chart it keeps the cycle it has.
    if (m_pMainChart)
        m_wCycle = SwappedCycle(m_pMainChart->IsRealMode());
    CSingleMultiWnd::Refresh();
}

// ---- the attached chart

CSingleChartRegion::CSingleChartRegion(CSheetRegionContainer* container) : CSingleMultiWnd(container)
{
    m_wSheetKind = kKind;
    m_wFollowKind = kFollowAttached;
    m_strTitle = "附加图形";
    m_strShortTitle = "附加";
    m_strIconLetter = "附";
    // The base constructor turned the left axis off; this kind turns it on again.
    m_cell->m_showLeftAxis = TRUE;
}

// Gathers the candidates (link group, window, market index, chosen, previous) and leaves the
// decision to PickAttachedSecurity. Security, cycle and bar display are all settled before
// LoadCell uses them.
void CSingleChartRegion::Refresh()
{
    auto* view = m_pMainChart ? dynamic_cast<CChartLogicView*>(m_pMainChart->GetOwner()) : nullptr;
    SAttachedSecurityInput in;
    in.mode = m_nSecurityMode;
    in.groupSecurity = view ? view->GroupSecurity(m_nSettingIndex) : nullptr;
    in.windowSecurity = GetSecurity();
    in.windowIndex = IndexOf(in.windowSecurity);
    // "锁定证券" off: a chosen security gives way to the window's next one.
    if (m_nSecurityMode == kSecurityChosen && !m_bLocked && in.windowSecurity &&
        m_pWindowSecurity && in.windowSecurity != m_pWindowSecurity)
        m_pChosen = in.windowSecurity;
    // Stored after the comparison above, so the next refresh can notice a change. At the first
    // refresh it is still null, so a chosen security restored by LoadProps is kept even when
    // unlocked.
    m_pWindowSecurity = in.windowSecurity;
    in.chosen = m_pChosen;
    in.previous = m_pSecurity;
    const SAttachedSecurity picked = PickAttachedSecurity(in);
    m_bFollowingGroup = picked.followingGroup;
    m_pSecurity = picked.security;
    // Draw tests the same pointer, so with no security picked the region paints nothing.
    if (!m_pSecurity)
        return;
    SetCellSecurity(m_pSecurity);
    // The result overwrites m_wCycle, so the caption, the menu's check mark and the saved record
    // show the cycle after the rule has been applied.
    if (m_pMainChart)
        m_wCycle = RuledCycle(m_nCycleRule, m_wCycle, true, m_pMainChart->IsRealMode(), m_pMainChart->GetRegionCycle());
    // "只显示附加指标": the attached indicator's lines without the cell's bars.
    m_cell->m_showBars = m_bIndicatorOnly && m_bIndicatorAttached && !m_cell->m_bIntraday ? FALSE : TRUE;
    LoadCell();
}

void CSingleChartRegion::RecalcLayout()
{
    CSingleMultiWnd::RecalcLayout();
    // The boxes are cut from the caption rectangle, so they are computed again after each layout.
    // Painting, tips and clicks all use this one set.
    m_boxes = SingleChartBoxes(m_rcCaption);
}

void CSingleChartRegion::Draw(CDC* dc)
{
    // Without a security nothing is drawn.
    if (!dc || !m_pSecurity)
        return;
    const CCaptionTools tools(dc);
    dc->FillSolidRect(m_rcCaption, ChartColor(39));
    dc->SetTextColor(ChartColor(1));
    dc->DrawText(m_pSecurity->GetName() + " " + SmallChartCycleName(m_wCycle), m_boxes.title, kPrefixedCentre);
    if (m_pMainChart) {
        // The box must stay a reference: the loop recognises "主" by comparing its address with
        // m_boxes.main, and a copy would never match. "主" also has to stay last, because the
        // highlight colour is not set back inside the loop.
        const struct {
            const CRect& box;
            std::string text;
        } buttons[] = {{m_boxes.group, LinkGroupMark(m_nSettingIndex)},
                       {m_boxes.secu, "券"},
                       {m_boxes.cycle, "周"},
                       {m_boxes.day, "日"},
                       {m_boxes.real, "分"},
                       {m_boxes.main, "主"}};
        for (const auto& b : buttons) {
            dc->MoveTo(b.box.left, b.box.top);
            dc->LineTo(b.box.left, b.box.bottom);
            // "主" stands out while the chart shows the main chart's security.
            if (&b.box == &m_boxes.main && m_pSecurity == GetSecurity())
                dc->SetTextColor(kMainSecurityColour);
            dc->DrawText(b.text, b.box, kPrefixedCentre);
        }
    }
    m_cell->Draw(dc, CurrentChartPaintContext());
}

void CSingleChartRegion::OnMouseMove(UINT flags, int x, int y)
{
    const struct {
        const CRect& box;
        const char* tip;
    } tips[] = {{m_boxes.title, "附加图形显示指定证券的实时/历史行情走势"},
                {m_boxes.real, "实时"},
                {m_boxes.day, "日线"},
                {m_boxes.cycle, "周期"},
                {m_boxes.secu, "证券"},
                {m_boxes.group, "分组"},
                {m_boxes.main, "设为主图"}};
    // An empty box is passed over, so it cannot answer for a button that has no room on the
    // caption.
    for (const auto& t : tips)
        if (!t.box.IsRectEmpty() && InsideWithEdges(t.box, x, y)) {
            ShowTip(x, y, t.tip);
            return;
        }
    // Goes past CSingleMultiWnd to its base on purpose of order: the direct parent would show
    // m_strTip over the caption, and this class sets none.
    CSheetRegionBaseWnd::OnMouseMove(flags, x, y);
}

void CSingleChartRegion::ShowMenuAt(CMenu& menu, int x, int y)
{
    CWnd* owner = GetOwner() ? GetOwner()->GetOwnerWnd() : nullptr;
    CPoint screen(x, y);
    if (owner && owner->IsWindow())
        owner->ClientToScreen(&screen);
    // TPM_RETURNCMD makes the call return the chosen id instead of posting a command, and 0 when
    // the menu is dismissed. The position must be in screen coordinates, hence the conversion
    // above.
    const UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, screen.x, screen.y, owner);
    if (chosen)
        OnCommand(chosen);
}

void CSingleChartRegion::BuildCycleMenu(CMenu& menu) const
{
    static const struct {
        unsigned id;
        const char* text;
    } cycles[] = {{23171, "分时图(&R)"},   {23172, "分笔成交(&0)"}, {23173, "1分钟图(&1)"}, {23174, "5分钟图(&5)"},
                  {23175, "15分钟图(&Q)"}, {23176, "30分钟图(&3)"}, {23177, "60分钟图(&6)"}, {23178, "日线图(&D)"},
                  {23179, "周线图(&W)"},   {23180, "月线图(&M)"},   {23181, "季线图(&Q)"},  {23182, "半年线图(&H)"},
                  {23183, "年线图(&Y)"},   {23184, "多日图(&U)"}};
    menu.CreatePopupMenu();
    // The check mark is found by command id, so the current cycle is first turned into its
    // command.
    const unsigned current = CommandOfCycle(m_wCycle);
    for (const auto& c : cycles)
        menu.AppendMenu(MF_STRING | (c.id == current ? MF_CHECKED : 0), c.id, c.text);
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | (m_nCycleRule == kCycleRuleSame ? MF_CHECKED : 0), kCmdSameCycle, "与主图周期一致");
    menu.AppendMenu(MF_STRING | (m_nCycleRule == kCycleRuleOpposite ? MF_CHECKED : 0), kCmdOppositeCycle,
                    "与主图周期相反");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | (m_bIndicatorAttached ? MF_CHECKED : 0), kCmdAttachIndicator, "附加指标");
    // These two entries act on an attached indicator and appear only while this chart has one.
    if (m_bIndicatorAttached) {
        menu.AppendMenu(MF_STRING | (m_bIndicatorOnly ? MF_CHECKED : 0), kCmdIndicatorOnly, "只显示附加指标");
        menu.AppendMenu(MF_STRING, kCmdRemoveIndicator, "删除附加指标");
    }
}

void CSingleChartRegion::BuildSecurityMenu(CMenu& menu) const
{
    menu.CreatePopupMenu();
    // While a link group supplies the security, the first two modes and the lock lose their check
    // marks. "其它证券" and the presence of the lock entry depend on the mode alone.
    const bool own = !m_bFollowingGroup;
    menu.AppendMenu(MF_STRING | (own && m_nSecurityMode == kSecurityOfMain ? MF_CHECKED : 0), kCmdSecurityOfMain,
                    "与主图相同");
    menu.AppendMenu(MF_STRING | (own && m_nSecurityMode == kSecurityIndexOfMain ? MF_CHECKED : 0), kCmdIndexOfMain,
                    "主图对应指数");
    menu.AppendMenu(MF_STRING | (m_nSecurityMode == kSecurityChosen ? MF_CHECKED : 0), kCmdOtherSecurity, "其它证券");
    // "锁定证券" only for a security of the user's choice; "相关证券" is never offered.
    if (m_nSecurityMode == kSecurityChosen)
        menu.AppendMenu(MF_STRING | (m_bLocked && own ? MF_CHECKED : 0), kCmdLockSecurity, "锁定证券");
}

void CSingleChartRegion::BuildGroupMenu(CMenu& menu) const
{
    static const char* const names[] = {"第一组", "第二组", "第三组", "第四组", "第五组",
                                        "第六组", "第七组", "第八组", "第九组", "第十组"};
    menu.CreatePopupMenu();
    // Group g uses command kCmdFirstGroup + g, so 9 gives 23206, which is kCmdLastGroup. The next
    // id, 23207, is the lock command, so the names, this loop and the enum have to change
    // together.
    for (int g = 0; g < 10; ++g)
        menu.AppendMenu(MF_STRING | (g == m_nSettingIndex ? MF_CHECKED : 0), kCmdFirstGroup + g, names[g]);
}

void CSingleChartRegion::OnLButtonDown(UINT flags, int x, int y)
{
    // Without a main chart the caption has no buttons.
    if (!m_pMainChart)
        return;
    if (InsideWithEdges(m_boxes.main, x, y)) {
        auto* view = dynamic_cast<CChartLogicView*>(m_pMainChart->GetOwner());
        // Hands this chart's security to the main window, unless the main chart already shows it.
        if (view && m_pSecurity && m_pSecurity != m_pMainChart->GetSecurity())
            view->ChangeSecurity(m_pSecurity, false, -1);
    } else if (InsideWithEdges(m_boxes.real, x, y)) {
        SetCycle(1);
    } else if (InsideWithEdges(m_boxes.day, x, y)) {
        // 8 is the day cycle. As with any cycle set here, the cycle rule is still applied in the
        // Refresh that follows.
        SetCycle(8);
    } else if (InsideWithEdges(m_boxes.cycle, x, y) || InsideWithEdges(m_boxes.secu, x, y) || InsideWithEdges(m_boxes.group, x, y)) {
        // The menu is local: ShowMenuAt returns after the chosen command has been carried out, and
        // then it is destroyed.
        CMenu menu;
        if (InsideWithEdges(m_boxes.cycle, x, y))
            BuildCycleMenu(menu);
        else if (InsideWithEdges(m_boxes.secu, x, y))
            BuildSecurityMenu(menu);
        else
            BuildGroupMenu(menu);
        ShowMenuAt(menu, x, y);
    }
}

// Refresh runs first because it may change the security and cycle; saving comes last so the page
// keeps the settled values.
void CSingleChartRegion::RefreshAndNotify()
{
    Refresh();
    NotifyOwner();
    Invalidate();
    SaveSettings();
}

void CSingleChartRegion::SaveSettings()
{
    auto* view = m_pMainChart ? dynamic_cast<CChartLogicView*>(m_pMainChart->GetOwner()) : nullptr;
    // Without a chart view as the main chart's owner there is no page to save to, and the settings
    // stay in memory.
    if (view)
        view->SaveRegionStates(view->PagesCurrentPage());
}

void CSingleChartRegion::SetCycle(uint16_t cycle)
{
    // Choosing the cycle already shown causes no reload and no save.
    if (cycle == m_wCycle)
        return;
    m_wCycle = cycle;
    RefreshAndNotify();
}

void CSingleChartRegion::ShowSecurity(CSecurities* security, uint16_t cycle)
{
    // A null security falls back on the one chosen earlier. If there is none either, nothing
    // changes, not even the mode.
    if (security)
        m_pChosen = security;
    if (!m_pChosen)
        return;
    m_nSecurityMode = kSecurityChosen;
    // Set directly, not through SetCycle, which would return early for an unchanged cycle and skip
    // the refresh the new security needs.
    m_wCycle = cycle;
    RefreshAndNotify();
}

BOOL CSingleChartRegion::OnCommand(UINT id)
{
    // A result of 0 means the id is not a cycle command, and the switch below handles it.
    if (const uint16_t cycle = CycleOfCommand(id)) {
        SetCycle(cycle);
        return TRUE;
    }
    switch (id) {
    case kCmdSameCycle:
        m_nCycleRule = FlipCycleRule(m_nCycleRule, kCycleRuleSame);
        RefreshAndNotify();
        break;
    case kCmdOppositeCycle:
        m_nCycleRule = FlipCycleRule(m_nCycleRule, kCycleRuleOpposite);
        RefreshAndNotify();
        break;
    case kCmdAttachIndicator: {
        SFormulaChoice choice;
        choice.treeMode = 5;
        CWnd* owner = GetOwner() ? GetOwner()->GetOwnerWnd() : nullptr;
        CFormulaTree* tree = ChartWindowServices().formulas;
        // Cancelling the dialog, or a name the tree does not know, leaves the present indicator as
        // it was; the state changes only after the formula is found.
        if (!RunSelectFormula(choice, owner) || !tree)
            break;
        CFormulaObject* formula = tree->FindFormula(choice.formulaName, 0);
        if (!formula)
            break;
        m_bIndicatorAttached = true;
        m_strAttachedFormula = formula->m_strName;
        SharedMainPaneFormula::Set(formula);
        // At most 16 parameters are copied: from 20, the last four are left out. They are in place
        // before RefreshAll, so the charts reload with the new values.
        for (size_t i = 0; i < choice.params.size() && i < 16; ++i)
            g_multiChartParams[i] = choice.params[i];
        // This chart is in the live list too, so it needs no Refresh or Invalidate of its own
        // here.
        RefreshAll();
        NotifyOwner();
        SaveSettings();
        break;
    }
    case kCmdIndicatorOnly:
        m_bIndicatorOnly = !m_bIndicatorOnly;
        RefreshAndNotify();
        break;
    case kCmdRemoveIndicator:
        // The shared indicator goes for every small chart of the program.
        m_bIndicatorAttached = false;
        m_strAttachedFormula.clear();
        SharedMainPaneFormula::Set(nullptr);
        RefreshAll();
        NotifyOwner();
        SaveSettings();
        break;
    case kCmdSecurityOfMain:
    case kCmdIndexOfMain:
        m_nSecurityMode = id == kCmdSecurityOfMain ? kSecurityOfMain : kSecurityIndexOfMain;
        RefreshAndNotify();
        break;
    case kCmdOtherSecurity: {
        CWnd* owner = GetOwner() ? GetOwner()->GetOwnerWnd() : nullptr;
        CSelectSecuritiesDlg dialog(TRUE, owner);
        if (dialog.DoModal() == IDOK) {
            // Prefers the security picked last and falls back on the first of the list. With
            // neither, the mode and the chosen security stay as they are.
            CSecurities* chosen = dialog.m_pLastChosen;
            if (!chosen && !dialog.m_arrChosen.empty())
                chosen = dialog.m_arrChosen.front();
            if (chosen) {
                m_nSecurityMode = kSecurityChosen;
                m_pChosen = chosen;
            }
        }
        RefreshAndNotify();
        break;
    }
    case kCmdLockSecurity:
        // No refresh is needed: the lock matters when a later Refresh finds that the window's
        // security has changed.
        m_bLocked = !m_bLocked;
        NotifyOwner();
        SaveSettings();
        break;
    default:
        if (id >= kCmdFirstGroup && id <= kCmdLastGroup) {
            // The id's distance from the first command is the group index: 23199 gives 2, the
            // third group.
            m_nSettingIndex = static_cast<int>(id - kCmdFirstGroup);
            RefreshAndNotify();
        }
        break;
    }
    return TRUE;
}

BOOL CSingleChartRegion::LoadProps(CSavePropObj* record)
{
    auto* own = dynamic_cast<CSingChartLytObj*>(record);
    // The base is called last, so a record of another type or kind is refused before anything is
    // read from it.
    if (!own || record->m_wWindowKind != kKind || !CSheetRegionBaseWnd::LoadProps(record))
        return FALSE;
    // Saved numbers are checked before use: a cycle outside 1 to 16 becomes 1, and below a mode
    // above 2 or an unknown cycle rule falls back to its default.
    m_wCycle = own->m_wDataCycle >= 1 && own->m_wDataCycle <= 16 ? own->m_wDataCycle : 1;
    m_bLocked = own->m_dwChartWord1 != 0;
    m_bFollowingGroup = own->m_dwChartWord2 != 0;
    m_nSecurityMode = own->m_dwSecurityMode <= 2 ? static_cast<int>(own->m_dwSecurityMode) : kSecurityOfMain;
    m_pChosen = own->GetSecurity();
    // The saved security starts as both the chosen and the shown one, so the first Refresh can
    // offer it as the previous security.
    m_pSecurity = m_pChosen;
    m_nCycleRule = own->m_nWord1 >= kCycleRuleOwn && own->m_nWord1 <= kCycleRuleSame ? own->m_nWord1 : kCycleRuleOwn;
    m_bIndicatorAttached = own->m_dwWord2 != 0;
    m_bIndicatorOnly = own->m_dwWord3 != 0;
    return TRUE;
}

BOOL CSingleChartRegion::SaveProps(CSavePropObj* record)
{
    auto* own = dynamic_cast<CSingChartLytObj*>(record);
    if (!own || record->m_wWindowKind != kKind || !CSheetRegionBaseWnd::SaveProps(record))
        return FALSE;
    own->m_wDataCycle = m_wCycle;
    own->m_dwChartWord1 = m_bLocked ? 1 : 0;
    own->m_dwChartWord2 = m_bFollowingGroup ? 1 : 0;
    own->m_dwSecurityMode = static_cast<uint32_t>(m_nSecurityMode);
    // In the chosen mode the user's choice is saved even while a link group shows something else;
    // in the other modes the shown security is saved.
    own->SetSecurity(m_nSecurityMode == kSecurityChosen ? m_pChosen : m_pSecurity);
    own->m_nWord1 = m_nCycleRule;
    own->m_dwWord2 = m_bIndicatorAttached ? 1 : 0;
    own->m_dwWord3 = m_bIndicatorOnly ? 1 : 0;
    return TRUE;
}
