#pragma once
// "相关性排序" (template 381): every pair of a cross analysis, ascending by
// its coefficient; a double click shows the first security in a chart with
// the second overlaid.

#include "analysis/CorrAnaView.h"
#include "controls/dialogs/QVModelessDlg.h"

#include <vector>

class CCorrAnaObj;
class QTreeWidget;

class CCorrAnaSortDlg : public CQVModelessDlg {
public:
    static constexpr UINT IDD = 381;
    enum : UINT { IDC_LIST = 1317 };

    explicit CCorrAnaSortDlg(CWnd* parent = nullptr);

    BOOL EnsureCreated();
    void SetObject(CCorrAnaObj* object) { m_pObject = object; }
    // The pairs of the analysis anew, and the list.
    void Rebuild();
    BOOL OnInitDialog() override;

    const std::vector<SCorrPair>& Pairs() const { return m_pairs; }
    QTreeWidget* List() const { return m_pList; }
    // A double click on pair row.
    void OpenPair(int row);

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    CCorrAnaObj* m_pObject = nullptr;
    std::vector<SCorrPair> m_pairs;
    QTreeWidget* m_pList = nullptr;
};
