#pragma once
// "自定义数据管理" (dialog 285): the catalogue of self-defined data with its
// commands: new items, their properties and values, deletion, text import
// (one file or many) and export, and the refresh of items linked to an
// indicator. The catalogue is written when the manager closes after a change.
// While a refresh or an import pumps its progress, the manager's controls
// stay disabled, so that nothing starts a second one.

#include "controls/dialogs/QVBaseDialog.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class CSelfDefDataGroup;
class CSelfDefineData;
class CSecuritiesList;
class IExtDataCalculator;
class QTreeWidget;

// What the self-defined data dialogs work with; the program's objects, or a test's.
struct SSelfDataManServices {
    CSelfDefDataGroup* group = nullptr;
    CSecuritiesList* securities = nullptr;
    IExtDataCalculator* calculator = nullptr;
    // Held while the catalogue changes; formulas on workers read it under the same lock.
    std::mutex* catalogueLock = nullptr;
    // The item's linked indicator calculated from date (0: the whole history)
    // and stored, under a progress window; the count of the calculation.
    std::function<int(CSelfDefineData*, uint32_t date)> calculate;
    // Every view refreshes (chart views reload their data).
    std::function<void()> notifyViews;
    // "横向分布图": the program's distribution window on the item's indicator;
    // unset leaves the button greyed.
    std::function<void(CSelfDefineData*)> showDistribution;
};

// Held over a change of the catalogue, when there is a lock.
std::unique_lock<std::mutex> HoldCatalogue(const SSelfDataManServices& services);

class CSelfDataManDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 285;
    enum : UINT {
        IDC_LIST = 1317, IDC_PROPERTIES = 1006, IDC_NEW = 1007, IDC_DELETE = 1008, IDC_IMPORT = 1009,
        IDC_EXPORT = 1010, IDC_REFRESH = 1011, IDC_REFRESH_ALL = 1012, IDC_EDIT_VALUES = 1013,
        IDC_SET_PERIOD = 1014, IDC_CLEAR = 1015, IDC_BATCH_IMPORT = 1016, IDC_AUTO_UPDATE = 1082,
        IDC_TODAY_ONLY = 1083, IDC_PERIOD_EXPORT = 1084, IDC_PERIOD = 1066,
    };

    explicit CSelfDataManDlg(const SSelfDataManServices& services, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override { OnClose(); }
    void OnCancel() override { OnClose(); }

    // Adds the item (its source from its link) to the catalogue and the list.
    void AddItem(CSelfDefineData* item);
    // A new item of that name (also its description) and type for an
    // import; with askLink a non-text item may be linked to an indicator
    // first. Null for an empty or invalid name or a type outside 0..3.
    CSelfDefineData* CreateItemForImport(const std::string& name, int type, bool askLink);
    void RefreshItems(const std::vector<CSelfDefineData*>& items, bool quiet);
    void EnableControls(bool enable);

    void OnNew();
    void OnProperties();
    void OnDelete();
    void OnEditValues();
    void OnImport();
    void OnExport();
    void OnSetPeriod();
    void OnBatchImport();
    void OnClose();

    QTreeWidget* List() const { return m_pList; }
    int RowCount() const;
    CSelfDefineData* ItemOfRow(int row) const;
    bool Changed() const { return m_bChanged; }
    const SSelfDataManServices& Services() const { return m_services; }
    // The import's count message and the views told when it is above 0.
    void ReportImported(int count);
    // The export period: the start day and the end day (00:00:00 each).
    int64_t m_tStart = 0;
    int64_t m_tEnd = 0;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillRows();
    void DrawRow(int row);
    void OnSelectionChanged();
    void ShowPeriod();
    std::vector<int> SelectedRows() const;
    CSelfDefineData* SelectedItem() const;
    void NotifyViews();

    SSelfDataManServices m_services;
    bool m_bChanged = false;
    bool m_bBusy = false;
    QTreeWidget* m_pList = nullptr;
};
