// The buy-rule page (115) and the trading-method page (116).
#include "tradesystest/ui/TradeSysTestPages.h"

#include "formula/FormulaTree.h"
#include "foundation/ini/TimeLimits.h"
#include "platform/gui/DialogTemplate.h"
#include "resources/StringTable.h"
#include "screening/ui/ScreeningDates.h"
#include "tradesystest/TradeSysBaseModel.h"
#include "tradesystest/ui/TradePageFields.h"

#include <QDateEdit>
#include <QVBoxLayout>

using namespace tradepage;

namespace {

// 1970-01-01 08:00 to 2038-01-01, China time.
const QDate kFirstDate(1970, 1, 1);
const QDate kLastDate(2038, 1, 1);

// Finds the date picker that BuildControls placed inside the template's area. It gives null when
// the area is missing or holds no picker yet, so Load and Save count on BuildControls having
// filled both areas.
QDateEdit* DatePicker(const CWnd& page, UINT id)
{
    QWidget* area = page.GetDlgItemWidget(id);
    return area ? area->findChild<QDateEdit*>() : nullptr;
}

} // namespace

// ---- page 1: buy rules ----------------------------------------------------

CTradeSysTestMrtj::CTradeSysTestMrtj(CWnd* parent) : CTradeSysTestPage((RegisterTradeSysTestPageTemplates(), IDD), parent) {}

// The base class goes first because it creates the areas that the pickers are put into. Each
// picker and its layout get the area as parent, so Qt deletes them together with the page.
void CTradeSysTestMrtj::BuildControls(const DialogTemplate& tmpl)
{
    CTradeSysTestPage::BuildControls(tmpl);
    for (UINT id : {IDC_START, IDC_END}) {
        QWidget* area = GetDlgItemWidget(id);
        auto* picker = new QDateEdit(area);
        picker->setCalendarPopup(true);
        picker->setDisplayFormat("yyyy-MM-dd");
        // Qt holds the picker inside this range, so Save cannot read a day before 1970 from it.
        picker->setDateRange(kFirstDate, kLastDate);
        auto* l = new QVBoxLayout(area);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(picker);
        // The area takes at least the picker's preferred height, otherwise a lower template
        // rectangle could cut the picker off.
        area->setMinimumHeight(picker->sizeHint().height());
    }
}

// The row number of each combo is stored in the model as the mode, so the order of the texts is
// part of the data and must not change on its own.
BOOL CTradeSysTestMrtj::OnInitDialog()
{
    CTradeSysTestPage::OnInitDialog();
    FillCombo(*this, IDC_END_CLOSE, ResStrings(62390, 3));
    FillCombo(*this, IDC_MONEY, ResStrings(62393, 4));
    // Row 0 means no further buying, 1 the same amount again, 2 a falling and 3 a rising amount.
    // Save and UpdateControls test for these numbers.
    FillCombo(*this, IDC_CONSECUTIVE, {"不再买入", "同等买入", "递减买入", "递增买入"});
    // The simulation always closes the last bar at full profit.
    Enable(*this, {IDC_END_CLOSE}, false);
    return TRUE;
}

// Copies the model into the controls and does nothing without a model or window. UpdateControls
// has to come last, because it reads the combos and the check box that are set here.
void CTradeSysTestMrtj::Load()
{
    if (!m_pModel || !IsWindow())
        return;
    const CTradeSysBaseModel& m = *m_pModel;
    DatePicker(*this, IDC_START)->setDate(QDateOfChinaTime(m.m_dwStartDate));
    DatePicker(*this, IDC_END)->setDate(QDateOfChinaTime(m.m_dwEndDate));
    std::string description;
    m.m_buyCondition.GetDescription(description, false, true, nullptr);
    SetDlgItemText(IDC_DESCRIPTION, description);
    SetComboIndex(*this, IDC_END_CLOSE, m.m_wEndCloseMode);
    SetComboIndex(*this, IDC_MONEY, m.m_wMoneyMode);
    // The edit takes whole numbers, so a fraction is cut off: 12.7 shows as 12.
    SetDlgItemInt(IDC_AMOUNT, int(m.m_fAmountPerBuy));
    SetComboIndex(*this, IDC_CONSECUTIVE, m.m_wConsecutiveMode);
    SetDlgItemInt(IDC_CHANGE, int(m.m_fConsecutiveChange));
    Check(*this, IDC_IGNORE, m.m_bIgnoreRepeats != 0);
    SetDlgItemInt(IDC_IGNORE_WINDOW, m.m_nIgnoreWindow);
    // The model keeps a fraction and the edit a percentage. Adding a half rounds the product, so
    // 0.29 shows as 29 even if the multiplication lands just below it.
    SetDlgItemInt(IDC_SHARE_LIMIT, int(m.m_fShareLimit * 100 + 0.5f));
    UpdateControls();
}

// Every edit is read into a local before the first write to the model, so a refused entry leaves
// the model as it was. An edit is only read when the chosen modes make use of it.
BOOL CTradeSysTestMrtj::Save()
{
    if (!m_pModel || !IsWindow())
        return FALSE;
    CTradeSysBaseModel& m = *m_pModel;
    int amount = 0, change = 0, window = 0, share = 0;
    const int money = ComboIndex(*this, IDC_MONEY);
    const int consecutive = ComboIndex(*this, IDC_CONSECUTIVE);
    if (money != 0 && !ReadInt(*this, IDC_AMOUNT, 1, 100, amount))
        return FALSE;
    // Only the falling and rising modes, 2 and 3, need a percentage of change.
    if (money != 0 && consecutive >= 2 && !ReadInt(*this, IDC_CHANGE, 1, 100, change))
        return FALSE;
    const bool ignore = Checked(*this, IDC_IGNORE);
    // The window counts only when repeated buying is on and repeats are to be ignored, the same
    // condition under which UpdateControls enables its edit.
    if (money != 0 && consecutive != 0 && ignore && !ReadInt(*this, IDC_IGNORE_WINDOW, 1, 100, window))
        return FALSE;
    // The share limit applies in every mode, so it is always read.
    if (!ReadInt(*this, IDC_SHARE_LIMIT, 1, 100, share))
        return FALSE;
    m.m_dwStartDate = uint32_t(ChinaTimeOfDate(DatePicker(*this, IDC_START)->date()));
    // The end day itself belongs to the test.
    m.m_dwEndDate = uint32_t(GetDayEnd(ChinaTimeOfDate(DatePicker(*this, IDC_END)->date())));
    // A negative combo index is stored as 0, as the model's fields are unsigned.
    m.m_wEndCloseMode = uint16_t(std::max(0, ComboIndex(*this, IDC_END_CLOSE)));
    m.m_wMoneyMode = uint16_t(std::max(0, money));
    m.m_wConsecutiveMode = uint16_t(std::max(0, consecutive));
    // In money mode 0 the amount was not read and is still 0. Skipping the write keeps the earlier
    // figure for when another mode is chosen again.
    if (money != 0)
        m.m_fAmountPerBuy = float(amount);
    if (money != 0 && consecutive >= 2)
        m.m_fConsecutiveChange = float(change);
    m.m_bIgnoreRepeats = ignore ? 1 : 0;
    // An accepted window is at least 1, so 0 means that it was not read and the model keeps its
    // old value.
    if (window > 0)
        m.m_nIgnoreWindow = window;
    m.m_fShareLimit = float(share) / 100.0f;
    return TRUE;
}

// Works out what is shown and enabled from the two combos and the check box alone. Load calls it
// after filling them and OnCommand after a change.
void CTradeSysTestMrtj::UpdateControls()
{
    const int money = ComboIndex(*this, IDC_MONEY);
    const int consecutive = ComboIndex(*this, IDC_CONSECUTIVE);
    Show(*this, {IDC_AMOUNT_LEFT, IDC_AMOUNT_RIGHT, IDC_AMOUNT}, money != 0);
    // The words before and after the amount edit, indexed by money mode. With mode 1 and an amount
    // of 20 the row reads "每次投入 20 %的可用资金".
    static const char* const left[] = {"", "每次投入", "每次投入", "每次买入"};
    static const char* const right[] = {"", "%的可用资金", "元购买", "股"};
    // Keeps the index inside the four-entry tables. Mode 0 needs no words because the row is
    // hidden then.
    if (money > 0 && money < 4) {
        SetDlgItemText(IDC_AMOUNT_LEFT, left[money]);
        SetDlgItemText(IDC_AMOUNT_RIGHT, right[money]);
    }
    Enable(*this, {IDC_CONSECUTIVE}, money != 0);
    Enable(*this, {IDC_IGNORE}, money != 0 && consecutive != 0);
    Enable(*this, {IDC_IGNORE_WINDOW}, money != 0 && consecutive != 0 && Checked(*this, IDC_IGNORE));
    Show(*this, {IDC_CHANGE_LABEL, IDC_CHANGE}, consecutive == 2 || consecutive == 3);
    // Modes other than 3 get the falling text, which matters only for mode 2, since the label is
    // hidden for 0 and 1.
    SetDlgItemText(IDC_CHANGE_LABEL, consecutive == 3 ? "较上一次递增百分之" : "较上一次递减百分之");
}

// Any notification of these three controls refreshes the page, whatever its code. UpdateControls
// does not change their values, so running it more often than needed does no harm.
BOOL CTradeSysTestMrtj::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == IDC_MONEY || id == IDC_CONSECUTIVE || id == IDC_IGNORE) {
        UpdateControls();
        return TRUE;
    }
    return CTradeSysTestPage::OnCommand(wParam, lParam);
}

// ---- page 2: trading method -------------------------------------------------

CTradeSysTestJyfs::CTradeSysTestJyfs(CWnd* parent) : CTradeSysTestPage((RegisterTradeSysTestPageTemplates(), IDD), parent) {}

// The groups can be arranged only after the base class has created them from the template.
void CTradeSysTestJyfs::BuildControls(const DialogTemplate& tmpl)
{
    CTradeSysTestPage::BuildControls(tmpl);
    ArrangeGroupsInColumns(*this, 2);
}

BOOL CTradeSysTestJyfs::OnInitDialog()
{
    CTradeSysTestPage::OnInitDialog();
    // The four combos share one list of ten price texts, and the row number is the price kind
    // stored in the model.
    for (UINT id : {IDC_LONG_ENTRY, IDC_LONG_EXIT, IDC_SHORT_ENTRY, IDC_SHORT_EXIT})
        FillCombo(*this, id, ResStrings(62424, 10));
    return TRUE;
}

// Both buttons of each radio pair are set from the same field, one with the test and the other
// with its opposite, so exactly one of them ends up checked.
void CTradeSysTestJyfs::Load()
{
    if (!m_pModel || !IsWindow())
        return;
    const CTradeSysBaseModel& m = *m_pModel;
    Check(*this, IDC_BY_AMOUNT, m.m_nFeeMode == 0);
    Check(*this, IDC_BY_VOLUME, m.m_nFeeMode != 0);
    ShowFloat(*this, IDC_BUY_FEE, m.m_fBuyFee);
    ShowFloat(*this, IDC_SELL_FEE, m.m_fSellFee);
    ShowFloat(*this, IDC_PER_LOT, m.m_fFeePerLot);
    Check(*this, IDC_STOCK, m.m_bFuturesMode == 0);
    Check(*this, IDC_FUTURES, m.m_bFuturesMode != 0);
    ShowFloat(*this, IDC_POINT_VALUE, m.m_fValuePerPoint);
    ShowFloat(*this, IDC_CONTRACT_MONEY, m.m_fMoneyPerContract);
    ShowFloat(*this, IDC_MARGIN, m.m_fMarginPercent);
    Check(*this, IDC_FIXED, m.m_wDeviationMode == 0);
    Check(*this, IDC_PERCENT, m.m_wDeviationMode != 0);
    ShowFloat(*this, IDC_DEV_FIXED, m.m_fDeviationFixed);
    ShowFloat(*this, IDC_DEV_PERCENT, m.m_fDeviationPercent);
    Check(*this, IDC_LONG, m.m_bLong != 0);
    Check(*this, IDC_SHORT, m.m_bLong == 0);
    Check(*this, IDC_ONE_WAY, m.m_bOneDirection != 0);
    Check(*this, IDC_TWO_WAY, m.m_bOneDirection == 0);
    // The order must match m_nPriceKinds: long entry 0, long exit 1, short entry 2, short exit 3.
    // Save uses the same order.
    const UINT combos[] = {IDC_LONG_ENTRY, IDC_LONG_EXIT, IDC_SHORT_ENTRY, IDC_SHORT_EXIT};
    for (int i = 0; i < 4; ++i)
        SetComboIndex(*this, combos[i], m.m_nPriceKinds[i]);
    Check(*this, IDC_ODD_LOTS, m.m_bOddLots != 0);
    UpdateControls();
}

// Writes back the fees, the direction, the price kinds and the odd-lot flag. The fee mode, futures
// and deviation fields keep the model's values, as their controls are greyed.
BOOL CTradeSysTestJyfs::Save()
{
    if (!m_pModel || !IsWindow())
        return FALSE;
    CTradeSysBaseModel& m = *m_pModel;
    float buy = 0, sell = 0;
    // Both fees must pass before either is stored, and the sell fee is read only after the buy fee
    // was accepted.
    if (!ReadFloat(*this, IDC_BUY_FEE, 0.01, 2.0, buy) || !ReadFloat(*this, IDC_SELL_FEE, 0.01, 2.0, sell))
        return FALSE;
    m.m_fBuyFee = buy;
    m.m_fSellFee = sell;
    // Testing the short button makes long the result when neither button is checked. The next line
    // falls back to one direction in the same way.
    m.m_bLong = Checked(*this, IDC_SHORT) ? 0 : 1;
    m.m_bOneDirection = Checked(*this, IDC_TWO_WAY) ? 0 : 1;
    const UINT combos[] = {IDC_LONG_ENTRY, IDC_LONG_EXIT, IDC_SHORT_ENTRY, IDC_SHORT_EXIT};
    for (int i = 0; i < 4; ++i)
        m.m_nPriceKinds[i] = std::max(0, ComboIndex(*this, combos[i]));
    m.m_bOddLots = Checked(*this, IDC_ODD_LOTS) ? 1 : 0;
    return TRUE;
}

// Two-way trading uses all four price combos and greys the choice between long and short. One-way
// trading enables only the chosen side's pair: with short checked, the two long combos are greyed.
void CTradeSysTestJyfs::UpdateControls()
{
    // Fees by volume, the futures mode and the entry deviation are not
    // simulated: their controls stay greyed, the amount-fee edits enabled.
    Enable(*this, {IDC_BY_VOLUME, IDC_PER_LOT, IDC_FUTURES, IDC_POINT_VALUE, IDC_CONTRACT_MONEY, IDC_MARGIN, IDC_FIXED,
                   IDC_PERCENT, IDC_DEV_FIXED, IDC_DEV_PERCENT},
           false);
    Enable(*this, {IDC_BUY_FEE, IDC_SELL_FEE}, true);
    const bool oneWay = !Checked(*this, IDC_TWO_WAY);
    const bool isLong = !Checked(*this, IDC_SHORT);
    Enable(*this, {IDC_LONG, IDC_SHORT}, oneWay);
    Enable(*this, {IDC_LONG_ENTRY, IDC_LONG_EXIT}, !oneWay || isLong);
    Enable(*this, {IDC_SHORT_ENTRY, IDC_SHORT_EXIT}, !oneWay || !isLong);
}

// Only the four direction buttons affect which controls are enabled; other commands go on to the
// base class.
BOOL CTradeSysTestJyfs::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == IDC_LONG || id == IDC_SHORT || id == IDC_ONE_WAY || id == IDC_TWO_WAY) {
        UpdateControls();
        return TRUE;
    }
    return CTradeSysTestPage::OnCommand(wParam, lParam);
}
