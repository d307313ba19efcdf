#pragma once
// Driver deliveries built the way the driver builds them (an RCV_DATA head
// with its records behind it, a DriverDataBlock around it), a master list
// with the default markets over real report.dat and history files in a
// folder of the test's own, and the dispatch under test with a workspace
// that counts its reloads.

#include "acquisition/DriverDataDispatch.h"
#include "foundation/util/SettingMirror.h"
#include "marketdata/MarketDataFactory.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Gbk.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesHooks.h"
#include "securities/SecuritiesList.h"
#include "securities/TickData.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace dispatchtest {

// A Monday.
inline const uint32_t kDay = marketgen::ChinaDay(2024, 3, 4);

inline uint32_t At(int h, int m, int s = 0)
{
    return kDay + uint32_t(h * 3600 + m * 60 + s);
}

inline uint16_t MarketWord(const char* market)
{
    return uint16_t(uint8_t(market[0]) | (uint8_t(market[1]) << 8));
}

// A quote record: amount = volume x last, one level of bids and asks.
inline RCV_REPORT_STRUCTEx Report(const char* market, const std::string& code, const std::string& name, uint32_t time,
                                  float last, float volume, float prevClose = 10.0f)
{
    RCV_REPORT_STRUCTEx r{};
    r.size = sizeof r;
    r.time = time;
    r.market = MarketWord(market);
    std::memcpy(r.code, code.data(), std::min(code.size(), sizeof r.code));
    const std::string gbk = Utf8ToGbk(name);
    std::memcpy(r.name, gbk.data(), std::min(gbk.size(), sizeof r.name));
    r.lastClose = prevClose;
    r.open = prevClose;
    r.high = std::max(prevClose, last);
    r.low = std::min(prevClose, last);
    r.newPrice = last;
    r.volume = volume;
    r.amount = volume * last;
    r.buyPrice[0] = last - 0.01f;
    r.buyVolume[0] = 100;
    r.sellPrice[0] = last + 0.01f;
    r.sellVolume[0] = 200;
    return r;
}

// What the driver hands over for one call: a block and the bytes behind it.
// The bytes are 16-byte aligned, as the driver's buffer is.
class CDelivery {
public:
    DriverDataBlock block{};
    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(m_storage.data()); }
    void Resize(size_t n) { m_storage.assign((n + 15) / 16, {}); }
    RCV_DATA* Head() { return reinterpret_cast<RCV_DATA*>(Bytes()); }

private:
    struct alignas(16) SChunk {
        unsigned char bytes[16];
    };
    std::vector<SChunk> m_storage;
};

// A realtime batch: records of recordSize bytes apart (the size field says 158
// unless a record sets its own).
inline CDelivery QuoteBlock(const std::vector<RCV_REPORT_STRUCTEx>& records, size_t recordSize = 158)
{
    CDelivery d;
    d.Resize(sizeof(RCV_DATA) + records.size() * recordSize);
    RCV_DATA head{};
    head.count = uint32_t(records.size());
    std::memcpy(d.Bytes(), &head, sizeof head);
    for (size_t i = 0; i < records.size(); ++i)
        std::memcpy(d.Bytes() + sizeof(RCV_DATA) + i * recordSize, &records[i], sizeof records[i]);
    d.block.kind = DRIVER_DATA_REPORT;
    d.block.count = head.count;
    d.block.data = d.Bytes();
    return d;
}

struct SEntry {
    uint32_t time;
    float price;
    float volume;
    float amount = 0;
    float bid1 = 0;
    uint16_t bidVolume1 = 0;
};

// A block of today's minutes (type code 1111) or ticks (1121) of one security.
inline CDelivery TickBlock(const char* market, const std::string& code, const std::vector<SEntry>& entries,
                           uint32_t typeCode)
{
    CDelivery d;
    const size_t count = entries.size() + 1;
    d.Resize(sizeof(RCV_DATA) + count * sizeof(DriverTickEntry));
    RCV_DATA head{};
    head.dataType = 0x53;
    head.count = uint32_t(count);
    std::memcpy(d.Bytes(), &head, sizeof head);
    unsigned char* e = d.Bytes() + sizeof(RCV_DATA);
    const uint32_t tag = 0xFFFFFFFF;
    const uint16_t word = MarketWord(market);
    std::memcpy(e, &tag, 4);
    std::memcpy(e + 4, &word, 2);
    std::memcpy(e + 6, code.data(), std::min<size_t>(code.size(), 10));
    for (size_t i = 0; i < entries.size(); ++i) {
        unsigned char* p = e + (i + 1) * sizeof(DriverTickEntry);
        std::memcpy(p, &entries[i].time, 4);
        std::memcpy(p + 4, &entries[i].price, 4);
        std::memcpy(p + 8, &entries[i].volume, 4);
        std::memcpy(p + 12, &entries[i].amount, 4);
        std::memcpy(p + 16, &entries[i].bid1, 4);
        std::memcpy(p + 28, &entries[i].bidVolume1, 2);
    }
    d.block.kind = DRIVER_DATA_TICKS;
    d.block.count = uint32_t(count);
    d.block.typeCode = typeCode;
    d.block.data = d.Bytes();
    return d;
}

// A block of one security's data (bars, base values, ex-rights, texts).
template <typename T>
CDelivery DataBlock(uint32_t kind, const std::string& fullCode, const std::vector<T>& items, uint32_t byteLength = 0)
{
    CDelivery d;
    d.Resize(items.size() * sizeof(T));
    if (!items.empty())
        std::memcpy(d.Bytes(), items.data(), items.size() * sizeof(T));
    std::memcpy(d.block.code, fullCode.data(), std::min<size_t>(fullCode.size(), sizeof d.block.code - 1));
    d.block.kind = kind;
    d.block.count = uint32_t(items.size());
    d.block.byteLength = byteLength;
    d.block.data = d.Bytes();
    return d;
}

struct SCountingWorkspace : IWorkspaceHooks {
    void CloseChartWindowsOf(const CSecurities&) override {}
    void ReloadAllWindows(const CSecurities* security, uint16_t dataKind) override
    {
        ++reloads;
        reloaded = security;
        reloadedKind = dataKind;
    }
    int reloads = 0;
    const CSecurities* reloaded = nullptr; // the last reload's security and data kind
    uint16_t reloadedKind = 0;
};

inline std::vector<STickData> StoredTicks(const CSecurities& security)
{
    std::vector<STickData> out;
    for (const STickData* t : security.TickPointers()) {
        STickData copy;
        std::memcpy(&copy, t, sizeof copy);
        out.push_back(copy);
    }
    return out;
}

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearMirrorSettings();
        SetLastQuoteTime(0);
        m_list.SetDataFolder(m_dir.Path() + "/Data/");
        m_list.SetDataManagerFactory(&m_factory);
        m_list.SetWorkspaceHooks(&m_workspace);
        marketgen::AddDefaultMarkets(m_list, kDay);
        for (int i = 0; i < m_list.GetMarketCount(); ++i) {
            m_list.GetMarketAt(i)->SetClock([] { return int64_t(At(10, 0)); });
            ASSERT_TRUE(m_list.GetMarketAt(i)->Init());
        }
        m_sh = m_list.FindMarket("SH");
        ASSERT_NE(m_sh, nullptr);
    }
    void TearDown() override { ClearMirrorSettings(); }

    CSecurities& Security(const std::string& fullCode, const std::string& name = "浦发银行")
    {
        CSecurities* s = m_list.FindSecurity(fullCode);
        if (!s)
            s = m_list.AddSecurity(fullCode, name);
        EXPECT_NE(s, nullptr) << fullCode;
        return *s;
    }
    void Deliver(CDelivery& d) { m_dispatch.OnDriverCallback(DRIVER_MSG_DATA, &d.block); }
    void DeliverQuotes(const std::vector<RCV_REPORT_STRUCTEx>& records)
    {
        CDelivery d = QuoteBlock(records);
        Deliver(d);
    }

    TempDir m_dir;
    ScriptedMessageBoxes m_boxes;
    CMarketDataFactory m_factory;
    CSecuritiesList m_list;
    SCountingWorkspace m_workspace;
    CDriverDataDispatch m_dispatch{m_list};
    CSecMarket* m_sh = nullptr;
};

} // namespace dispatchtest
