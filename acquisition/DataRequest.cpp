/*
 * Turns a window's data request into the byte blocks the driver takes and sends them one after
 * another. Each entry gets a request kind and the range already held locally; history requests add
 * extra entries for their day data. Building the blocks is a free function that needs no driver,
 * while the CDriverDataProcess methods filter the request and do the sending.
 */
#include "acquisition/DataRequest.h"

#include "acquisition/BaseDriver.h"
#include "acquisition/DriverDataProcess.h"
#include "marketdata/BarList.h"
#include "marketdata/DataKinds.h"
#include "securities/HisDataAccess.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <cstring>

namespace {

struct SRequestItem {
    DriverRequestEntry entry;
    CSecurities* security;
};

DriverRequestEntry MakeEntry(const std::string& code, uint16_t kind, CSecurities* security)
{
    DriverRequestEntry e{};
    // Copies at most one byte less than the field holds; the zeroed entry then keeps its
    // terminating zero even for an overlong code.
    std::memcpy(e.code, code.data(), std::min<size_t>(code.size(), sizeof e.code - 1));
    e.kind = kind;
    if (security) {
        uint32_t first = 0, last = 0;
        GetLocalDataRange(*security, kind, first, last);
        e.value1 = first;
        e.value2 = last;
    }
    return e;
}

uint16_t RequestKindOf(uint32_t mode, const SDataRequest::SEntry& entry)
{
    // These two modes fix the kind whatever the entry's cycle is; otherwise the cycle and its
    // parameter decide it.
    if (mode == DATAREQ_F10)
        return DRIVERREQ_F10;
    if (mode == DATAREQ_MINE_DATA)
        return DRIVERREQ_MINE_DATA;
    SDataCycle cycle;
    cycle.m_wCycle = entry.cycle;
    cycle.m_wCycleParam = entry.cycleParam;
    return CycleToDataKind(entry.cycle, &cycle);
}

} // namespace

std::vector<std::vector<uint8_t>> BuildDriverRequestBlocks(uint32_t mode, const std::vector<SDataRequest::SEntry>& entries,
                                                           bool withExtras, CSecuritiesList* securities)
{
    std::vector<DriverRequestEntry> items;
    std::vector<SRequestItem> days;
    for (const SDataRequest::SEntry& e : entries) {
        // News entries need no local range, so the security is not looked up.
        if (mode == DATAREQ_NEWS_LIST || mode == DATAREQ_NEWS_ITEM) {
            items.push_back(MakeEntry(e.code, mode == DATAREQ_NEWS_LIST ? DRIVERREQ_NEWS_LIST : DRIVERREQ_NEWS_ITEM,
                                      nullptr));
            continue;
        }
        CSecurities* security = securities ? securities->FindSecurity(e.code) : nullptr;
        const uint16_t kind = RequestKindOf(mode, e);
        items.push_back(MakeEntry(e.code, kind, security));
        if (kind == DRIVERREQ_DAY)
            days.push_back({items.back(), security});
    }
    if (withExtras) {
        // The extras follow all requested entries. Day entries A and B plus one 5-minute entry
        // give 3 + 6 = 9 entries, the last six being three for A and then three for B.
        for (const SRequestItem& day : days) {
            const std::string code(day.entry.code, strnlen(day.entry.code, sizeof day.entry.code));
            for (uint16_t kind : {DRIVERREQ_EXRIGHTS, DRIVERREQ_BASE_VALUES, DRIVERREQ_MINE_LIST})
                items.push_back(MakeEntry(code, kind, day.security));
        }
    }
    std::vector<std::vector<uint8_t>> blocks;
    // One entry more than the maximum gives two blocks, the second holding a single entry. Without
    // items the loop does not run and the result is empty.
    for (size_t from = 0; from < items.size(); from += kDriverRequestMaxEntries) {
        const size_t n = std::min(items.size() - from, kDriverRequestMaxEntries);
        std::vector<uint8_t>& block = blocks.emplace_back(kDriverRequestBufferSize, 0);
        const uint16_t count = static_cast<uint16_t>(n);
        // The fields are copied to their offsets in a plain byte buffer; whatever follows the last
        // entry stays zero.
        std::memcpy(block.data() + offsetof(DriverRequestBlock, mode), &mode, sizeof mode);
        std::memcpy(block.data() + offsetof(DriverRequestBlock, count), &count, sizeof count);
        std::memcpy(block.data() + offsetof(DriverRequestBlock, entries), items.data() + from,
                    n * sizeof(DriverRequestEntry));
    }
    return blocks;
}

void CDriverDataProcess::RequestData(SDataRequest& request)
{
    if (!IsDriverOpen() || request.mode == DATAREQ_NONE)
        return;
    // Removes the other cycles from the caller's own request, which stays shortened after the
    // call.
    if (request.mode == DATAREQ_BASIC_CYCLES)
        std::erase_if(request.entries, [](const SDataRequest::SEntry& e) {
            return e.cycle != CYCLE_TICK && e.cycle != CYCLE_MIN1 && e.cycle != CYCLE_MIN5 && e.cycle != CYCLE_DAY;
        });
    SendRequestList(request.mode, request.entries, request.mode == DATAREQ_HISTORY);
}

void CDriverDataProcess::SendRequestList(uint32_t mode, const std::vector<SDataRequest::SEntry>& entries, bool withExtras)
{
    if (!m_pDriver || entries.empty())
        return;
    // The driver turns each block into its own requests before it returns.
    for (std::vector<uint8_t>& block : BuildDriverRequestBlocks(mode, entries, withExtras, CSecuritiesList::GetGlobal()))
        m_pDriver->Request(kDriverRequestCommand, block.data());
}
