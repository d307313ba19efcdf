#pragma once
// Small pickers other windows open: a layout scheme applied at once to a
// chart ("选择界面方案", 429), a date ("选择日期", 528), the often-used
// indicators to remove ("请选择需要删除的常用指标", 435), and the slot of the
// formula picker ("选择指标", 103), which the formula tools fill.

#include "controls/dialogs/QVBaseDialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QListWidget;

// What the scheme picker needs of the chart view it works for.
class ISchemeChartView {
public:
    virtual ~ISchemeChartView() = default;
    virtual std::vector<std::string> GetSchemeNames() const = 0;
    virtual void SwitchScheme(const std::string& name) = 0;
    // The new-scheme dialog over the template scheme; true when a scheme was stored.
    virtual bool NewSchemeFrom(const std::string& templateName, const std::string& defaultName) = 0;
    // Asks, then deletes; true when deleted.
    virtual bool DeleteScheme(const std::string& name) = 0;
};

class CSelectSchemeDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 429;
    static constexpr UINT IDC_LIST = 1317, IDC_NEW = 1006, IDC_DELETE = 1007;
    explicit CSelectSchemeDlg(ISchemeChartView* view, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    QListWidget* List() const { return m_pList; }
    void OnNewScheme();
    void OnDeleteScheme();

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Refill();
    std::string SelectedName() const;
    ISchemeChartView* m_pView;
    QListWidget* m_pList = nullptr;
};

class CSelectTimeDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 528;
    static constexpr UINT IDC_DATE = 1253;
    explicit CSelectTimeDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    // The date as yyyymmdd: set before DoModal, read after OK.
    uint32_t m_nDate = 0;
    // Sets the picker's date (as the user would).
    void SetPickerDate(uint32_t yyyymmdd);

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    QWidget* m_pPicker = nullptr;
};

// One often-used indicator of the list shown.
struct SOftenFormulaRow {
    std::string name;
    std::string description;
};

class CSelOftenFmlDLg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 435;
    static constexpr UINT IDC_LIST = 1317;
    // kind: which of the program's two lists the rows come from (kept for the opener).
    CSelOftenFmlDLg(int kind, std::vector<SOftenFormulaRow> rows, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    QListWidget* List() const { return m_pList; }

    int m_nKind;
    // After OK: the checked rows, in row order; the opener removes those formulas.
    std::vector<size_t> m_arrChecked;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    std::vector<SOftenFormulaRow> m_rows;
    QListWidget* m_pList = nullptr;
};

// The formula picker's slot: the formula tools register the page that picks a
// formula with its parameters and period in the given tree mode.
struct SFormulaChoice {
    int treeMode = 5;
    bool overlayOnly = false;   // only main-chart overlay indicators
    bool useExRights = false;   // "使用除权数据"
    std::string formulaName;    // after OK
    std::vector<float> params;  // after OK
    int period = -1;            // after OK
};
using SelectFormulaRunner = std::function<bool(SFormulaChoice& choice, CWnd* parent)>;
void SetSelectFormulaRunner(SelectFormulaRunner runner);
// The picker; without one registered the user is told "「选择指标」尚未提供" and false comes back.
bool RunSelectFormula(SFormulaChoice& choice, CWnd* parent = nullptr);
