// The market-model page (118): the capital, the whole-market rules and the
// list of the securities to test.
#include "tradesystest/ui/TradeSysTestPages.h"

#include "platform/gui/ImageList.h"
#include "controls/gdi/SmallImageList.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "resources/StringTable.h"
#include "screening/Condition.h"
#include "screening/ui/SelectFormulaDlg.h"
#include "securities/Securities.h"
#include "securities/ui/SecuritiesPickers.h"
#include "tradesystest/TradeSysBaseModel.h"
#include "tradesystest/ui/TradePageFields.h"

#include <QIcon>
#include <QListWidget>
#include <QPixmap>

#include <algorithm>

using namespace tradepage;

// The comma expression registers the page templates before the base class receives IDD, so the
// template is known by the time the page is built from it. m_pSort is the page's own working copy
// of the sort condition.
CTradeSysTestScmx::CTradeSysTestScmx(CWnd* parent)
    : CTradeSysTestPage((RegisterTradeSysTestPageTemplates(), IDD), parent), m_pSort(std::make_unique<CCondition>())
{
}

void CTradeSysTestScmx::BuildControls(const DialogTemplate& tmpl)
{
    // The base builds the controls first, because the lookups by id below need them to exist.
    CTradeSysTestPage::BuildControls(tmpl);
    ArrangeGroupsInColumns(*this, 2);
    m_pList = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_SECURITIES));
    if (m_pList)
        m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

BOOL CTradeSysTestScmx::OnInitDialog()
{
    CTradeSysTestPage::OnInitDialog();
    // The whole-market model makes no trades yet.
    Enable(*this, {IDC_MARKET}, false);
    return TRUE;
}

// Fills the controls from the model and ends with UpdateControls, because which controls are shown
// depends on the radio buttons just checked. Without a model or a window it does nothing.
void CTradeSysTestScmx::Load()
{
    if (!m_pModel || !IsWindow())
        return;
    const CTradeSysBaseModel& m = *m_pModel;
    Check(*this, IDC_SINGLE, m.m_wMarketModel == 0);
    Check(*this, IDC_MARKET, m.m_wMarketModel != 0);
    SetDlgItemInt(IDC_CAPITAL, m.m_nInitialCapital);
    SetDlgItemInt(IDC_HOLD_LIMIT, m.m_nHoldingLimit);
    Check(*this, IDC_BUY_ALL, m.m_wMultiSignalBuy == 0);
    Check(*this, IDC_BUY_LIMITED, m.m_wMultiSignalBuy != 0);
    SetDlgItemInt(IDC_BUY_LIMIT, m.m_nBuyLimit);
    Check(*this, IDC_RANDOM, m.m_nOverLimitOrder == 0);
    Check(*this, IDC_SORTED, m.m_nOverLimitOrder != 0);
    Check(*this, IDC_DESCENDING, m.m_wSortDirection == 0);
    Check(*this, IDC_ASCENDING, m.m_wSortDirection != 0);
    // A copy, so that a condition picked on the page reaches the model only through Save.
    m_pSort->Copy(m.m_sortCondition);
    std::string text;
    m_pSort->GetDescription(text, false, true, nullptr);
    SetDlgItemText(IDC_SORT_TEXT, text);
    FillList();
    UpdateControls();
}

// The numbers are read into locals first, so a capital of 5000, below the minimum of 10000,
// returns FALSE with the model untouched. The empty-list check comes after the fields are stored:
// it also returns FALSE, but the new settings stay in the model.
BOOL CTradeSysTestScmx::Save()
{
    if (!m_pModel || !IsWindow())
        return FALSE;
    CTradeSysBaseModel& m = *m_pModel;
    const bool market = Checked(*this, IDC_MARKET);
    // The two limits start from the model's values because they are read only for the whole-market
    // model; with the single model the stored limits are kept.
    int capital = 0, hold = m.m_nHoldingLimit, buy = m.m_nBuyLimit;
    if (!ReadInt(*this, IDC_CAPITAL, 10000, 1000000, capital))
        return FALSE;
    if (market && (!ReadInt(*this, IDC_HOLD_LIMIT, 1, 100, hold) || !ReadInt(*this, IDC_BUY_LIMIT, 1, 100, buy)))
        return FALSE;
    m.m_wMarketModel = market ? 1 : 0;
    m.m_nInitialCapital = capital;
    m.m_nHoldingLimit = hold;
    m.m_nBuyLimit = buy;
    m.m_wMultiSignalBuy = Checked(*this, IDC_BUY_LIMITED) ? 1 : 0;
    m.m_nOverLimitOrder = Checked(*this, IDC_SORTED) ? 1 : 0;
    m.m_wSortDirection = Checked(*this, IDC_ASCENDING) ? 1 : 0;
    // With random order chosen the model keeps the sort condition it had.
    if (m.m_nOverLimitOrder)
        m.m_sortCondition.Copy(*m_pSort);
    if (m.m_arrSecurities.empty()) {
        QVMessageBox(LoadResString(62444), MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    return TRUE;
}

// Each level of controls depends on the one above: market, then limited buying, then sorted order.
// With "buy all" checked, limited is false, so the order and direction groups are both hidden even
// if IDC_SORTED is still checked underneath.
void CTradeSysTestScmx::UpdateControls()
{
    const bool market = Checked(*this, IDC_MARKET);
    const bool limited = market && Checked(*this, IDC_BUY_LIMITED);
    const bool sorted = limited && Checked(*this, IDC_SORTED);
    SetDlgItemText(IDC_CAPITAL_LABEL, market ? "全部证券共投入资金" : "每只证券投入资金");
    Show(*this, {IDC_HOLD_LABEL, IDC_HOLD_LIMIT, IDC_HOLD_UNIT, IDC_MULTI_GROUP, IDC_BUY_ALL, IDC_BUY_LIMITED,
                 IDC_BUY_LIMIT, IDC_BUY_UNIT},
         market);
    Show(*this, {IDC_ORDER_GROUP, IDC_ORDER_LABEL, IDC_RANDOM, IDC_SORTED}, limited);
    Show(*this, {IDC_DIRECTION_GROUP, IDC_DESCENDING, IDC_ASCENDING, IDC_SORT_TEXT}, sorted);
}

// Rows follow the order of m_arrSecurities, and RemoveSelected matches a row to an entry by its
// index. That holds as long as the vector has no null entry, since a null gets no row here.
void CTradeSysTestScmx::FillList()
{
    if (!m_pList || !m_pModel)
        return;
    m_pList->clear();
    // Each security with the security icon of the program's small images.
    constexpr int kSecurityIcon = 27;
    const CImageList* images = GetSmallImageList();
    const QIcon icon = images && kSecurityIcon < images->GetImageCount()
                           ? QIcon(QPixmap::fromImage(images->GetImage(kSecurityIcon)))
                           : QIcon();
    for (CSecurities* s : m_pModel->m_arrSecurities)
        if (s)
            m_pList->addItem(new QListWidgetItem(icon, ToQString(s->GetName())));
}

// Duplicates are found by pointer, and the search covers entries added in the same call. A list
// {A, B} with {B, C, C, null} chosen becomes {A, B, C}.
void CTradeSysTestScmx::AddToList(const std::vector<CSecurities*>& chosen)
{
    if (!m_pModel)
        return;
    std::vector<CSecurities*>& list = m_pModel->m_arrSecurities;
    for (CSecurities* s : chosen)
        if (s && std::find(list.begin(), list.end(), s) == list.end())
            list.push_back(s);
    FillList();
}

void CTradeSysTestScmx::AddSecurities()
{
    CSelectSecuritiesDlg picker(FALSE, this);
    if (picker.DoModal() == IDOK)
        AddToList(picker.m_arrChosen);
}

// Collects the entries to keep while the rows still show the selection; FillList then clears the
// list and the selection with it. An entry without a row is kept.
void CTradeSysTestScmx::RemoveSelected()
{
    if (!m_pList || !m_pModel)
        return;
    std::vector<CSecurities*>& list = m_pModel->m_arrSecurities;
    std::vector<CSecurities*> kept;
    for (int row = 0; row < int(list.size()); ++row) {
        QListWidgetItem* item = m_pList->item(row);
        if (!item || !item->isSelected())
            kept.push_back(list[size_t(row)]);
    }
    list = std::move(kept);
    FillList();
}

void CTradeSysTestScmx::PickSortCondition()
{
    CSelectFormulaDlg picker(this);
    picker.SetTreeMode(8);
    // Cancelling the picker switches the order to random, even when a condition had been chosen
    // earlier; m_pSort itself stays as it was.
    if (picker.DoModal() != IDOK) {
        Check(*this, IDC_SORTED, false);
        Check(*this, IDC_RANDOM, true);
        UpdateControls();
        return;
    }
    m_pSort->Copy(picker.Condition());
    m_pSort->m_wPeriod = 8;
    std::string text;
    m_pSort->GetDescription(text, false, true, nullptr);
    SetDlgItemText(IDC_SORT_TEXT, text);
    UpdateControls();
}

// A click on IDC_SORTED opens the picker each time, also when it is already checked, which is how
// the condition is changed. The two direction buttons go to the base class because no other
// control depends on them.
BOOL CTradeSysTestScmx::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED)
        return CTradeSysTestPage::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_ADD: AddSecurities(); return TRUE;
    case IDC_REMOVE: RemoveSelected(); return TRUE;
    case IDC_SORTED: PickSortCondition(); return TRUE;
    case IDC_SINGLE: case IDC_MARKET: case IDC_BUY_ALL: case IDC_BUY_LIMITED: case IDC_RANDOM: UpdateControls(); return TRUE;
    default: return CTradeSysTestPage::OnCommand(wParam, lParam);
    }
}
