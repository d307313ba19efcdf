#pragma once
// What an end-to-end run of the real program left, read back independently:
// the loopback server's dump of what it sent (ReadDump) and the stores of the
// program's data folder, read with the program's own readers as it reads
// them at start (ReadStores).

#include "foundation/util/HisData.h"
#include "marketdata/HisDataManager.h"
#include "marketdata/MarketDataFactory.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Gbk.h"
#include "securities/MarketGroup.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "securities/TodayBars.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace livestores {

constexpr uint32_t kChinaOffset = 8 * 3600;

inline uint32_t ChinaDayOf(uint32_t time) { return (time + kChinaOffset) / 86400; }

template <typename T>
inline T At(const std::string& bytes, size_t offset)
{
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// A 158-byte host record as the server computed it.
struct SentQuote {
    std::string fullCode;
    std::string name;
    uint32_t time = 0;
    float prevClose = 0, open = 0, high = 0, low = 0, last = 0, volume = 0, amount = 0;
};

inline SentQuote ParseReport(const std::string& r)
{
    SentQuote q;
    const uint16_t market = At<uint16_t>(r, 6);
    q.fullCode = std::string{char(market & 0xFF), char(market >> 8)} + std::string(r.c_str() + 8, strnlen(r.c_str() + 8, 10));
    q.name = GbkToUtf8(std::string_view(r.c_str() + 18, strnlen(r.c_str() + 18, 32)));
    q.time = At<uint32_t>(r, 2);
    q.prevClose = At<float>(r, 50);
    q.open = At<float>(r, 54);
    q.high = At<float>(r, 58);
    q.low = At<float>(r, 62);
    q.last = At<float>(r, 66);
    q.volume = At<float>(r, 70);
    q.amount = At<float>(r, 74);
    return q;
}

// What the server wrote to its dump: the last full set of reports, and the
// data of every block it sent, by code and wire type.
struct ServerDump {
    std::map<std::string, SentQuote> quotes;
    std::map<std::pair<std::string, uint32_t>, std::string> blocks;
    int connections = 0;
};

inline ServerDump ReadDump(const std::string& path)
{
    ServerDump dump;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        if (o.value("event").toString() == "connection")
            ++dump.connections;
        if (o.value("expect").toString() == "reports") {
            dump.quotes.clear();
            for (const auto& hex : o.value("records").toArray()) {
                const SentQuote q = ParseReport(QByteArray::fromHex(hex.toString().toLatin1()).toStdString());
                dump.quotes[q.fullCode] = q;
            }
        }
        if (o.value("expect").toString() == "block") {
            const std::string data = QByteArray::fromHex(o.value("data").toString().toLatin1()).toStdString();
            std::string code = o.value("code").toString().toStdString();
            // A minute or tick block names its security in its head entry.
            if (code.empty() && data.size() >= 52)
                code = std::string(data.c_str() + 4, strnlen(data.c_str() + 4, 10));
            dump.blocks[{code, uint32_t(o.value("type").toInt())}] = data;
        }
    }
    return dump;
}

// The quote time of the server's last round of deltas, from its dump read
// before the program connects (the reports it starts with): each of the
// rounds moves the server's clock by step seconds.
inline uint32_t LastRoundTime(const ServerDump& atStart, int rounds, int step)
{
    uint32_t start = 0;
    for (const auto& [code, quote] : atStart.quotes)
        start = std::max(start, quote.time);
    return start + static_cast<uint32_t>(rounds * step);
}

// The quote time of a stored realtime record (slot 0 holds its bits).
inline uint32_t RecordTime(const std::vector<float>& record)
{
    uint32_t time;
    std::memcpy(&time, &record[REAL_TIME], 4);
    return time;
}

// What the stores of the data folder hold, read as the program reads them at start.
struct StoreContents {
    std::vector<std::string> codes; // the master list, in market order
    std::map<std::string, std::string> names;
    std::map<std::string, std::vector<float>> records; // realtime slots 0..55 (slot 0: the time's bits)
    std::map<std::string, std::vector<STickData>> ticks;
    std::map<std::string, std::vector<SHisData>> todayBars;
    std::map<std::pair<std::string, std::string>, std::vector<SHisData>> history; // (code, file)
    std::vector<std::string> messages;
};

inline StoreContents ReadStores(const std::string& root)
{
    StoreContents c;
    ScriptedMessageBoxes boxes;
    CMarketGroup group;
    group.Load(root + "/System/");
    CMarketDataFactory factory;
    CSecuritiesList list;
    list.SetDataFolder(root + "/Data/");
    list.SetDataManagerFactory(&factory);
    if (!list.Init(group.GetDefinitions())) {
        c.messages = boxes.Texts();
        c.messages.push_back("the master list did not open");
        return c;
    }
    const std::map<std::string, uint16_t> kinds = {{"Day.Dat", 1}, {"Min5.Dat", 2}, {"Min1.Dat", 3}};
    for (int m = 0; m < list.GetMarketCount(); ++m) {
        CSecMarket* market = list.GetMarketAt(m);
        for (const auto& [bare, security] : market->GetCodeMap()) {
            CSecurities& s = *security;
            const std::string code = s.GetFullCode();
            c.codes.push_back(code);
            c.names[code] = s.GetName();
            if (s.HasRealData()) {
                std::vector<float>& r = c.records[code];
                for (int slot = 0; slot < 56; ++slot)
                    r.push_back(s.GetRealFieldAt(slot));
            }
            for (const STickData* t : s.TickPointers())
                c.ticks[code].push_back(*t);
            BuildTodayMinuteBars(s, c.todayBars[code]);
            for (const auto& [file, kind] : kinds)
                if (auto* manager = dynamic_cast<CHisDataManager*>(market->GetDataManager(kind)))
                    manager->ReadAllRecords(s.GetCode(), c.history[{code, file}]);
        }
    }
    for (const std::string& text : boxes.Texts())
        c.messages.push_back(text);
    return c;
}

} // namespace livestores
