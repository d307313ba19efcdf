/*
 * Ranks the securities of one block in several lists, each with its own rank kind and direction.
 * SetBlock and ReloadLists read the members' values into the shared m_keys, and the lists order
 * themselves from it, so one read serves them all. In region mode the block follows the main
 * chart's security unless locked, and lists that find no room are kept empty; in dialog mode a
 * ranking window supplies callbacks for caption and repaint. Mouse, keyboard and menu input end in
 * SelectSecurity, SetBlock or RunListCommand. The document and block manager come from
 * SetOrderListServices, which should run before a region is built, because the constructor
 * registers its deletion listener there.
 */
#include "panels/ui/OrderListChartRegion.h"

#include "chartcore/RegionOwner.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "foundation/util/ui/RectHit.h"
#include "panels/ui/SheetRegionContainer.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/Menu.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Wnd.h"
#include "platform/text/Format.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/ui/BlockPickers.h"
#include "shell/document/MoraineDoc.h"
#include "shell/keyboard/KeyboardItemKinds.h"
#include "shell/keyboard/ui/KeyboardWizard.h"
#include "shell/layout/PanelRecords.h"
#include "shell/mainframe/MainFrame.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr uint32_t kWizardMask = kKeyboardMaskRanking; // securities, quick lists, blocks, rankings

struct SServices {
    CMoraineDoc* document = nullptr;
    CSecBlockManager* blocks = nullptr;
};
// One set of services shared by all regions, held as plain pointers that are not deleted here.
// Either may be null, and the users below test for that.
SServices& Services()
{
    static SServices s;
    return s;
}

CSecBlock* DocumentBlock()
{
    return Services().document ? Services().document->m_pCurrentBlock : nullptr;
}

} // namespace

void SetOrderListServices(CMoraineDoc* document, CSecBlockManager* blocks)
{
    Services() = {document, blocks};
}

CMoraineDoc* OrderListDocument() { return Services().document; }

COrderListChartRegion::COrderListChartRegion(CSheetRegionContainer* container) : CSheetRegionBaseWnd(container)
{
    m_wSheetKind = kKind;
    m_strTitle = "综合排名";
    m_strShortTitle = "排名";
    m_strIconLetter = "排";
    m_bListMode = false;
    m_bFollowsMainChart = false;
    // The factory makes region mode; the ranking window sets its own.
    m_wMode = kRegionMode;
    // The region keeps a raw block pointer, so it has to hear of a deletion. The callback captures
    // this, which is why the destructor must remove it.
    if (CSecBlockManager* blocks = Services().blocks)
        m_nBlockListener = blocks->AddBlockDeletingListener([this](CSecBlock& b) { OnBlockDeleting(b); });
}

COrderListChartRegion::~COrderListChartRegion()
{
    // An id of 0 means that no listener was registered, as when the region was built without a
    // block manager.
    if (m_nBlockListener && Services().blocks)
        Services().blocks->RemoveBlockDeletingListener(m_nBlockListener);
}

void COrderListChartRegion::OnBlockDeleting(CSecBlock& block)
{
    // No list keeps members of a block that is going.
    if (m_pBlock != &block)
        return;
    // Everything drawn from the block goes together: the pointer, the selection, the keys and the
    // rows. The lists then stay empty until SetBlock is given another block.
    m_pBlock = nullptr;
    m_pSelected = nullptr;
    m_keys.Assign({});
    for (auto& list : m_lists)
        list->Clear();
    Repaint();
}

// Builds the lists with the kinds in m_slots, so kinds loaded from a record before creation take
// effect here. A full set is kept, which makes repeated calls harmless to the lists' state.
void COrderListChartRegion::CreateLists()
{
    if (int(m_lists.size()) >= kListCount)
        return;
    m_lists.clear();
    for (int i = 0; i < kListCount; ++i)
        m_lists.push_back(std::make_unique<COrderListSingleWnd>(this, i, m_slots[size_t(i)]));
}

int COrderListChartRegion::OnCreate(IRegionOwner* owner, uint16_t mode)
{
    if (owner)
        m_pOwner = owner;
    if (m_pContainer && m_wMode != kDialogMode)
        m_wMode = kRegionMode;
    // The lists come before the base class creation, so that a layout made during it already has
    // something to place.
    CreateLists();
    if (CSheetRegionBaseWnd::OnCreate(owner, mode) < 0)
        return -1;
    if (m_wMode == kRegionMode && m_pContainer) {
        // Remembering the security now keeps the first Refresh from treating it as a change and
        // choosing the block again.
        m_pLastOwner = GetSecurity();
        // A block already set by LoadProps wins, then the document's current block, and only
        // without either is one looked up for the security. SetBlock ignores null, so finding none
        // is no error.
        CSecBlock* block = m_pBlock ? m_pBlock : DocumentBlock();
        if (!block && m_pLastOwner)
            block = ChooseBlockFor(m_pLastOwner);
        SetBlock(block);
    }
    return 0;
}

// Gives every list its rectangle and row height. The layout helpers must return one rectangle per
// list, since the loop below indexes rects by list.
void COrderListChartRegion::RecalcLayout()
{
    std::vector<CRect> rects;
    if (m_wMode == kDialogMode) {
        LayOutRankDialog(m_rcRegion, int(m_lists.size()), rects);
    } else {
        if (m_pContainer)
            CSheetRegionBaseWnd::RecalcLayout();
        // m_nPlaced is how many lists found room. The previous number is kept so that a change can
        // be noticed at the end.
        m_nPlacedBefore = m_nPlaced;
        m_nPlaced = LayOutRankRegion(m_rcRegion, int(m_lists.size()), rects);
    }
    // The sheet's row height is asked for only when the region has an owner or a window; before
    // that the base height stands in.
    const int rowHeight = GetOwner() || m_pOwnerWnd ? SheetRowHeight() : kBaseRowHeight;
    for (size_t i = 0; i < m_lists.size(); ++i)
        m_lists[i]->SetRect(rects[i], rowHeight);
    // A resize that changes the number of placed lists has to fill those that appeared and empty
    // those that went, which Refresh does. The flag stops a layout made inside a refresh from
    // starting another.
    if (m_wMode == kRegionMode && m_nPlaced != m_nPlacedBefore && !m_bInRefresh)
        Refresh();
}

void COrderListChartRegion::Draw(CDC* dc)
{
    dc->FillSolidRect(m_rcRegion, ChartColor(0));
    for (const auto& list : m_lists)
        list->Draw(dc, list->Index() == m_nActiveList, m_wMode == kRegionMode, m_pSelected);
}

// Reads the block's current values again and reorders the lists without changing block or
// selection. Without a block the member list is empty, and so are the keys read from it.
void COrderListChartRegion::ReloadLists()
{
    std::vector<CSecurities*> members;
    if (m_pBlock)
        members = m_pBlock->Members();
    m_keys.Read(members);
    bool reordered = false;
    for (size_t i = 0; i < m_lists.size(); ++i) {
        COrderListSingleWnd& list = *m_lists[i];
        // Lists without room hold no rows, so no sorting is spent on them.
        if (m_wMode == kRegionMode && int(i) >= m_nPlaced) {
            list.Clear();
            continue;
        }
        const std::vector<CSecurities*> before = list.Securities();
        list.SetRankKind(list.Kind(), true, m_keys);
        // Counts as a reorder when the sequence of securities differs, be it in order or in
        // members. A list that was empty before is left out, so a first filling does not count,
        // and several changed lists add only one to m_nReorders.
        reordered = reordered || (!before.empty() && before != list.Securities());
    }
    if (reordered)
        ++m_nReorders;
}

void COrderListChartRegion::SetBlock(CSecBlock* block)
{
    // Null leaves the present block in place, so callers can pass on the result of a lookup that
    // found nothing.
    if (!block)
        return;
    m_pBlock = block;
    std::vector<CSecurities*> members = block->Members();
    m_keys.Read(members);
    for (size_t i = 0; i < m_lists.size(); ++i) {
        COrderListSingleWnd& list = *m_lists[i];
        if (m_wMode == kRegionMode && int(i) >= m_nPlaced)
            list.Clear();
        else
            list.LoadKeys(m_keys);
    }
    // The old selection may not belong to the new block, so it is dropped in all lists that follow
    // the selection.
    SelectSecurity(nullptr, nullptr);
    if (m_wMode == kDialogMode && m_onCaption)
        m_onCaption(Format("综合排名-%s", block->GetName().c_str()));
}

// Brings the lists up to date and, in an unlocked region, first checks whether the main chart
// shows another security. Only such a change can switch the block; a plain refresh with the same
// security just reloads.
void COrderListChartRegion::Refresh()
{
    // Work done below can come back here through RecalcLayout; the flag makes that inner call do
    // nothing.
    if (m_bInRefresh)
        return;
    m_bInRefresh = true;
    if (m_wMode == kRegionMode && !m_bLocked) {
        CSecurities* security = GetSecurity();
        if (security && security != m_pLastOwner) {
            m_pLastOwner = security;
            CSecBlock* chosen = ChooseBlockFor(security);
            // SetBlock reads the keys itself, so only one of the two paths runs. With the same
            // block, or none found, the present block is reloaded and the selection survives.
            if (chosen && chosen != m_pBlock)
                SetBlock(chosen);
            else
                ReloadLists();
        } else {
            ReloadLists();
        }
    } else {
        ReloadLists();
    }
    m_bInRefresh = false;
    Repaint();
}

// Finds the block to show for a security and returns null when no candidate holds it; Refresh then
// keeps the present block.
CSecBlock* COrderListChartRegion::ChooseBlockFor(CSecurities* security) const
{
    // The present block comes first, so stepping through its members in the main chart does not
    // switch the lists to another block that also holds them.
    if (m_pBlock && m_pBlock->Contains(security))
        return m_pBlock;
    if (CSecBlock* doc = DocumentBlock(); doc && doc != m_pBlock && doc->Contains(security))
        return doc;
    // The market's own block: the first quick list's block (上海A股 ...
    // 中小企业) that holds the security.
    if (CMoraineDoc* doc = Services().document)
        for (int number = kFirstQuickListRanking; number <= kLastQuickListRanking; ++number) {
            CSecBlock* block = nullptr;
            int kind = 0;
            // The lists are tried in ascending number, so a security held by several gets the
            // lowest-numbered one.
            if (doc->GetListBlock(number, &block, &kind) && block && block->Contains(security))
                return block;
        }
    return nullptr;
}

// Makes a security the region's selection and, while synchronous update is on, moves the other
// lists to it. leaveOut is the list where the choice was made: its position is already right and
// must not jump.
void COrderListChartRegion::SelectSecurity(CSecurities* security, const COrderListSingleWnd* leaveOut)
{
    m_pSelected = security;
    // Without synchronous update only m_pSelected changes; the other lists keep their scroll
    // positions.
    if (!m_bSyncUpdate)
        return;
    for (auto& list : m_lists)
        if (list.get() != leaveOut)
            list->Locate(security);
    Repaint();
}

// Routes a repaint by host: the ranking window's callback in dialog mode, the owner for a region
// in a container, and the window itself otherwise.
void COrderListChartRegion::Repaint()
{
    ++m_nRepaints;
    if (m_wMode == kDialogMode) {
        if (m_onRepaint)
            m_onRepaint();
        return;
    }
    if (m_pContainer)
        NotifyOwner();
    else
        Invalidate();
}

// Null is accepted and ignored, so the Enter key can pass m_pSelected without testing it.
void COrderListChartRegion::OpenSecurity(CSecurities* security)
{
    if (!security)
        return;
    if (CMainFrame* frame = GetMainFrame())
        frame->ShowSecurityInChart(security, 0, -1, std::string(), 0);
}

// Lists without room have an empty rectangle and are passed over, so null means that the point
// lies on no visible list.
COrderListSingleWnd* COrderListChartRegion::ListAt(int x, int y)
{
    for (auto& list : m_lists)
        if (!list->Rect().IsRectEmpty() && list->Rect().PtInRect(CPoint(x, y)))
            return list.get();
    return nullptr;
}

void COrderListChartRegion::OnLButtonDown(UINT flags, int x, int y)
{
    COrderListSingleWnd* list = ListAt(x, y);
    if (!list)
        return;
    m_nActiveList = list->Index();
    // The title's icon opens the menu with the left button, but only in region mode. The list has
    // become active before this, so it is also the fallback list for OnCommand.
    if (m_wMode == kRegionMode && InsideWithEdges(list->Geometry().icon, x, y) && InsideWithEdges(list->Geometry().title, x, y)) {
        ShowListMenu(*list, x, y);
        return;
    }
    int offset = -1;
    CSecurities* security = list->SecurityAtY(y, &offset);
    // A click beside the rows, such as on the title, only moves the active mark and leaves the
    // selection alone.
    if (!security) {
        Repaint();
        return;
    }
    // The clicked list takes the row offset directly and is left out of the synchronisation, so
    // its rows stay still under the mouse.
    list->SetSelectedOffset(offset);
    SelectSecurity(security, list);
}

void COrderListChartRegion::OnLButtonDblClk(UINT flags, int x, int y)
{
    // Runs the single click first, so the row under the mouse is selected before the selection is
    // opened.
    OnLButtonDown(flags, x, y);
    if (m_pSelected)
        OpenSecurity(m_pSelected);
}

void COrderListChartRegion::OnMouseMove(UINT flags, int x, int y)
{
    // The tip shows the block's name, so there is nothing to show before a block is set.
    if (m_wMode != kRegionMode || !m_pContainer || !m_pBlock)
        return;
    for (auto& list : m_lists)
        if (InsideWithEdges(list->Geometry().title, x, y) && !list->Rect().IsRectEmpty()) {
            // The result is used without a test, which relies on each list holding a known kind;
            // LoadProps replaces unknown ones by 0 for that reason.
            const SRankKind* kind = RankKindAt(list->Kind());
            ShowTip(x, y, InsideWithEdges(list->Geometry().icon, x, y)
                              ? std::string("设置")
                              : Format("%s%s %s(点击右键设置)", m_pBlock->GetName().c_str(), kind->caption,
                                       list->Ascending() ? "↑" : "↓"));
            return;
        }
}

void COrderListChartRegion::OnContextMenu(UINT flags, int x, int y)
{
    for (auto& list : m_lists)
        if (!list->Rect().IsRectEmpty() && list->Rect().PtInRect(CPoint(x, y))) {
            ShowListMenu(*list, x, y);
            return;
        }
}

BOOL COrderListChartRegion::OnMouseWheel(UINT flags, short delta, int x, int y)
{
    COrderListSingleWnd* list = ListAt(x, y);
    if (!list)
        return FALSE;
    // One wheel notch is 120, so a delta of 240 gives two rows and one below 120 gives none.
    // Widening to int first keeps abs defined for the lowest short value.
    const int rows = std::abs(int(delta)) / 120;
    // A positive delta means the wheel was turned away from the user, so it scrolls back: 240
    // gives ScrollBy(-2), and -120 gives ScrollBy(1).
    list->ScrollBy(delta < 1 ? rows : -rows);
    Repaint();
    return TRUE;
}

// Returns TRUE for keys that belong to the lists, even when there is nothing to do, and FALSE for
// those the caller should handle.
BOOL COrderListChartRegion::HandleKey(UINT vk, UINT flags)
{
    const bool ctrl = GetKeyState(VK_CONTROL) < 0, shift = GetKeyState(VK_SHIFT) < 0;
    if (ctrl || shift || (vk >= VK_F1 && vk <= VK_F12))
        return FALSE; // the frame's keys
    const int count = int(m_lists.size());
    switch (vk) {
    case VK_RETURN:
        OpenSecurity(m_pSelected);
        return TRUE;
    case VK_ESCAPE:
        Refresh();
        return TRUE;
    case VK_LEFT:
    case VK_RIGHT: {
        if (count == 0)
            return TRUE;
        const int step = vk == VK_LEFT ? -1 : 1;
        // Moves round in a ring. Adding count keeps the left operand of % from going negative:
        // with 4 lists, left from 0 gives (0 - 1 + 4) % 4 = 3. With no active list, left starts at
        // the last and right at the first.
        m_nActiveList = m_nActiveList < 0 ? (step < 0 ? count - 1 : 0) : (m_nActiveList + step + count) % count;
        Repaint();
        return TRUE;
    }
    case VK_UP:
    case VK_DOWN: {
        if (count == 0)
            return TRUE;
        if (m_nActiveList < 0)
            m_nActiveList = vk == VK_UP ? 0 : count - 1;
        COrderListSingleWnd& list = *m_lists[size_t(m_nActiveList)];
        // MoveSelection has already moved this list, so it is left out of the synchronisation; a
        // null result changes no selection.
        if (CSecurities* s = list.MoveSelection(vk == VK_DOWN))
            SelectSecurity(s, &list);
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// A letter or digit starts the keyboard wizard with that character already typed, and the item
// picked there becomes the selection or the block.
void COrderListChartRegion::OnChar(UINT ch, UINT repeat, UINT flags)
{
    const bool digit = ch >= '0' && ch <= '9';
    const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    if (!digit && !letter)
        return;
    CKeyboardWizard* wizard = GetKeyboardWizard();
    if (!wizard)
        return;
    SKeyboardItem item;
    // The mask limits what the wizard offers to kinds that the branches below can handle; a
    // cancelled wizard changes nothing.
    if (!wizard->RunKeyboardWizard(kWizardMask, int(ch), &item, m_pOwnerWnd))
        return;
    if (item.kind == KEYBOARD_ITEM_SECURITY) {
        // What target holds depends on the kind: a security pointer, a block pointer, or for the
        // last branch a list number that the document resolves to a block. No list is left out,
        // since the choice came from none of them.
        SelectSecurity(reinterpret_cast<CSecurities*>(item.target), nullptr);
    } else if (item.kind == KEYBOARD_ITEM_BLOCK) {
        SetBlock(reinterpret_cast<CSecBlock*>(item.target));
    } else if (item.kind == KEYBOARD_ITEM_QUOTE_LIST || item.kind == KEYBOARD_ITEM_RANKING) {
        CSecBlock* block = nullptr;
        int kind = 0;
        if (Services().document && Services().document->GetListBlock(int(item.target), &block, &kind))
            SetBlock(block);
    }
}

// Answers only for the title of a visible list; FALSE tells the caller that no menu was shown.
BOOL COrderListChartRegion::ShowPopupMenu(CWnd* owner, int x, int y)
{
    if (m_wMode != kRegionMode)
        return FALSE;
    for (auto& list : m_lists)
        if (!list->Rect().IsRectEmpty() && InsideWithEdges(list->Geometry().title, x, y)) {
            ShowListMenu(*list, x, y);
            return TRUE;
        }
    return FALSE;
}

void COrderListChartRegion::ShowListMenu(COrderListSingleWnd& list, int x, int y)
{
    // A command id does not say which list it is for, so the list is noted here for OnCommand.
    m_nMenuList = list.Index();
    CMenu menu;
    menu.CreatePopupMenu();
    // The command ids follow the kind numbers, so RunListCommand gets the kind back by subtracting
    // the first id.
    for (int k = 0; k < kRankKindCount; ++k)
        menu.AppendMenu(MF_STRING | (list.Kind() == k ? MF_CHECKED : 0), COrderListSingleWnd::kFirstKindCommand + k,
                        RankKindAt(k)->caption);
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | (list.Ascending() ? MF_CHECKED : 0), COrderListSingleWnd::kAscendingCommand, "升序");
    menu.AppendMenu(MF_STRING | (list.Ascending() ? 0 : MF_CHECKED), COrderListSingleWnd::kDescendingCommand, "降序");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | (m_bSyncUpdate ? MF_CHECKED : 0), COrderListSingleWnd::kSyncCommand, "同步更新");
    // The switch lives outside the region and is reached by pointer; without one the entry is
    // greyed.
    const bool dynamic = m_pDynamicRefresh && *m_pDynamicRefresh;
    menu.AppendMenu(MF_STRING | (dynamic ? MF_CHECKED : 0) | (m_pDynamicRefresh ? 0 : MF_GRAYED),
                    COrderListSingleWnd::kDynamicCommand, "动态刷新");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, COrderListSingleWnd::kBlockCommand, "切换板块");
    if (m_wMode == kRegionMode)
        menu.AppendMenu(MF_STRING | (m_bLocked ? MF_CHECKED : 0), COrderListSingleWnd::kLockCommand,
                        m_bLocked && m_pBlock ? Format("锁定板块(%s)", m_pBlock->GetName().c_str())
                                              : std::string("锁定板块"));
    menu.AppendMenu(MF_STRING, COrderListSingleWnd::kRefreshCommand, "刷新");
    CWnd* owner = m_pOwnerWnd ? m_pOwnerWnd : (GetOwner() ? GetOwner()->GetOwnerWnd() : nullptr);
    // The menu is placed in screen coordinates, while x and y are relative to the owner window.
    CPoint screen(x, y);
    if (owner && owner->IsWindow())
        owner->ClientToScreen(&screen);
    // TPM_RETURNCMD hands the choice back instead of sending a command message, so it is
    // dispatched below; 0 means the menu was dismissed.
    const UINT chosen = menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, screen.x, screen.y, owner);
    if (chosen)
        OnCommand(chosen);
}

BOOL COrderListChartRegion::OnCommand(UINT id)
{
    // Takes the list whose menu was opened last, else the active one, else the first, so a command
    // also works before any menu was shown.
    COrderListSingleWnd* list = List(m_nMenuList);
    if (!list)
        list = List(std::max(m_nActiveList, 0));
    if (list)
        RunListCommand(*list, id);
    return TRUE;
}

void COrderListChartRegion::RunListCommand(COrderListSingleWnd& list, UINT id)
{
    using L = COrderListSingleWnd;
    if (id >= L::kFirstKindCommand && id < L::kFirstKindCommand + unsigned(kRankKindCount)) {
        // Orders the list from the keys already in m_keys, without reading the members again.
        list.SetRankKind(int(id - L::kFirstKindCommand), false, m_keys);
        Repaint();
        return;
    }
    switch (id) {
    case L::kAscendingCommand:
    case L::kDescendingCommand: {
        const bool ascending = id == L::kAscendingCommand;
        // Choosing the direction already in force skips the sort and the repaint.
        if (list.Ascending() != ascending) {
            list.SetAscending(ascending);
            list.SetRankKind(list.Kind(), true, m_keys);
            Repaint();
        }
        return;
    }
    case L::kSyncCommand:
        m_bSyncUpdate = !m_bSyncUpdate;
        Repaint();
        return;
    case L::kDynamicCommand:
        if (m_pDynamicRefresh)
            *m_pDynamicRefresh = !*m_pDynamicRefresh;
        return;
    case L::kBlockCommand:
        PickBlock();
        return;
    case L::kRefreshCommand:
        Refresh();
        return;
    case L::kLockCommand:
        // Refresh does not update m_pLastOwner while locked. After unlocking, the next refresh
        // therefore notices a security that changed in the meantime and chooses a block for it.
        if (m_wMode == kRegionMode)
            m_bLocked = !m_bLocked;
        return;
    default:
        return;
    }
}

// The chosen block is not tied to the main chart's security. It stays until that security changes
// to one the block does not hold and another candidate does, or for good while the region is
// locked.
void COrderListChartRegion::PickBlock()
{
    CWnd* owner = m_pOwnerWnd ? m_pOwnerWnd : (GetOwner() ? GetOwner()->GetOwnerWnd() : nullptr);
    CSeleBlksTreeDlg dialog(owner);
    if (dialog.DoModal() == IDOK && dialog.m_pChosen)
        SetBlock(dialog.m_pChosen);
}

BOOL COrderListChartRegion::LoadProps(CSavePropObj* record)
{
    // The container reads a region's record before it takes the region in,
    // so the record is taken without one; only the ranking window has none.
    auto* own = dynamic_cast<COrderListLytObj*>(record);
    // The base class is asked last, so a record of another type or window kind is refused before
    // anything is read from it.
    if (m_wMode == kDialogMode || !own || record->m_wWindowKind != kKind || !CSheetRegionBaseWnd::LoadProps(record))
        return FALSE;
    // Only a locked region takes its block from the record; an unlocked one chooses when it is
    // created. The pointer is set directly rather than through SetBlock because the lists may not
    // exist yet; OnCreate passes it on.
    m_bLocked = own->m_dwBlockMode != 0;
    if (m_bLocked)
        if (CSecBlock* block = own->GetRankingBlock())
            m_pBlock = block;
    // A kind that RankKindAt doesn't know becomes 0, so later lookups by kind find an entry.
    for (size_t i = 0; i < m_slots.size(); ++i)
        m_slots[i] = RankKindAt(int(own->m_arrCells[i])) ? uint16_t(own->m_arrCells[i]) : 0;
    // Covers lists that already exist; those created later take their kind from m_slots in
    // CreateLists.
    for (auto& list : m_lists)
        list->SetRankKind(m_slots[size_t(list->Index())], false, m_keys);
    return TRUE;
}

BOOL COrderListChartRegion::SaveProps(CSavePropObj* record)
{
    auto* own = dynamic_cast<COrderListLytObj*>(record);
    if (m_wMode == kDialogMode || !own || record->m_wWindowKind != kKind)
        return FALSE;
    CSheetRegionBaseWnd::SaveProps(record);
    // The user may have changed kinds since loading, so the lists' current ones go into m_slots
    // first. If no lists were created, the loaded kinds are written back unchanged.
    for (size_t i = 0; i < m_lists.size() && i < m_slots.size(); ++i)
        m_slots[i] = uint16_t(m_lists[i]->Kind());
    own->m_dwBlockMode = m_bLocked ? 1 : 0;
    // The name is written whether or not the region is locked, and is empty without a block; the
    // lock flag decides on loading whether the block is asked for.
    own->m_strBlockName = m_pBlock ? m_pBlock->GetName() : std::string();
    for (size_t i = 0; i < m_slots.size(); ++i)
        own->m_arrCells[i] = m_slots[i];
    return TRUE;
}
