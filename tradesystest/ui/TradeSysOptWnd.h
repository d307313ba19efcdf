#pragma once
// The optimisation page's graph: a colour map of one measure over two
// optimised parameters, or curves of the shown measures over one, with its
// legend below. A click (or a move with the button held) picks a
// combination, whose parameters and measures are written beside the
// legend and whose level the legend marks. With region marking on, a drag
// narrows the ranges of the parameters to the columns (and rows) it
// covered and asks for a new optimisation over them.
//
// The map and legend are drawn into a kept image; the cell tracker, the
// picked run's lines, the legend marker and the rubber band are drawn over
// it at each paint, so moving them never draws the map again. A drag is
// held within the chart in the logic; the pointer is never confined.

#include "platform/gui/Wnd.h"
#include "tradesystest/TradeOptMap.h"
#include "tradesystest/ui/TradeKeptImage.h"

#include <functional>
#include <vector>

class CTradeSysBaseModel;

class CTradeSysOptWnd : public CWnd {
public:
    CTradeSysOptWnd();
    ~CTradeSysOptWnd() override;

    // The model and the runs drawn (both kept by the page).
    void SetModel(CTradeSysBaseModel* model, const std::vector<STradeOptResult>* results);
    // After a drag narrowed a range: the page's new optimisation.
    void SetNarrowedAction(std::function<void()> action) { m_narrowed = std::move(action); }
    void SetTwoParams(bool on) { m_bTwoParams = on; }
    void SetParams(int xParam, int yParam);
    // The value positions of the parameters the sliders fix (-1: none).
    void SetFixedPositions(const int* positions);
    void SetMarkRegion(bool on);
    // Works the map out again: region marking and a drag in progress end.
    void BuildData();
    void Clear();
    // The picked run's parameters into values, or the model's when none is picked.
    void GetChosenParams(float* values) const;

    // The model's range of a parameter narrowed to value positions low..high
    // (either order); false when it stays as it was.
    bool NarrowRange(int param, int low, int high);

    // The mouse as the window gets it (client coordinates).
    void Press(CPoint point);
    void Move(CPoint point, bool buttonHeld);
    void Release(CPoint point);

    const STradeOptMap& Map() const { return m_map; }
    int ChosenRun() const { return m_nChosenRun; }
    bool SelectionShown() const { return m_bSelectionShown; }
    bool Dragging() const { return m_bDragging; }
    bool MarkRegion() const { return m_bMarkRegion; }
    int CursorColumn() const { return m_nCursorColumn; }
    int CursorRow() const { return m_nCursorRow; }
    const CRect& ChartRect() const { return m_rcChart; }
    const CRect& LegendBar() const { return m_rcLegendBar; }
    int LegendMarkerY() const { return m_nMarkerY; }
    const CRect& RubberBand() const { return m_rcRubber; }
    // The centre of a cell (curves: of a column at mid height).
    CPoint CellCentre(int column, int row) const;
    // The lines beside the legend for the picked run (empty without one).
    const std::vector<std::string>& RunInfo() const { return m_info; }
    int ImageDraws() const { return m_image.Draws(); }
    // Draws the kept image and the overlays into dc (the paint handler's work).
    void PaintInto(CDC& dc);

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;
    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void LayoutRects();
    void Select(CPoint point);
    CPoint Clamped(CPoint point) const;
    void DrawImage(CDC& dc);
    void DrawMap(CDC& dc);
    void DrawCurves(CDC& dc);
    void DrawLegend(CDC& dc);
    void DrawOverlays(CDC& dc);
    void Redraw();

    CTradeSysBaseModel* m_pModel = nullptr;
    const std::vector<STradeOptResult>* m_pResults = nullptr;
    std::function<void()> m_narrowed;
    bool m_bTwoParams = false;
    bool m_bSelectionShown = false;
    bool m_bMarkRegion = false;
    bool m_bDragging = false;
    CPoint m_ptPress, m_ptDrag, m_ptSelect;
    CRect m_rcRubber;
    int m_nXParam = -1, m_nYParam = -1;
    int m_nCursorColumn = -1, m_nCursorRow = -1;
    int m_fixed[16];
    STradeOptMap m_map;
    CRect m_rcClient, m_rcChart, m_rcText, m_rcLegendBar;
    int m_nLineHeight = 14;
    int m_nMarkerY = 0;
    int m_nChosenRun = -1;
    std::vector<std::string> m_info;
    double m_fCellWidth = 1, m_fCellHeight = 1;
    double m_fLegendScale = 0;
    CTradeKeptImage m_image;
};
