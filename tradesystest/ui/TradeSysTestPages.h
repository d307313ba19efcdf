#pragma once
// The pages of the test wizard "系统测试平台" after its first: the buy rules
// (template 115), the trading method (116), the stops (117), the market
// model (118), the settings text (119) and the optimisation page (120).
// Each loads from the wizard's model and saves into it; a save that finds a
// wrong value tells the user and fails, and the wizard keeps the step.

#include "controls/ui/StackedDialog.h"

#include "tradesystest/TradeRecords.h"
#include "platform/core/GdiTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CQVRichEditCtrl;
class CTradeSysBaseModel;
class QListWidget;

class CTradeSysTestPage : public CStackedPage {
public:
    CTradeSysTestPage(UINT templateId, CWnd* parent) : CStackedPage(templateId, parent) {}
    void SetModel(CTradeSysBaseModel* model) { m_pModel = model; }
    virtual void Load() = 0;
    virtual BOOL Save() = 0;

protected:
    CTradeSysBaseModel* m_pModel = nullptr;
};

class CTradeSysTestMrtj : public CTradeSysTestPage {
public:
    static constexpr UINT IDD = 115;
    enum : UINT {
        IDC_START = 1031, IDC_END = 1214, IDC_DESCRIPTION = 1207, IDC_END_CLOSE = 1132, IDC_MONEY = 1205,
        IDC_AMOUNT = 1180, IDC_AMOUNT_LEFT = 1209, IDC_AMOUNT_RIGHT = 1210, IDC_CONSECUTIVE = 1211,
        IDC_CHANGE_LABEL = 1212, IDC_CHANGE = 1181, IDC_IGNORE = 1083, IDC_IGNORE_WINDOW = 1182, IDC_SHARE_LIMIT = 1183,
    };
    explicit CTradeSysTestMrtj(CWnd* parent);
    BOOL OnInitDialog() override;
    void Load() override;
    BOOL Save() override;
    // The enabling and labels of the money and repeat rules, after the combos.
    void UpdateControls();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;
};

class CTradeSysTestJyfs : public CTradeSysTestPage {
public:
    static constexpr UINT IDD = 116;
    enum : UINT {
        IDC_BY_AMOUNT = 1053, IDC_BY_VOLUME = 1054, IDC_BUY_FEE = 1180, IDC_SELL_FEE = 1181, IDC_PER_LOT = 1187,
        IDC_STOCK = 1055, IDC_FUTURES = 1056, IDC_POINT_VALUE = 1182, IDC_CONTRACT_MONEY = 1183, IDC_MARGIN = 1186,
        IDC_FIXED = 1057, IDC_PERCENT = 1058, IDC_DEV_FIXED = 1185, IDC_DEV_PERCENT = 1184, IDC_LONG = 1059,
        IDC_SHORT = 1060, IDC_ONE_WAY = 1061, IDC_TWO_WAY = 1062, IDC_LONG_ENTRY = 1132, IDC_LONG_EXIT = 1133,
        IDC_SHORT_ENTRY = 1134, IDC_SHORT_EXIT = 1135, IDC_ODD_LOTS = 1082,
    };
    explicit CTradeSysTestJyfs(CWnd* parent);
    BOOL OnInitDialog() override;
    void Load() override;
    BOOL Save() override;
    void UpdateControls();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;
};

class CTradeSysTestPctj : public CTradeSysTestPage {
public:
    static constexpr UINT IDD = 117;
    enum : UINT {
        IDC_TARGET_PERIOD = 1082, IDC_PERIOD = 1180, IDC_TARGET_PROFIT = 1086, IDC_PROFIT = 1186,
        IDC_MAX_LOSS = 1083, IDC_LOSS = 1181, IDC_DRAWDOWN = 1084, IDC_DRAWDOWN_BARS = 1182, IDC_DRAWDOWN_RATE = 1183,
        IDC_SIDEWAYS = 1085, IDC_SIDEWAYS_BARS = 1184, IDC_SIDEWAYS_RISE = 1185, IDC_PROPORTION = 1187,
        IDC_CONDITION_PRICE = 1133, IDC_CLOSING_PRICE = 1132,
    };
    explicit CTradeSysTestPctj(CWnd* parent);
    BOOL OnInitDialog() override;
    void Load() override;
    BOOL Save() override;
    void UpdateControls();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CTradeSysTestScmx : public CTradeSysTestPage {
public:
    static constexpr UINT IDD = 118;
    enum : UINT {
        IDC_SINGLE = 1053, IDC_MARKET = 1054, IDC_CAPITAL_LABEL = 1071, IDC_CAPITAL = 1182, IDC_HOLD_LABEL = 1066,
        IDC_HOLD_LIMIT = 1180, IDC_HOLD_UNIT = 1067, IDC_MULTI_GROUP = 1072, IDC_BUY_ALL = 1055, IDC_BUY_LIMITED = 1056,
        IDC_BUY_LIMIT = 1181, IDC_BUY_UNIT = 1068, IDC_ORDER_LABEL = 1069, IDC_RANDOM = 1057, IDC_SORTED = 1058,
        IDC_DESCENDING = 1059, IDC_ASCENDING = 1060, IDC_SORT_TEXT = 1237, IDC_SECURITIES = 1317, IDC_ADD = 1254,
        IDC_REMOVE = 1262, IDC_ORDER_GROUP = 1073, IDC_DIRECTION_GROUP = 1074,
    };
    explicit CTradeSysTestScmx(CWnd* parent);
    BOOL OnInitDialog() override;
    void Load() override;
    BOOL Save() override;
    void UpdateControls();
    // "加入" and "删除" as their clicks run them.
    void AddSecurities();
    void RemoveSelected();
    // Appends the securities the list does not hold yet.
    void AddToList(const std::vector<class CSecurities*>& chosen);
    QListWidget* List() const { return m_pList; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    void FillList();
    void PickSortCondition();
    QListWidget* m_pList = nullptr;
    std::unique_ptr<class CCondition> m_pSort;
};

class CTradeSysTestCssz : public CTradeSysTestPage {
public:
    static constexpr UINT IDD = 119;
    enum : UINT { IDC_TEXT = 1180, IDC_SAVE_DEFAULT = 1006, IDC_OPTIMISE = 1007, IDC_CONDITION_ANALYSIS = 1082 };
    explicit CTradeSysTestCssz(CWnd* parent);
    ~CTradeSysTestCssz() override;
    BOOL OnInitDialog() override;
    void Load() override;
    BOOL Save() override { return TRUE; }
    std::string Text() const;
    // What "优化参数" does: the wizard's optimisation settings.
    void SetOptimiseAction(std::function<void()> action) { m_optimise = std::move(action); }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    std::unique_ptr<CQVRichEditCtrl> m_pText;
    std::function<void()> m_optimise;
};

// The optimisation page (120): the runs of an optimisation as a graph over
// the parameters chosen (with the measures and sliders that fix the other
// parameters) or as a list drawn from the page's copy of the results,
// sortable by each measure. A double click on a row starts a single test
// with its parameters; "重新优化" and a region marked on the graph optimise
// again over new ranges. Only the runs that finished are shown.
class CTradeSysOptWnd;
class CTradeSysTestYhcs : public CTradeSysTestPage {
public:
    static constexpr UINT IDD = 120;
    enum : UINT {
        IDC_TABS = 1294, IDC_MEASURES = 1252, IDC_LIST = 1317, IDC_X = 1132, IDC_X_LABEL = 1069, IDC_Y_CHECK = 1082,
        IDC_Y = 1133, IDC_SLIDER1 = 1242, IDC_LABEL1 = 1066, IDC_GRAPH = 1240, IDC_REOPTIMISE = 1007, IDC_SAVE = 1008,
        IDC_MARK_REGION = 1006,
    };
    static constexpr int kSliders = 3;
    // Told when a row is double-clicked: the wizard's start for this step.
    using StartAction = std::function<void()>;

    explicit CTradeSysTestYhcs(CWnd* parent);
    ~CTradeSysTestYhcs() override;
    BOOL OnInitDialog() override;
    void Load() override {}
    BOOL Save() override { return TRUE; }
    void SetStartAction(StartAction action) { m_start = std::move(action); }
    // "重新优化": the wizard's optimisation settings, then a new optimisation.
    void SetReoptimiseAction(StartAction action) { m_reoptimise = std::move(action); }
    void Reoptimise();

    // Before an optimisation starts: one zeroed record per run, with its parameters.
    void Prepare();
    // When the wizard shows the step for an optimisation: the choosers.
    void Bind();
    // After the optimisation: the page's copy of the model's results.
    void ShowResults();
    // The running state: the buttons are hidden while it runs.
    void SetRunning(bool running);
    // The parameters a single test from this step takes: the selected
    // row's, else the model's current ones. False when there are none.
    bool ChosenParams(float* values) const;

    // The list's column click (0 the run order, 1-5 a measure) and a tab.
    void SortByColumn(int column);
    void SelectTab(int tab);
    void SelectRow(int row);
    void DoubleClickRow(int row);
    // The choosers as the user changes them.
    void SetXChoice(int index);
    void SetYChoice(int index);
    void SetYEnabled(bool on);
    void ToggleMeasure(int measure);

    const std::vector<STradeOptResult>& Results() const { return m_results; }
    int View() const { return m_nView; }
    bool YFlag() const { return m_bY != 0; }
    int XChoice() const { return m_nX; }
    int YChoice() const { return m_nY; }
    int SlidersInUse() const;
    int SliderParam(int slider) const { return m_sliders[slider].param; }
    int SliderMaximum(int slider) const;
    int SliderPosition(int slider) const { return m_sliders[slider].position; }
    // The text and colour of a list cell as the list draws it.
    std::string CellText(int row, int column) const;
    COLORREF RowColour(int row) const;
    class QTableView* ListView() const { return m_pList; }
    CTradeSysOptWnd* Graph() const { return m_pGraph.get(); }
    // "划定优化区" pressed or released.
    void SetMarkRegion(bool on);
    // The graph worked out again from the choosers (graph view only).
    void Refresh();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    class CRunModel;
    struct SSlider {
        bool inUse = false;
        int position = 0;
        int param = -1;
    };
    void SetUpChoosers();
    void SetUpSliders();
    void StoreMeasureFlags();
    void ShowView();
    int OptimisedParam(int index) const;
    int OptimisedCount() const;

    std::unique_ptr<CRunModel> m_pRuns;
    std::unique_ptr<CTradeSysOptWnd> m_pGraph;
    std::vector<STradeOptResult> m_runOrder; // the graph's: every record by run number
    class QTableView* m_pList = nullptr;
    class QTabBar* m_pTabs = nullptr;
    class QTreeWidget* m_pMeasures = nullptr;
    class QSlider* m_pSliderWidgets[kSliders] = {};
    int m_nView = 1;
    int m_bY = 0;
    int m_nX = 0;
    int m_nY = 0;
    SSlider m_sliders[kSliders];
    int m_bMarkRegion = 0;
    float m_fChosen[kTradeParamCount] = {};
    std::vector<STradeOptResult> m_results;
    int m_nOptimised = 0;
    int m_nSelected = -1;
    bool m_bUpdating = false; // the page itself sets the tab or the checks
    StartAction m_start;
    StartAction m_reoptimise;
};

void RegisterTradeSysTestPageTemplates();
