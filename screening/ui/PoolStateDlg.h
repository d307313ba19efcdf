#pragma once
// The properties of a pool state (dialog 387, "股票池状态属性"): its name and
// description, the sound and the other actions on entry, how long a security
// stays, the yield analysis and the columns of the state's list. The state
// changes only on an OK that passes the checks.

#include "controls/dialogs/QVBaseDialog.h"
#include "quotelists/FieldMenu.h"

#include <cstdint>
#include <string>
#include <vector>

class CSecuPoolStateObj;
class QListWidget;

class CPoolStateDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 387;
    static constexpr UINT IDC_NAME = 1180, IDC_DESCRIPTION = 1181, IDC_SOUND = 1182, IDC_LIMIT = 1183, IDC_KEEP = 1184;
    static constexpr UINT IDC_UNIT = 1132, IDC_BROWSE = 1010, IDC_COLUMNS = 1317;
    static constexpr UINT IDC_FLAG_FIRST = 1082; // 1082-1089 in the order of the state's flags
    static constexpr UINT IDC_SOUND_FLAG = 1085, IDC_YIELD_FLAG = 1089;
    static constexpr UINT IDC_ADD = 1006, IDC_REMOVE = 1007, IDC_UP = 1008, IDC_DOWN = 1009;
    static constexpr int kMaxColumns = 12;

    CPoolStateDlg(CSecuPoolStateObj* object, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

    // "新增": the column menu at the cursor; the chosen field after the selected row.
    void AddColumn();
    // A command of the column menu: refused past twelve columns, ignored when listed.
    void AddColumnByCommand(unsigned command);
    void RemoveColumn();
    void MoveColumn(int step);
    void BrowseSound();

    const std::vector<uint32_t>& Columns() const { return m_columns; }
    QListWidget* ColumnList() const { return m_pList; }
    int SelectedRow() const;
    void SelectRow(int row);

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillList();
    void UpdateEnabling();

    CSecuPoolStateObj* m_pObject;
    int m_flags[8] = {};
    std::string m_strName, m_strDescription, m_strSound;
    int m_nLimit = 4000, m_nKeep = 55, m_nUnit = 0;
    std::vector<uint32_t> m_columns;
    SFieldMenuModel m_menu;
    QListWidget* m_pList = nullptr;
};
