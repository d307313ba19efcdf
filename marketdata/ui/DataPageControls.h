#pragma once
// Pieces the data maintenance pages share: the markets as the market
// selector lists them, date pickers in the pages' empty template areas, and
// the pages' base, which Enter and Escape never close.

#include "controls/dialogs/QVBaseDialog.h"
#include "controls/ui/QVSelectMarketCtrl.h"

#include <cstdint>
#include <vector>

class CSecuritiesList;
class QDateEdit;

// Every market of the list in its order (the selector leaves out the program's own).
std::vector<SSelectorEntry> MarketSelectorEntries(const CSecuritiesList& list);

// A date picker (China dates from 1970-01-01 to 2038-01-01) in place of the
// page's template area id, showing today; the label labelId, when given,
// goes on its row.
QDateEdit* PlaceDatePicker(CWnd& page, UINT id, UINT labelId = 0);
// The labels of a page's range pickers ("从", "到").
inline constexpr UINT kFromLabel = 1301, kToLabel = 1302;
// The picker's date at 00:00:00 China time.
uint32_t PickerDate(const QDateEdit* picker);
void SetPickerDate(QDateEdit* picker, uint32_t time);

// A child page of a tabbed dialog: Enter and Escape inside it close nothing.
class CDataPage : public CQVBaseDialog {
public:
    using CQVBaseDialog::CQVBaseDialog;
    void OnOK() override {}
    void OnCancel() override {}
    // A long run of the page is under way: its dialog must not close now.
    virtual bool IsRunning() const { return false; }
    // Asks a run under way to stop.
    virtual void CancelRun() {}
};
