#pragma once
// "除权数据": one ex-rights event of a security, its date and, per ten
// shares, the bonus shares, the rights shares and the cash dividend, with the
// rights issue price per share. "猜测除权" guesses the bonus from the day
// bars. Clearing every value of an existing event offers to remove it; the
// caller stores the values only when WantsStore() says so after OK.

#include "controls/dialogs/QVBaseDialog.h"
#include "marketdata/ExRightsEntry.h"

class CSecurities;
class QDateEdit;

class CSplitDataSetDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 298;
    static constexpr UINT IDC_DATE = 1253, IDC_BONUS = 1181, IDC_RIGHTS = 1182, IDC_RIGHTS_PRICE = 1183,
                          IDC_DIVIDEND = 1184, IDC_GUESS = 1006;

    explicit CSplitDataSetDlg(CWnd* parent = nullptr);

    // The event edited (null for none): its values and date are shown.
    void SetEvent(CSecurities* security, const SExRightsData* event);
    // The security's event of that day, when it has one, else empty values on the date.
    void SetEventByDate(CSecurities* security, uint32_t date);
    // Writes the values (and with withDate the date) into event.
    void StoreEvent(SExRightsData& event, bool withDate) const;
    void SetAddMode(bool on) { m_bAddMode = on; }
    bool WantsStore() const { return m_bStore; }
    uint32_t GetDate() const { return m_date; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnGuess();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowValues();
    bool ReadValues(SExRightsEntry& entry);

    CSecurities* m_pSecurity = nullptr;
    SExRightsEntry m_entry;
    uint32_t m_date = 0;
    bool m_bAddMode = false;
    bool m_bStore = true;
    QDateEdit* m_pDate = nullptr;
};

// The bar editor's "除权": the event of the security on that day entered and
// stored (added or replaced); true when the events changed.
bool EditExRightsOfDay(CWnd* parent, CSecurities& security, uint32_t date);
