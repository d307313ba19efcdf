// A security's info-mine index (.lst) and content (.dat) as the driver writes
// them into the market's info-mine folder: the next four bytes of the input
// give the index's length, the rest is split into the two files. The index
// is loaded and every entry's text read; no text may exceed an item's capacity.

#include "MarketFolder.h"

#include "info/InfoMineObj.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::MarketFolder& market = fuzz::Market();
    fuzz::InputReader in(data, size);
    const size_t indexLength = std::min<size_t>(in.U32(), in.RestSize());
    const uint8_t* rest = in.Rest();
    const std::string folder = market.Market().GetInfoMineFolder();
    // Both files are written anew for every input: they are the only ones read.
    fuzz::WriteFile(folder + "600000.lst", rest, indexLength);
    fuzz::WriteFile(folder + "600000.dat", rest + indexLength, in.RestSize() - indexLength);
    CInfoMineObj mine;
    if (mine.LoadForSecurity(&market.Security()) && mine.Entries().empty())
        std::abort(); // a loaded index has entries
    uint32_t last = UINT32_MAX;
    for (const SInfoIndexRecord& record : mine.Entries()) {
        if (record.Time() > last)
            std::abort(); // newest first
        last = record.Time();
        if (mine.GetEntryText(&record).size() > size_t(kInfoItemTextCapacity) * 3)
            std::abort();
    }
    return 0;
}
