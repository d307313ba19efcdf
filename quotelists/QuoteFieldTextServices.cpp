/*
 * Answers questions about field definitions and quote cells by forwarding them to the field
 * catalogue and the global cell manager.
 */
#include "quotelists/QuoteFieldTextServices.h"

#include "quotelists/FieldCatalog.h"
#include "quotelists/RealDataCtrlManager.h"

bool CQuoteFieldTextServices::FindFieldDef(uint32_t fieldId, SFieldDefInfo& info)
{
    // The leading :: is needed; without it the name would find this method.
    const SFieldDefItem* def = ::FindFieldDef(fieldId);
    if (!def) {
        info = {};
        return false;
    }
    info.group = def->group;
    info.format = def->format;
    info.caption = def->caption;
    return true;
}

void CQuoteFieldTextServices::GetRealCell(CSecurities& security, uint32_t fieldId, std::string& text,
                                          uint32_t& style, float& value)
{
    std::string title;
    CRealDataCtrlManager::GetGlobal().GetCell(&security, fieldId, title, style, text, &value);
}
