// Driver deliveries through the dispatch: the first byte chooses a realtime
// batch, a block of today's minutes or ticks, another data block (the second
// byte gives its kind) or an outside receiver's message; the rest is what
// the driver would hand over behind the head. Counts are cut to what the
// input holds, as the driver's buffer bounds them. Two securities of each
// default market exist, over real report.dat and history files.

#include "FuzzSupport.h"

#include "acquisition/DriverDataDispatch.h"
#include "acquisition/OutsideDriverInterface.h"
#include "marketdata/MarketDataFactory.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <cstring>
#include <vector>

namespace {

struct SProgram {
    SProgram()
    {
        fuzz::QuietMessageBoxes();
        list.SetDataFolder(fuzz::Folder().Path() + "/Data/");
        list.SetDataManagerFactory(&factory);
        marketgen::AddDefaultMarkets(list, marketgen::ChinaDay(2024, 3, 4));
        for (int i = 0; i < list.GetMarketCount(); ++i) {
            list.GetMarketAt(i)->SetClock([] { return int64_t(marketgen::ChinaTimeOf(2024, 3, 4, 10, 0)); });
            list.GetMarketAt(i)->Init();
        }
        for (const char* code : {"SH600000", "SH600004", "SZ000001", "SZ000002"})
            list.AddSecurity(code, "测试");
    }
    CMarketDataFactory factory;
    CSecuritiesList list;
    CDriverDataDispatch dispatch{list};
};

SProgram& Program()
{
    static SProgram program;
    return program;
}

size_t RecordSizeOf(uint32_t kind)
{
    switch (kind) {
    case DRIVER_DATA_MIN1:
    case DRIVER_DATA_MIN5:
    case DRIVER_DATA_DAY: return 28;
    case DRIVER_DATA_BASE: return 4;
    case DRIVER_DATA_EXRIGHTS_SEC: return 20;
    default: return 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SProgram& program = Program();
    fuzz::InputReader in(data, size);
    const uint8_t which = in.Byte() % 5;
    const uint8_t kind = in.Byte();
    char code[12] = {};
    for (int i = 0; i < 9; ++i)
        code[i] = static_cast<char>(in.Byte());
    const size_t rest = in.RestSize();
    // The head and the records behind it, 16-byte aligned as the driver's buffer is.
    std::vector<uint64_t> storage((sizeof(RCV_DATA) + rest) / 8 + 2, 0);
    auto* bytes = reinterpret_cast<unsigned char*>(storage.data());
    if (rest)
        std::memcpy(bytes + sizeof(RCV_DATA), in.Rest(), rest);
    RCV_DATA head{};
    DriverDataBlock block{};
    std::memcpy(block.code, code, sizeof code);
    block.data = bytes;
    switch (which) {
    case 0: // a realtime batch; records as far apart as the first one's size says
    case 4: {
        uint16_t recordSize = 158;
        if (rest >= 2)
            std::memcpy(&recordSize, bytes + sizeof(RCV_DATA), 2);
        head.count = recordSize ? uint32_t(rest / std::max<size_t>(recordSize, 158)) : 0;
        std::memcpy(bytes, &head, sizeof head);
        if (which == 4) {
            program.dispatch.OnDriverWindowMessage(kind & 1 ? RCV_FILEDATA : RCV_REPORT, reinterpret_cast<RCV_DATA*>(bytes));
            break;
        }
        block.kind = DRIVER_DATA_REPORT;
        block.count = head.count;
        program.dispatch.OnDriverCallback(DRIVER_MSG_DATA, &block);
        break;
    }
    case 1:
    case 2:
        head.dataType = 0x53;
        head.count = uint32_t(rest / sizeof(DriverTickEntry));
        std::memcpy(bytes, &head, sizeof head);
        block.kind = DRIVER_DATA_TICKS;
        block.count = head.count;
        block.typeCode = which == 1 ? 1111 : 1121;
        program.dispatch.OnDriverCallback(DRIVER_MSG_DATA, &block);
        break;
    default: // one security's data block, or a whole-market block
        if (kind == DRIVER_DATA_REPORT || kind == DRIVER_DATA_TICKS)
            break; // these carry a head: the cases above
        block.data = bytes + sizeof(RCV_DATA);
        block.kind = kind;
        block.count = uint32_t(rest / RecordSizeOf(kind));
        block.byteLength = uint32_t(rest);
        program.dispatch.OnDriverCallback(DRIVER_MSG_DATA, &block);
        break;
    }
    return 0;
}
