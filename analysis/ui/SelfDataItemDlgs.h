#pragma once
// The properties of one self-defined item: "新建自定义数据" (dialog 286) sets
// a new item's name, type, description and indicator link; "自定义数据属性"
// (dialog 536) edits an existing item's description, default value and link.
// Both edit the item only on OK, except the link, which the indicator
// dialog edits in place (the manager then recalculates or drops values).

#include "controls/dialogs/QVBaseDialog.h"

#include <functional>
#include <string>

class CSelfDefDataGroup;
class CSelfDefineData;

// The indicator link of the item edited in the extended-data properties
// dialog (statistic form for type 3); the name stays. True on OK.
bool EditSelfDataLink(CSelfDefineData* item, CWnd* parent);

class CSelfDataNewDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 286;
    enum : UINT {
        IDC_NAME = 1180, IDC_TYPE = 1132, IDC_DESCRIPTION = 1181, IDC_TYPE_TEXT = 1066, IDC_LINK = 1082,
        IDC_INDICATOR = 1006,
    };
    // The names already taken are those of the group's items.
    CSelfDataNewDlg(CSelfDefineData* item, const CSelfDefDataGroup* group, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnIndicator();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int ChosenType() const;
    void ShowType();
    bool Refuse(const std::string& message);

    CSelfDefineData* m_pItem;
    const CSelfDefDataGroup* m_pGroup;
};

class CSelfDataModDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 536;
    enum : UINT {
        IDC_DESCRIPTION = 1180, IDC_LINK_TEXT = 1181, IDC_DEFAULT = 1182, IDC_INDICATOR = 1006, IDC_UNLINK = 1007,
        IDC_DISTRIBUTION = 1008,
    };
    // showDistribution opens the distribution window; unset greys the button.
    CSelfDataModDlg(CSelfDefineData* item, std::function<void(CSelfDefineData*)> showDistribution,
                    CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnIndicator();
    void OnUnlink();
    void OnDistribution();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowLink();

    CSelfDefineData* m_pItem;
    std::function<void(CSelfDefineData*)> m_showDistribution;
};
