#pragma once
// The comprehensive ranking ("综合排名", region kind 4): up to nine ranking
// lists of one block side by side. As a sheet region (mode 1) it follows the
// window's security to a block and shows as many 210 x 160 lists as fit; in
// the ranking window (mode 3) it always shows 3 x 3. The keys of the block's
// members are read once per refresh and every list sorts by them.

#include "panels/RankingOrder.h"
#include "panels/ui/OrderListSingleWnd.h"
#include "panels/ui/SheetRegionBaseWnd.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The document's quick lists a ranking window can show, by list number.
inline constexpr int kFirstQuickListRanking = 81, kLastQuickListRanking = 89;

class CSecBlock;
class CSecBlockManager;
class CMoraineDoc;

class COrderListChartRegion : public CSheetRegionBaseWnd {
public:
    static constexpr uint16_t kKind = 4;
    static constexpr uint16_t kRegionMode = 1, kDialogMode = 3;
    static constexpr int kListCount = 9, kSlotCount = 15;

    explicit COrderListChartRegion(CSheetRegionContainer* container = nullptr);
    ~COrderListChartRegion() override;

    void Refresh() override;
    int OnCreate(IRegionOwner* owner, uint16_t mode) override;
    void Draw(CDC* dc) override;
    bool DrawsWholeRect() const override { return true; }
    void RecalcLayout() override;
    BOOL ShowPopupMenu(CWnd* owner, int x, int y) override;
    BOOL OnCommand(UINT id) override;
    BOOL LoadProps(CSavePropObj* record) override;
    BOOL SaveProps(CSavePropObj* record) override;

    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    BOOL HandleKey(UINT vk, UINT flags) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override { HandleKey(vk, flags); }
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT, int, int) override {}
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnContextMenu(UINT flags, int x, int y) override;
    BOOL OnMouseWheel(UINT flags, short delta, int x, int y) override;

    // A null block changes nothing; else every list reloads from it.
    void SetBlock(CSecBlock* block);
    void SelectSecurity(CSecurities* security, const COrderListSingleWnd* leaveOut);
    void Repaint();
    void OpenSecurity(CSecurities* security);
    // The region's rectangle in the ranking window.
    void SetDialogRect(const CRect& rect) { m_rcRegion = rect; }
    // Shows a list's menu at the point of the owner window; the chosen command runs.
    void ShowListMenu(COrderListSingleWnd& list, int x, int y);

    uint16_t Mode() const { return m_wMode; }
    void SetMode(uint16_t mode) { m_wMode = mode; }
    CSecBlock* Block() const { return m_pBlock; }
    CSecurities* Selected() const { return m_pSelected; }
    bool SyncUpdate() const { return m_bSyncUpdate; }
    bool Locked() const { return m_bLocked; }
    int ActiveList() const { return m_nActiveList; }
    int ListsPlaced() const { return m_nPlaced; }
    int RepaintCount() const { return m_nRepaints; }
    // Refreshes after which some list stood in another order.
    int ReorderCount() const { return m_nReorders; }
    const std::vector<std::unique_ptr<COrderListSingleWnd>>& Lists() const { return m_lists; }
    COrderListSingleWnd* List(int i) { return i >= 0 && i < int(m_lists.size()) ? m_lists[size_t(i)].get() : nullptr; }
    const CRankingKeys& Keys() const { return m_keys; }

    // The ranking window's part: its dynamic refresh flag, its caption after
    // each load, and the window it draws into.
    bool* m_pDynamicRefresh = nullptr;
    std::function<void(const std::string&)> m_onCaption;
    std::function<void()> m_onRepaint;
    CWnd* m_pOwnerWnd = nullptr;

private:
    void CreateLists();
    void ReloadLists();
    COrderListSingleWnd* ListAt(int x, int y);
    void RunListCommand(COrderListSingleWnd& list, UINT id);
    void PickBlock();
    // The block a region shows for the window's security; null when none holds it.
    CSecBlock* ChooseBlockFor(CSecurities* security) const;
    void OnBlockDeleting(CSecBlock& block);

    uint16_t m_wMode = kRegionMode;
    CSecBlock* m_pBlock = nullptr;       // borrowed
    CSecurities* m_pSelected = nullptr;  // borrowed
    CSecurities* m_pLastOwner = nullptr; // borrowed
    bool m_bSyncUpdate = true;
    bool m_bLocked = false;
    int m_nActiveList = -1;
    int m_nMenuList = -1;
    std::array<uint16_t, kSlotCount> m_slots{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 0, 0};
    int m_nPlaced = 0, m_nPlacedBefore = 0;
    int m_nRepaints = 0;
    int m_nReorders = 0;
    bool m_bInRefresh = false;
    std::vector<std::unique_ptr<COrderListSingleWnd>> m_lists;
    CRankingKeys m_keys;
    int m_nBlockListener = 0;
};

// The program's document and block manager the regions ask (installed with the panels).
void SetOrderListServices(CMoraineDoc* document, CSecBlockManager* blocks);
CMoraineDoc* OrderListDocument();
