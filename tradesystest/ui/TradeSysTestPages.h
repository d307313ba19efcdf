#pragma once
// The pages of the test wizard "系统测试平台" after its first: the buy rules
// (template 115), the trading method (116), the stops (117), the market
// model (118), the settings text (119) and the optimisation page (120).
// Each loads from the wizard's model and saves into it; a save that finds a
// wrong value tells the user and fails, and the wizard keeps the step.

#include "controls/ui/StackedDialog.h"

#include <memory>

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
    void BuildControls(const DialogTemplate& tmpl) override;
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

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    std::unique_ptr<CQVRichEditCtrl> m_pText;
};

// Step 6 is reached only by an optimisation, which the wizard does not
// offer yet: the page shows its controls greyed.
class CTradeSysTestYhcs : public CTradeSysTestPage {
public:
    static constexpr UINT IDD = 120;
    explicit CTradeSysTestYhcs(CWnd* parent);
    BOOL OnInitDialog() override;
    void Load() override {}
    BOOL Save() override { return TRUE; }
};

void RegisterTradeSysTestPageTemplates();
