#pragma once
// One list of the comprehensive ranking: the members of the region's block
// ranked by one kind, a title row and as many data rows as fit. It draws
// into its region's owner window and keeps its first visible row itself
// (the lists show no scroll bar).

#include "panels/OrderListLayout.h"
#include "panels/RankingOrder.h"
#include "platform/gui/Geometry.h"

#include <string>
#include <vector>

class CDC;
class COrderListChartRegion;
class CSecurities;

class COrderListSingleWnd {
public:
    static constexpr unsigned kFirstKindCommand = 6501, kAscendingCommand = 6512, kDescendingCommand = 6513,
                              kSyncCommand = 6514, kDynamicCommand = 6515, kBlockCommand = 6516,
                              kRefreshCommand = 6518, kLockCommand = 6519;

    COrderListSingleWnd(COrderListChartRegion* region, int index, int kind);
    virtual ~COrderListSingleWnd() = default;

    // The keys' members ranked by the kind; the direction becomes the
    // kind's own unless keepOrder.
    void SetRankKind(int kind, bool keepOrder, const CRankingKeys& keys);
    // A fresh load: the kind's own direction, the top row first.
    void LoadKeys(const CRankingKeys& keys);
    void Clear();
    void SetRect(const CRect& rect, int rowHeight);
    void Draw(CDC* dc, bool active, bool regionMode, CSecurities* selected) const;
    // Scrolls so the security is the first visible row (selected); null: to
    // the top, nothing selected. A security the list lacks changes nothing.
    void Locate(CSecurities* security);
    // The security at the row under y; null when none.
    CSecurities* SecurityAtY(int y, int* offset) const;
    // Scrolls by rows (positive down) within the securities.
    void ScrollBy(int rows);
    // One row up or down from the selection; the security then selected (null: none).
    CSecurities* MoveSelection(bool down);

    std::string TitleText() const;
    int Kind() const { return m_nKind; }
    int Index() const { return m_nIndex; }
    bool Ascending() const { return m_bAscending; }
    void SetAscending(bool on) { m_bAscending = on; }
    const CRect& Rect() const { return m_rect; }
    const SRankListGeometry& Geometry() const { return m_geometry; }
    const std::vector<CSecurities*>& Securities() const { return m_securities; }
    int FirstVisible() const { return m_nFirstVisible; }
    int SelectedOffset() const { return m_nSelectedOffset; }
    void SetSelectedOffset(int offset) { m_nSelectedOffset = offset; }

private:
    COrderListChartRegion* m_pRegion; // borrowed
    int m_nIndex;
    int m_nKind;
    bool m_bAscending = true;
    CRect m_rect;
    SRankListGeometry m_geometry;
    std::vector<CSecurities*> m_securities; // ranking order, not owned
    int m_nFirstVisible = 0;
    int m_nSelectedOffset = -1;
};
