#include "panels/QuoteCell.h"

#include "quotelists/RealDataCtrlManager.h"

SQuoteCell ReadQuoteCell(CSecurities* security, uint32_t fieldId)
{
    SQuoteCell cell;
    if (!security)
        return cell;
    float value = 0;
    CRealDataCtrlManager::GetGlobal().GetCell(security, fieldId, cell.title, cell.state, cell.text, &value);
    cell.value = cell.text.empty() ? 0.0f : value;
    switch (fieldId) {
    case 54: cell.title = "换手"; break;
    case 62: cell.title = "均量"; break;
    case 61: cell.title = "笔数"; break;
    default: break;
    }
    return cell;
}
