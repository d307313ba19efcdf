#pragma once
// One small chart of the multi-chart grid, and of any window that shows a
// security's price and volume in a small space (the pattern-match dialogs):
// a caption line with the name, the cycle, the price, volume and change,
// a price area with candles (or the intraday line) and the grid indicator
// (else three moving averages), and a volume area. It has its own security,
// cycle and bars; the window that holds it (IChartPaneOwner) loads the bars
// and gives the realtime quote. Reset, LoadCycle, RequestQuoteData and the
// two display flags are what another window needs of it.

#include "chartcore/panes/ChartPaneOwner.h"
#include "chartcore/panes/QuotePriceVolWnd.h"
#include "chartwindows/MultiChartRules.h"

#include <functional>

class CDC;
class CWnd;
struct SChartPaintContext;

class CMultiChartSingleWnd : public CQuotePriceVolWnd {
public:
    CMultiChartSingleWnd();
    ~CMultiChartSingleWnd() override;

    // The cell shows nothing: no security, no series, neutral axes.
    void Reset();
    // The own bars of the cycle (through the holder when there is one); the
    // grid indicator or the moving averages follow.
    void LoadCycle(uint16_t cycle);
    // The pane cycle's bars again, and the cell painted anew.
    virtual void Reload();
    // Asks the data driver for the cell's security in the pane cycle (one
    // entry, chart history); nothing without a security.
    void RequestQuoteData();
    // K-line cells: n bars in view, right-aligned (left-aligned with room
    // to the right when there are fewer). FALSE for intraday cells, n < 1,
    // a cycle below 2 and without records.
    BOOL SetVisibleBars(int n);
    // The grid indicator's lines (intraday cells and without an indicator:
    // the default lines).
    void CalcIndicator();

    // holder: who loads the cell's bars and gives quotes; the cell runs
    // its formula over its own security and bars.
    BOOL SetRect(const CRect* rect, IChartPaneOwner* holder) override;
    IChartPaneOwner* Holder() const { return m_pHolder; }
    void SetDataList(SChartDataList* list) override;
    void RecalcLayout() override;
    void CalcPriceAxisRange(BOOL reloadBase) override;

    // Painting (in the DC's coordinates, clipped to the cell).
    void Draw(CDC* dc, const SChartPaintContext& pc);
    // The caption line; without dc one of wnd is used.
    void DrawCaption(BOOL selected, CDC* dc, CWnd* wnd, const SChartPaintContext& pc);
    // What the caption shows (its texts, for tests and the painter).
    struct SCaption {
        std::string name, cycle, price, volume, change;
        int changeColour = 10;
    };
    SCaption CaptionTexts() const;
    // The cycle the cell shows (its own cycle word: 0 while none is loaded).
    uint16_t LoadedCycle() const { return m_wLoadedCycle; }
    uint16_t PaneCycle() const { return m_wPaneCycle; }
    void SetPaneCycle(uint16_t cycle) { m_wPaneCycle = cycle; }
    const SMultiCellLayout& Layout() const { return m_layout; }
    CSecurities* Security() const { return m_pOwnSecurity; }
    // "%.2f" for two price decimals.
    std::string ValueFormat() const;

    BOOL m_selected = FALSE;
    BOOL m_showLeftAxis = TRUE;
    BOOL m_showCaption = TRUE;
    // The pane's open-centred flag (the grid leaves it to the market rules).
    BOOL m_openCentred = FALSE;
    // Off: the price area shows the indicator's lines without the cell's bars.
    BOOL m_showBars = TRUE;

private:
    // What the cell's formula runs over: its own security, cycle and bars;
    // the rest from the holder.
    class CCellOwner : public IChartPaneOwner {
    public:
        explicit CCellOwner(CMultiChartSingleWnd& cell) : m_cell(cell) {}
        CSecurities* GetSecurity() const override { return m_cell.m_pOwnSecurity; }
        uint16_t GetDataCycle() const override { return m_cell.m_wPaneCycle; }
        SChartDataList* GetMainDataList() const override { return m_cell.m_pDataList; }
        float GetQuoteField(int field, CSecurities* security) const override;
        bool LoadAuxDataList(uint16_t cycle, CSecurities* security, SChartDataList* out) override;
        bool GetVisibleBarRange(int* first, int* last) const override;

    private:
        CMultiChartSingleWnd& m_cell;
    };
    float Quote(int field) const;
    void ShowSeriesFrom(int first);

    CCellOwner m_cellOwner{*this};
    IChartPaneOwner* m_pHolder = nullptr;
    uint16_t m_wPaneCycle = 8;
    uint16_t m_wLoadedCycle = 0;
    SMultiCellLayout m_layout;
};

// The indicator every cell runs, program-wide (the grid's cells and the
// small-chart regions'): the formula with its 16 values; none set, the cells
// show their default lines.
class CFormulaObject;
class CFormulaTree;
namespace SharedMainPaneFormula {
// The formula with its default values; null clears it.
void Set(CFormulaObject* formula);
// Set only while none is set (the small-chart regions' "MA").
void InitialiseIfUnset(CFormulaObject* formula);
CFormulaObject* Get();
// Clears the formula when it is no longer in the tree (the user deleted it),
// before anything paints with it, and tells the listener; true when it did.
bool ForgetIfNotIn(const CFormulaTree* tree);
// The small-chart regions compute their cells again when the formula is forgotten.
void SetForgottenListener(std::function<void()> listener);
} // namespace SharedMainPaneFormula
