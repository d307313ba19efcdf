#pragma once
// A pane of the trading window: a form with one list (or, for the order and
// transfer forms, a few controls). The list's columns are the user's
// list.xml entries of the view's list name, else the view's default table; a
// default column is as wide as its caption, and a column hidden by default
// starts hidden in the column chooser (the header's right button).

#include "trading/TradeListCtrlColumns.h"
#include "trading/ui/TradeListCtrl.h"

#include "platform/gui/Wnd.h"

#include <memory>
#include <string>
#include <vector>

class CTradeBaseFormView : public CWnd {
public:
    static constexpr UINT kListId = 1317;

    explicit CTradeBaseFormView(UINT templateId = 136, std::string listName = {});
    ~CTradeBaseFormView() override;

    // Appends {caption id, width 0, shown} to the default columns.
    void AddDefaultColumn(uint32_t captionId, uint32_t shown);
    // The default columns of a list's table.
    void AddDefaultColumns(ETradeList list);
    // The active columns: the file's entries for the list name, else the defaults.
    void LoadColumns(const CTradeListCtrlColumns* file);

    // Makes the window inside parent; views with a list make it and its columns.
    virtual BOOL CreateView(CWnd* parent, const CTradeListCtrlColumns* file);

    UINT GetTemplateId() const { return m_nTemplate; }
    const std::string& ListName() const { return m_strListName; }
    const std::vector<STradeListColumn>& ActiveColumns() const { return m_active; }
    const std::vector<STradeListColumn>& DefaultColumns() const { return m_defaults; }
    CTradeListCtrl* List() const { return m_pList.get(); }
    // The cell text of a row for the column's caption id.
    virtual std::string CellText(int row, uint32_t captionId) const;
    // The rows anew (count rows).
    void ShowRows(int count);

protected:
    // The form's own controls (the forms without a list).
    virtual void BuildForm(QWidget* body);
    void OnSetFocus(CWnd* old) override;

    UINT m_nTemplate;
    std::string m_strListName;
    std::vector<STradeListColumn> m_defaults;
    std::vector<STradeListColumn> m_active;
    std::unique_ptr<CTradeListCtrl> m_pList;
};
