#pragma once
// The extended-data manager (dialog 283): "扩展数据管理" over the 19
// per-security items, or "横向统计管理" over the statistic items, which it
// can also add to (at most 100). Its rows are edited in the properties
// dialog, cleared and recalculated; the catalogue is saved whenever the
// manager closes, and the views are told after every recalculation.

#include "controls/dialogs/QVBaseDialog.h"

#include <functional>
#include <mutex>

class CExtDefDataGroup;
class CExtDefineData;
class CSecuritiesList;
class IExtDataCalculator;
class QTreeWidget;

// What the manager works with; the program's objects, or a test's.
struct SExtDataManServices {
    CExtDefDataGroup* group = nullptr;
    CSecuritiesList* securities = nullptr;
    IExtDataCalculator* calculator = nullptr;
    // Held while the catalogue changes; formulas on workers read it under the same lock.
    std::mutex* catalogueLock = nullptr;
    // One item recalculated from its start and stored (under a progress window).
    std::function<void(CExtDefineData*)> recalculate;
    // Every view refreshes.
    std::function<void()> notifyViews;
};

class CExtDataManDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 283;
    enum : UINT {
        IDC_LIST = 1317, IDC_REFRESH_ALL = 1007, IDC_REFRESH = 1008, IDC_DELETE = 1009, IDC_EDIT = 1010,
        IDC_NEW = 1011, IDC_SYNC = 1082,
    };
    static constexpr int kMaxStatItems = 100;

    // mode: 1 per-security items, 0 statistic items.
    explicit CExtDataManDlg(const SExtDataManServices& services, int mode = 1, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override { OnClose(); }
    void OnCancel() override { OnClose(); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnEdit();
    void OnNew();
    void OnDelete();
    void OnRefresh();
    void OnRefreshAll();
    void OnClose();

    QTreeWidget* List() const { return m_pList; }
    // The row's item; null beyond the catalogue.
    CExtDefineData* ItemOfRow(int row) const;
    int RowCount() const;
    bool Modified() const { return m_bModified; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    void FillRows();
    void DrawRow(int row);
    std::vector<int> SelectedRows() const;
    void Recalculate(CExtDefineData* item);
    void NotifyViews();

    SExtDataManServices m_services;
    int m_nMode = 1;
    bool m_bModified = false;
    QTreeWidget* m_pList = nullptr;
};
