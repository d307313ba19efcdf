#pragma once
// The index contribution sheet region (kind 13, "指数贡献"): for the market
// of the security shown, every member's contribution to the market index's
// move, sorted (ascending first: the most negative on top). Its caption
// boxes: the order arrow, "细" (the contribution window) and "设" (the
// weighting settings). The members are rebuilt when the market's index
// changes or the settings were confirmed; each refresh recomputes them.
// When the weights sum below 1 and the settings allow it, the weighting
// falls back to the plain average (mode 5) for the rest of the run.

#include "acquisition/CustomIndex.h"
#include "analysis/IndexOfferRows.h"
#include "panels/ui/SheetRegionBaseWnd.h"

#include <vector>

class CIndexOfferChartRegion : public CSheetRegionBaseWnd {
public:
    static constexpr uint16_t kKind = 13;

    explicit CIndexOfferChartRegion(CSheetRegionContainer* container = nullptr);

    void Refresh() override;
    void RecalcLayout() override;
    void Draw(CDC* dc) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;

    // The order box's click: flips the direction, back to the first row.
    void ToggleOrder();
    // The settings box's click: the dialog; on OK the members are rebuilt.
    void EditSettings();

    bool Ascending() const { return m_bAscending; }
    const std::vector<SIndexOfferRow>& Rows() const { return m_rows; }
    const CCustomIndex& Index() const { return m_index; }
    // The unit after a contribution: "点", none in weighting mode 4.
    std::string UnitText() const;
    const CRect& OrderBox() const { return m_rcOrder; }
    const CRect& DetailBox() const { return m_rcDetail; }
    const CRect& SettingsBox() const { return m_rcSettings; }

private:
    bool Rebuild(CSecMarket* market);

    CCustomIndex m_index;
    std::vector<SIndexOfferRow> m_rows;
    bool m_bAscending = true;
    CRect m_rcOrder, m_rcDetail, m_rcSettings, m_rcTitle;
};

// The weighting has fallen back to the plain average (for the program's run).
bool IndexOfferAverageFallback();
void ResetIndexOfferFallback();
