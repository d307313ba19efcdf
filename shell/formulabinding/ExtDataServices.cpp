/*
 * Answers the formulas' data requests by function number: extended data from the stored records,
 * statistics and self-defined data from their catalogues, anything else from the next provider in
 * the chain. The two public entries take m_mutex, and FillExtData relies on its caller holding it.
 * The result buffer is matched to the bars one to one, and -1 stands for no values.
 */
#include "shell/formulabinding/ExtDataServices.h"

#include "marketdata/BarList.h"
#include "marketdata/ExtDefDataGroup.h"
#include "marketdata/ExtSeriesValues.h"
#include "marketdata/HisDataManager.h"
#include "marketdata/SelfDefineData.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>
#include <vector>

int CExtDataServices::FillExtData(CSecurities& security, const SDataList& bars, int index, const std::string& name,
                                  float* result, int count)
{
    // A given index wins over the name and is capped, so 25 reads item 18; only a negative index
    // leads to the lookup by name.
    const int position = index >= 0 ? std::min(index, 18) : m_pExt->FindByName(name, false);
    const CExtDefineData* item = m_pExt->GetItem(position);
    // The buffer has room for count values, so a bar list of any other length is refused before
    // anything is written.
    if (position < 0 || !item || !item->HasFormula() || bars.GetCount() != count)
        return -1;
    CSecMarket* market = security.GetMarket();
    // The cast also gives null when the market has no such store or one of another type.
    const auto* store = market ? dynamic_cast<const CHisDataManager*>(market->GetDataManager(10)) : nullptr;
    if (!store || !store->IsExtDataFile())
        return -1;
    const std::string code = security.GetCode();
    // The first call, without a buffer, only asks how many records there are; the second reads
    // them.
    const int stored = store->ReadRecords(code, nullptr, 0, 0);
    if (stored <= 0)
        return -1;
    std::vector<SExtDataRecord> records(static_cast<size_t>(stored));
    const int n = store->ReadRecords(code, records.data(), stored, 0);
    if (n <= 0)
        return -1;
    // The second read may bring fewer records than announced; the unused tail must not be aligned
    // as data.
    records.resize(size_t(n));
    // Times before the second day cannot be dates; they read as that day.
    for (SExtDataRecord& r : records)
        r.time = std::max<uint32_t>(r.time, 86400);
    auto byTime = [](const SExtDataRecord& a, const SExtDataRecord& b) { return a.time < b.time; };
    // Raising early times can make several records equal, and the stable sort keeps those in their
    // stored order.
    if (!std::is_sorted(records.begin(), records.end(), byTime)) // the store keeps them in order
        std::stable_sort(records.begin(), records.end(), byTime);
    m_pExt->NoteAccess(&security, position);
    const int first = AlignExtColumn(records.data(), n, position, bars, item->m_dwNoDataFill, item->m_fDefault, result);
    // Without an aligned value there is nothing to adjust, and first would be no valid position.
    if (first >= 0)
        m_pExt->AdjustSeriesForExRights(result, first, security, position, bars);
    return first;
}

int CExtDataServices::FillDataItem(uint32_t functionId, CSecurities& security, const SDataList& bars, int index,
                                   const std::string& name, float* result, int count)
{
    if (!result || count <= 0)
        return -1;
    // The lock stays held while the rest of the chain answers, so a later provider must not call
    // back into this object: the mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_mutex);
    switch (functionId) {
    case kFmlFunctionExtData:
        return m_pExt ? FillExtData(security, bars, index, name, result, count) : -1;
    case kFmlFunctionEstData: {
        if (!m_pExt || bars.GetCount() != count)
            return -1;
        const int i = index >= 0 ? index : m_pExt->FindByName(name, true);
        return i >= 0 ? m_pExt->AlignStatSeries(result, i, bars) : -1;
    }
    case kFmlFunctionSelfData: {
        if (!m_pSelf || bars.GetCount() != count)
            return -1;
        CSelfDefineData* item = index >= 0 ? m_pSelf->GetItem(index) : m_pSelf->FindItem(name, -1);
        return item ? item->GetSeries(&security, result, bars, 0) : -1;
    }
    default:
        break;
    }
    // Only other function numbers get here. The three cases above return on every path, so a
    // missing catalogue gives -1 instead of passing the request on.
    return m_pRest ? m_pRest->FillDataItem(functionId, security, bars, index, name, result, count) : -1;
}

std::string CExtDataServices::GetSelfString(CSecurities& security, const std::string& item)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An unknown item and a missing catalogue both end as an empty string.
    CSelfDefineData* found = m_pSelf ? m_pSelf->FindItem(item, -1) : nullptr;
    return found ? found->GetStringValue(&security) : std::string();
}
