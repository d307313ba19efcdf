/*
 * Fills a combo box with the names of the server groups and reads the choice back as text.
 * AttachTo stores the data before calling Fill, which does nothing without both a combo and data.
 * A later Fill selects by m_strRemembered, not by the current choice.
 */
#include "trading/ui/TradeServerGroupBox.h"

#include "trading/TradeServerData.h"

#include <QComboBox>

BOOL CTradeServerGroupBox::AttachTo(CWnd& dialog, UINT id, CTradeServerData& data)
{
    m_pData = &data;
    auto* combo = qobject_cast<QComboBox*>(dialog.GetDlgItemWidget(id));
    if (!combo || !AttachCombo(combo))
        return FALSE;
    Fill();
    return TRUE;
}

void CTradeServerGroupBox::Fill()
{
    QComboBox* combo = GetComboBox();
    if (!combo || !m_pData)
        return;
    // Clearing and adding items moves the current index; listeners hear none of it, nor the final
    // choice.
    const QSignalBlocker quiet(combo);
    combo->clear();
    std::vector<CTradeServerGroup*> groups;
    m_pData->GetAllServerGroups(groups);
    int chosen = -1;
    for (CTradeServerGroup* g : groups) {
        const std::string name = g->GetFullName();
        // Taken before addItem, the count is the index this name is about to get.
        if (name == m_strRemembered)
            chosen = combo->count();
        combo->addItem(QString::fromStdString(name));
    }
    combo->setCurrentIndex(chosen >= 0 ? chosen : (combo->count() ? 0 : -1));
}

std::string CTradeServerGroupBox::GetSelectedName() const
{
    QComboBox* combo = GetComboBox();
    return combo && combo->currentIndex() >= 0 ? combo->currentText().toStdString() : std::string();
}
