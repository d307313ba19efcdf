#pragma once
// "另存版面文件" (dialog 430): the scheme, the market (or every market,
// "全局市场") and the page name under which a chart window stores the page
// it shows.

#include "controls/dialogs/QVBaseDialog.h"

#include <string>

class CLayoutItemGroup;
class CLayoutTree;
class CSecuritiesList;
class QTreeWidget;

class CSchemeSaveAsDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 430;
    static constexpr UINT IDC_SCHEMES = 1317, IDC_PAGE_NAME = 1132, IDC_MARKETS = 1318;

    // current: the page the chart shows (null when none).
    CSchemeSaveAsDlg(const CLayoutTree* tree, const CSecuritiesList* markets, const CLayoutItemGroup* current,
                     CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    QTreeWidget* Schemes() const { return m_pSchemes; }
    QTreeWidget* Markets() const { return m_pMarkets; }

    // After OK.
    std::string m_strPageName;
    std::string m_strSchemeName;
    std::string m_strMarketCode; // "PUBLIC" for every market

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    const CLayoutTree* m_pTree;
    const CSecuritiesList* m_pMarketList;
    const CLayoutItemGroup* m_pCurrent;
    QTreeWidget* m_pSchemes = nullptr;
    QTreeWidget* m_pMarkets = nullptr;
};
