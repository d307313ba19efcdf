#pragma once
// The values of one self-defined item: "自定义数据" (dialog 534) lists them,
// edits a value in place, adds and deletes entries and exports them; a
// per-security series shows one security at a time. "添加自定义数据"
// (dialog 535) takes one new value with its security or date. Values are
// written on "关闭", on a change of security and before an export; Escape
// closes without writing. Formulas on workers read the item's values under
// the catalogue lock, and a read may load another security into the item:
// the dialog edits its own copy of the values and gives them to the item,
// under the lock, only to change or write them.

#include "controls/dialogs/QVBaseDialog.h"
#include "controls/grid/EditListCtrl.h"
#include "marketdata/SelfDefineData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CSecurities;
class QDateEdit;

class CSelfDataEditDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 534;
    enum : UINT {
        IDC_LIST = 1317, IDC_ADD = 1006, IDC_DELETE = 1007, IDC_IMPORT = 1008, IDC_EXPORT = 1009,
        IDC_PICK_SECURITY = 1010, IDC_EDITOR = 1180,
    };

    // lock: the catalogue's, held while the item's values change (may be null).
    CSelfDataEditDlg(CSelfDefineData* item, std::function<void()> notifyViews, std::mutex* lock = nullptr,
                     CWnd* parent = nullptr);
    ~CSelfDataEditDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;     // "关闭": written
    void OnCancel() override; // Escape: nothing written

    void ShowSecurity(CSecurities* security);
    void OnPickSecurity();
    void OnAdd();
    void OnDelete();
    void OnExport();
    // Opens the in-place editor on the row's value.
    void EditValue(int row);
    // Ends an edit with text (null: cancelled), as the editor does.
    void EndEdit(int row, const char* text);

    CEditListCtrl& List() { return m_list; }
    CSecurities* Security() const { return m_pSecurity; }
    bool Modified() const { return m_bModified; }
    CListCtrlEdit* Editor() const { return m_pEditor.get(); }

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int EntryCount() const;
    void FillRows();
    void ShowTitle();
    void WriteValues();
    // The stored values of the shown security into the copy.
    void LoadValues();
    std::unique_lock<std::mutex> Hold() const;
    // fn on the item holding the copy, under the lock; the copy taken back after.
    void WithItem(const std::function<void()>& fn);

    CSelfDefineData* m_pItem;
    std::function<void()> m_notifyViews;
    std::mutex* m_pLock;
    std::vector<SelfNumberEntry> m_numbers;
    std::vector<SelfStringEntry> m_strings;
    std::vector<SelfSeriesRecord> m_records;
    CSecurities* m_pSecurity = nullptr;
    bool m_bModified = false;
    CEditListCtrl m_list;
    std::unique_ptr<CListCtrlEdit> m_pEditor;
};

class CNewSelfDataDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 535;
    enum : UINT { IDC_LABEL = 1066, IDC_DATE = 1253, IDC_CODE = 1180, IDC_PICK = 1006, IDC_VALUE = 1181 };

    // type: the item's type (a date for series, a security otherwise).
    CNewSelfDataDlg(int type, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // After OK.
    CSecurities* m_pSecurity = nullptr;
    uint32_t m_dwTime = 0;
    std::string m_strValue;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    bool IsSeries() const { return m_nType >= 2; }
    void TakeSecurity(CSecurities* security);

    int m_nType;
    bool m_bSetting = false;
    QDateEdit* m_pDate = nullptr;
};
