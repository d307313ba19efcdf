#pragma once
// The candidate-securities dialog of a pool box (dialog 384, "股票池备选证券
// 设置"): blocks from the market tree and single securities from the picker
// go into the chosen list; the reload radios choose when the candidates
// would be loaded again. The box changes only on an OK with a list.

#include "controls/dialogs/QVBaseDialog.h"
#include "screening/SecuPoolObj.h"
#include "securities/ui/MarketTreeWnd.h"

#include <cstdint>
#include <vector>

class QDateTimeEdit;
class QListWidget;

class CSecPoolRangeDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 384;
    static constexpr UINT IDC_TREE = 1252, IDC_LIST = 1317, IDC_TIME = 1253;
    static constexpr UINT IDC_ADD = 1006, IDC_ADD_SECURITY = 1007, IDC_ADD_FILE = 1008, IDC_DELETE = 1009;
    static constexpr UINT IDC_RELOAD_FIRST = 1053; // 1053-1057, one per reload mode

    CSecPoolRangeDlg(CSecuPoolRangeObj* object, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // Appends the item unless it is listed; refills the list when asked.
    void AddItem(const SPoolRangeItem& item, bool refill);
    void AddSelectedBlock();
    void AddSecurities();
    void DeleteSelected();
    void ChooseReloadMode(uint32_t mode);

    CMarketTreeWnd& Tree() { return m_tree; }
    QListWidget* List() const { return m_pList; }
    QDateTimeEdit* TimeEdit() const { return m_pTime; }
    const std::vector<SPoolRangeItem>& Items() const { return m_items; }
    bool CanAddBlock() const;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillList();
    void UpdateAddButton();

    CSecuPoolRangeObj* m_pObject;
    std::vector<SPoolRangeItem> m_items;
    uint32_t m_nReloadMode = 0;
    CMarketTreeWnd m_tree;
    QListWidget* m_pList = nullptr;
    QDateTimeEdit* m_pTime = nullptr;
};
