#pragma once
// "创建新方案" (dialog 473): the new scheme's name and the pages of an
// existing scheme (its list for one market) that it starts with.

#include "controls/dialogs/QVBaseDialog.h"

#include <string>
#include <vector>

class CLayoutItemGroup;
class CLayoutTree;
class CMarketLayoutScheme;
class QTreeWidget;

class CNewSchemeDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 473;
    static constexpr UINT IDC_NAME = 1180, IDC_PAGES = 1317;

    CNewSchemeDlg(const CLayoutTree* tree, CWnd* parent = nullptr);
    // The pages offered come from the market scheme's index.
    void SetScheme(CMarketLayoutScheme* scheme);

    BOOL OnInitDialog() override;
    void OnOK() override;
    QTreeWidget* Pages() const { return m_pList; }

    std::string m_strName;
    // After OK: the checked pages, in row order (not owned).
    std::vector<const CLayoutItemGroup*> m_arrPages;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    const CLayoutTree* m_pTree;
    CMarketLayoutScheme* m_pScheme = nullptr;
    std::string m_strSchemeName;
    QTreeWidget* m_pList = nullptr;
};
