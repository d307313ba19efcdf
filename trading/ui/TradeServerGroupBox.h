#pragma once
// The drop-down list of every server group's full name ("经纪公司(代码)-组"),
// with a remembered name that Fill selects (the first item when it is gone).

#include "controls/common/QVFlatComboBox.h"

#include <string>

class CTradeServerData;

class CTradeServerGroupBox : public CQVFlatComboBox {
public:
    // Takes over the dialog's drop-down list of that id and fills itself.
    BOOL AttachTo(CWnd& dialog, UINT id, CTradeServerData& data);
    void Fill();
    // The selected full name; empty without a selection.
    std::string GetSelectedName() const;

    std::string m_strRemembered;

private:
    CTradeServerData* m_pData = nullptr;
};
