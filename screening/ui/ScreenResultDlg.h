#pragma once
// "选股结果" (template 282): the hits of a pattern screening with the time of
// each match and its degree; selecting a row shows the security's chart.
// A click on a column title sorts by that column, descending first, then
// ascending (the order flips with each click, whichever column).

#include "controls/dialogs/QVModelessDlg.h"
#include "screening/ScreenRun.h"

#include <vector>

class QTreeWidget;

class CScreenResultDlg : public CQVModelessDlg {
public:
    static constexpr UINT IDD = 282;
    static constexpr UINT IDC_LIST = 1317;

    explicit CScreenResultDlg(CWnd* parent = nullptr);
    ~CScreenResultDlg() override;

    BOOL EnsureCreated() { return IsWindow() ? TRUE : Create(FALSE); }
    // An element-wise copy; the list and caption follow when the window exists.
    void SetResults(const std::vector<SScreenResultItem>& results);
    const std::vector<SScreenResultItem>& Results() const { return m_results; }

    BOOL OnInitDialog() override;
    void SortByColumn(int column);
    // The texts of a row's cells.
    std::string CellText(int row, int column) const;
    QTreeWidget* List() const { return m_pList; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    void FillList();
    void OnRowSelected(int row);

    QTreeWidget* m_pList = nullptr;
    std::vector<SScreenResultItem> m_results;
    uint32_t m_bAscending = 0;
};
