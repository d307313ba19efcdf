#pragma once
// An indicator pane: one band of a chart window showing the output lines of
// one or more indicator formulas over the chart's bars, on its own value axis
// and the time axis of the window's main pane. It is not a region: the chart
// window creates it, lays it out, computes it and paints it (DrawPane in
// chartcore/ui/PanePainter.h), and routes the mouse to it.
//
// The chart window's order: construct, SetMainPane, SetRect, AddIndicator per
// formula, SetDataList, Calculate, AutoScale(TRUE), RecalcLayout, then paint.
// Formulas run only in Calculate and CalcIndicator: a change of the visible
// bars needs AutoScale(TRUE) and a repaint, never a run.

#include "chartcore/series/ChartObject.h"
#include "chartcore/series/ChartSeriesOwner.h"
#include "foundation/objmodel/QVObject.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

class CDC;
class CDrawFncObjArr;
class CFormulaResultObj;
class CFmlParamGroup;
class IPaneDrawing;
class IPaneDrawingSet;
class CFormulaObject;
class CObjArrGroup;
class IPaneInterpreter;
class CSecurities;
class IChartPaneOwner;
class SChartDataList;

// The painter a pane is drawn by.
enum class ChartPaneKind { Indicator, Price, PriceVolume };

// Display state that hides the pane.
inline constexpr int kPaneHidden = 6;
// The formula error shown as an empty pane ("公式运行缺少数据").
inline constexpr int kPaneSilentError = 75;
// Pane metrics the chart window gives: title height, time-axis height,
// value-axis width, value-axis bottom inset.
enum : int { kMetricTitle = 0, kMetricTimeAxis = 1, kMetricAxisWidth = 2, kMetricAxisInset = 3 };

// The user's saved parameter sets the panes take values from (setting 38);
// null: none.
void SetPaneParamSets(CFmlParamGroup* sets);

class CIndicatorRegion : public CChartObject, public CQVObject, public IChartSeriesOwner {
public:
    CIndicatorRegion();
    ~CIndicatorRegion() override;

    virtual ChartPaneKind PaneKind() const { return ChartPaneKind::Indicator; }

    // ---- binding
    // Takes the main pane's time axis.
    void SetMainPane(CIndicatorRegion* mainPane);
    CIndicatorRegion* GetMainPane() const { return m_pMainPane; }
    // Stores the list and its cycle; nothing is recomputed.
    virtual void SetDataList(SChartDataList* list);
    // Copies the rectangle, stores the owner and places the value axis by
    // the right-axis setting. No relayout.
    virtual BOOL SetRect(const CRect* rect, IChartPaneOwner* owner);
    virtual void OnRectChanged() {}
    void SetMetrics(const int* metrics) { m_pMetrics = metrics; }
    IChartPaneOwner* GetPaneOwner() const { return m_pOwner; }

    // ---- indicator groups
    // Appends a group for the formula (null: nothing); the values, else the
    // saved ones (setting 38), else the defaults. Not computed.
    void AddIndicator(CFormulaObject* formula, const float* values = nullptr);
    BOOL RemoveIndicator(int index);
    // New parameter values of group i; the next CalculateIfChanged runs it.
    BOOL SetIndicatorParams(int index, const float* values);
    CFormulaObject* GetFirstFormula() const;
    std::string GetFormulaName() const;
    const std::vector<CObjArrGroup*>& Groups() const { return m_arrGroups; }
    // Every group run again.
    virtual void Calculate();
    // Calculate, only when the data, the groups or their parameters changed
    // since the last run; TRUE when it ran.
    BOOL CalculateIfChanged();
    // After Calculate (or CalculateIfChanged): whether a series now differs
    // from before anywhere but at the last bar (a value, its length, its
    // first valid bar, or the series themselves), so that more than the
    // last bar's column has to be painted again. False when nothing ran.
    bool ChangedBeforeLastBar() const { return m_bChangedBeforeLastBar; }
    // Group i's formula run through the interpreter and its series rebuilt.
    void CalcIndicator(int index);
    // The series takes the pane's axes and, when asked, the next palette colour.
    void AttachObjArr(CChartObjArr* series, BOOL assignColour);
    virtual void ClearAll();

    // Securities read by DATA2..DATA10: the main pane's overlays (none
    // until overlays are shown). Slot k's security, bars and first valid bar.
    virtual int GetOverlayCount() const { return 0; }
    virtual bool GetOverlayData(int k, CSecurities** security, SChartDataList** list, int* firstValid) const
    {
        return false;
    }

    // ---- scale and layout
    virtual BOOL AutoScale(BOOL apply);
    virtual void RecalcLayout() override;

    // ---- what the painter reads
    // The bar the title shows (the owner's cursor bar in the list), -1 none.
    int TitleCursorIndex() const;
    // The message the pane shows instead of its series, decided by the first
    // group; empty when there is none.
    std::string PaneMessage() const;
    // "(12,26,9)" of a group's parameters; empty without parameters.
    static std::string ParamText(const CObjArrGroup& group);
    // One line of the title: name, parameters and the values at the cursor.
    std::string TitleText() const;
    int Metric(int i) const { return m_pMetrics ? m_pMetrics[i] : 0; }
    bool IsMainPane() const { return m_bMainPane != 0; }
    const CRect& GetPaneRect() const { return m_rcPane; }

    // ---- the user's drawings: the drawing store's set of the pane's
    // security, period and key, shown by one pane at a time
    // "MAIN" for the price pane and a pane with its own security, else the
    // first formula's name; empty: the pane takes no drawings.
    std::string DrawingKey() const;
    // Finds the pane's set and attaches it; a set another pane shows is taken
    // over (that pane lets go of it).
    void AttachDrawings();
    // Files a finished drawing under the pane's set (made when needed); FALSE
    // without security or key, and the caller keeps the drawing.
    BOOL AddPaintObject(IPaneDrawing* object);
    // Removes and deletes one drawing; an emptied set leaves the store.
    BOOL RemovePaintObject(IPaneDrawing* object);
    BOOL RemoveDeletedPaintObjects();
    // Every drawing of the pane's set removed and deleted.
    BOOL RemoveAllPaintObjects();
    // Paints the drawings of the owner's current security (nothing while
    // setting 54 hides them).
    void DrawPaintObjects(CDC* dc);
    // The first drawing under the point, null none (or hidden by setting 54).
    IPaneDrawing* HitPaintObject(int x, int y);
    // The attached set while it is still this pane's, else null.
    IPaneDrawingSet* AttachedDrawings() const;
    // The bars a drawing of this pane maps its anchors with.
    SChartDataList* DrawingBars() const;

    // IChartSeriesOwner
    CSecurities* GetChartSecurity() const override;
    int GetChartCycle() const override;
    bool ShowsSwingPrices() const override;
    float GetQuoteField(int field, CSecurities* security) const override;

    // ---- fields
    uint16_t m_wDataCycle = 8;
    BOOL m_bIntradayLayout = FALSE;
    BOOL m_bSwingLabels = FALSE;
    CRect m_rcLeftLabels;
    CRect m_rcRightLabels;
    CRect m_rcPane;
    int m_nTitleCursor = -1;
    // The x of the title's first value as its last paint placed it (INT_MIN:
    // none): left of it the title shows only what does not follow the bar.
    int m_nTitleValuesFrom = INT_MIN;
    int m_nPaletteIndex = 0;
    int m_nDrawFncInUse = 0;
    int m_nDisplayState = 1;
    int m_nExtraTopInset = 0;
    BOOL m_bAxisOnLeft = FALSE;
    BOOL m_bCandleOverlay = FALSE;
    BOOL m_bOwnSecurity = FALSE;
    BOOL m_bSelected = FALSE;
    CSecurities* m_pOwnSecurity = nullptr;
    // Set by the intraday layout's paint: x of the first and last grid line.
    int m_nFirstGridX = 0;
    int m_nLastGridX = 0;

protected:
    // What the last run was computed from: the list, its length and last bar.
    struct SDataSignature {
        const void* list = nullptr;
        const void* security = nullptr;
        int count = 0;
        uint32_t lastTime = 0;
        float lastClose = 0;
        float lastVolume = 0;
        bool operator==(const SDataSignature&) const = default;
    };
    SDataSignature DataSignature() const;
    void BuildSeries(CObjArrGroup& group, const IPaneInterpreter& run);
    // The group's formula run over the owner's bars as an indicator is run
    // (the caller clears the code after reading the lines); the error code.
    // A run that ended over its budget is not repeated (its error is given
    // again) until its formula, parameters, security, period or bar count
    // change.
    int RunGroupFormula(CObjArrGroup& group, IPaneInterpreter& run);
    int RunGroupFormulaNow(CObjArrGroup& group, IPaneInterpreter& run);
    // A drawing-function line shown through a series of the pane's pool.
    void AddDrawFncSeries(CObjArrGroup& group, const CFormulaResultObj& line, int index);
    CDrawFncObjArr* TakePooledDrawFncSeries();
    // The owner's security (the own one with the own-security flag).
    CSecurities* PaneSecurity() const;

    bool DrawingTarget(CSecurities** security, uint16_t* period) const;
    void TakeDrawingSet(IPaneDrawingSet* set);
    void ReleaseDrawingSet();
    BOOL FinishDrawingRemoval(IPaneDrawingSet* set);

    IChartPaneOwner* m_pOwner = nullptr;  // never owned
    // The attached drawing set (owned by the store) and the store's
    // generation when it was attached.
    IPaneDrawingSet* m_pDrawingSet = nullptr;
    uint32_t m_nDrawingGeneration = 0;
    CIndicatorRegion* m_pMainPane = nullptr; // never owned
    BOOL m_bMainPane = FALSE;
    const int* m_pMetrics = nullptr;
    std::vector<CObjArrGroup*> m_arrGroups; // owned
    bool m_bDirty = true;
    bool m_bChangedBeforeLastBar = false;
    SDataSignature m_signature;
};
