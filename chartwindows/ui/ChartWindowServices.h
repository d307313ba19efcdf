#pragma once
// What chart windows take from the running program: where pane formulas,
// layout pages, securities and the shared document live, and how a chart
// asks the data driver for what it lacks. Start-up fills it in; tests give
// their own. Every member may be null or empty: the chart then does without.

#include <functional>

class CFmlParamGroup;
class CFormulaObject;
class CFormulaTree;
class CWnd;
class CLayoutTree;
class CMoraineDoc;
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
};

SChartWindowServices& ChartWindowServices();
