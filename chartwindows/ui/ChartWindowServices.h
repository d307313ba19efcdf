#pragma once
// What chart windows take from the running program: where pane formulas,
// layout pages, securities and the shared document live, and how a chart
// asks the data driver for what it lacks. Start-up fills it in; tests give
// their own. Every member may be null or empty: the chart then does without.

#include <cstdint>
#include <functional>

class CFmlParamGroup;
class IPaneDrawing;
class CFormulaObject;
class CFormulaTree;
class CWnd;
class CLayoutTree;
class CMoraineDoc;
class CSecurities;
class CSecuritiesList;
struct SDataRequest;

struct SChartWindowServices {
    CFormulaTree* formulas = nullptr;
    CLayoutTree* layouts = nullptr;      // null: the program's global tree
    CSecuritiesList* securities = nullptr; // null: the program's master list
    CMoraineDoc* document = nullptr;
    std::function<void(SDataRequest&)> requestData;
    // The indicator parameter dialog over parent for the formula: it starts
    // from values (16 cells), hands every complete set the user types to
    // apply, and gives true on OK with the confirmed set in values.
    std::function<bool(CWnd* parent, CFormulaObject* formula, float* values,
                       const std::function<void(const float*)>& apply)>
        adjustParams;
    CFmlParamGroup* paramSets = nullptr; // where confirmed values are kept (setting 38)
    // The drawing list's own commands over parent: 22917 save, 22912 save as,
    // 22913 open a file, 22914 import, 22915 export the chart's drawings,
    // 22916 back to the default file, 22843 the lock flag taken from its
    // setting. True when the drawings changed (the chart attaches them again).
    std::function<bool(unsigned id, CWnd* parent, CSecurities* security, uint16_t cycle)> drawingFiles;
    // The selected drawing's commands over parent: 22921 its settings (or
    // its text), 22922 its font; barCount bounds its anchors, repaint shows
    // what "应用" saved. True when the drawing changed.
    std::function<bool(unsigned id, CWnd* parent, IPaneDrawing* drawing, int barCount,
                       const std::function<void()>& repaint)>
        editDrawing;
    // The program ends and starts again (after the built-in layouts were restored).
    std::function<void()> restartProgram;
    // "趋势线预警": the chosen trend line's alert for the chart's security and
    // cycle; 1 made, 0 the line has one already, -1 not made.
    std::function<int(IPaneDrawing* drawing, CSecurities* security, uint16_t cycle)> addTrendLineAlert;
    // Whether the drawing shows a text the user types (22921 edits the text).
    std::function<bool(const IPaneDrawing* drawing)> isTextDrawing;
    // The symbol picker ("符号", 22848): shown over parent, made on first use.
    std::function<void(CWnd* parent)> showSymbolPicker;
    // While the picker is shown with a selection: a new symbol drawing of it
    // (held as being edited, as the store's new drawings are), the picker's
    // selection cleared; null otherwise.
    std::function<IPaneDrawing*(CSecurities* security)> takePickedSymbol;
};

SChartWindowServices& ChartWindowServices();
