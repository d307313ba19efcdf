#pragma once
// "数据浏览器": a window beside the main window that shows the stored data of
// one security (ticks, 1-minute, 5-minute and day bars, ex-rights) or the
// share capital and finance rows of every security as a table, exports the
// table, and edits a day bar. The kinds whose data the program does not keep
// yet say so. One window for the program's run, shown again on every use.

#include "controls/dialogs/QVModelessDlg.h"
#include "controls/ui/ComboTree.h"
#include "foundation/util/HisData.h"
#include "platform/gui/ListCtrl.h"

#include <functional>
#include <memory>
#include <string>
#include <mutex>
#include <vector>

class CExtDefDataGroup;
class CSecurities;
class CSelfDefDataGroup;
class QDateEdit;

// The table of the browser: a double click asks for the row's edit.
class CBrowseListCtrl : public CListCtrl {
public:
    std::function<void()> onDoubleClick;

protected:
    void OnLButtonDblClk(UINT flags, CPoint point) override;
};

class CDataBrowseDlg : public CQVModelessDlg {
public:
    static constexpr UINT IDD = 360;
    static constexpr UINT IDC_LIST = 1317, IDC_TYPE = 1132, IDC_CHOOSE = 1006, IDC_EXPORT = 1007, IDC_EDIT = 1008,
                          IDC_DATE = 1278, IDC_DATE_LABEL = 1066, IDC_PROGRESS = 1216, IDC_NOTE = 1067;

    explicit CDataBrowseDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void SetSecurity(CSecurities* security);
    CSecurities* GetSecurity() const { return m_pSecurity; }
    void SelectType(int type);
    int GetType() const { return m_nType; }
    void Reload();
    void EditRow();
    CBrowseListCtrl& List() { return m_list; }
    ComboTree& Types() { return m_types; }
    // The self-defined data item chosen under "自定义数据" ("" for none).
    const std::string& GetSelfDefinedItem() const { return m_strSelfItem; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillSelfDefinedItems();

    CBrowseListCtrl m_list;
    ComboTree m_types;
    std::string m_strSelfItem;
    QDateEdit* m_pDate = nullptr;
    CSecurities* m_pSecurity = nullptr;
    int m_nType = 0;
    // The day bars the rows show, for the edit.
    std::vector<SHisData> m_arrDayBars;
};

// Command 23064 "数据浏览器(&B)": the one window, made on first use and shown restored.
void ShowDataBrowser();
// The frame goes: the window with it.
void DestroyDataBrowser();
CDataBrowseDlg* GetDataBrowser();
// The catalogues types 6 to 8 show (the self-defined items are offered under
// "自定义数据"), and the lock formulas on workers take while they read them.
void SetDataBrowseCatalogues(CExtDefDataGroup* ext, CSelfDefDataGroup* self, std::mutex* lock);
// The names of the self-defined data items when no catalogue is set.
void SetSelfDefinedItemNames(std::function<std::vector<std::string>()> names);
