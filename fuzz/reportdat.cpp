// The realtime file report.dat: the input is the head of the file (the
// header and entry table), padded with zeros to the size a new file has; the
// file is mapped, its entries attached, 600000's ticks read, appended to and
// copied out.

#include "MarketFolder.h"

#include "marketdata/RealDataManagerEx.h"
#include "securities/Securities.h"
#include "securities/TickData.h"

#include <filesystem>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::MarketFolder& mf = fuzz::Market();
    CSecurities& security = mf.Security();
    {
        CRealDataManagerEx m;
        m.Init(4, &mf.Market());
        const std::string path = mf.PutFile(m.GetFilePath(), data, size);
        // The size of a new file (its tail is a sparse run of zeros).
        constexpr uint64_t kNewFileSize = 106024024;
        std::error_code ec;
        if (size < kNewFileSize)
            std::filesystem::resize_file(path, kNewFileSize, ec);
        if (m.Open()) {
            m.LoadAll();
            m.AttachSecurity(security);
            m.TakeEntry(security);
            m.ReadTicks(security, false);
            std::vector<STickData> ticks(3);
            for (size_t i = 0; i < ticks.size(); ++i) {
                ticks[i].time = 1700000000u + uint32_t(i);
                ticks[i].price = 10.0f;
                ticks[i].volume = 100.0f;
            }
            m.AppendTick(security, ticks.data(), int(ticks.size()), false);
            std::vector<STickData> copy;
            m.CopyTicks(security, copy);
        }
        // The store goes before the security: take the security off its
        // mapping (record and tick pointers), as closing the market does.
        security.BindRealData(nullptr);
        security.TickPointers().clear();
    }
    return 0;
}
