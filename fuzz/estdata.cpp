// estdata.dat, the master list's store of statistic series: the input is the
// file as found at start-up. It is opened (or set aside and made anew), the
// entries the input's table names are read, one is rewritten with a short
// series and read back, and a long series written into another.

#include "FuzzSupport.h"

#include "marketdata/EstDataFile.h"

#include <algorithm>
#include <filesystem>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    const std::string folder = fuzz::Folder().Path() + "/est";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    const std::string path = fuzz::WriteFile(folder + "/estdata.dat", data, size);

    std::unique_ptr<CEstDataFile> store = CEstDataFile::Open(path);
    if (!store)
        return 0;
    std::vector<SExtValue> values;
    // The entries whose counts or first block numbers the input sets.
    for (int entry = 0; entry < kEstDataEntries; ++entry) {
        const size_t at = 24 + 94 * size_t(entry);
        if (at + 16 > size)
            break;
        if (std::any_of(data + at + 10, data + at + 16, [](uint8_t b) { return b != 0; }))
            store->Read(entry, values);
    }
    store->Count(kEstDataEntries);
    store->Read(-1, values);
    std::vector<SExtValue> series(3000);
    for (size_t i = 0; i < series.size(); ++i)
        series[i] = {uint32_t(86400 * (i + 1)), float(i)};
    const int first = size > 0 ? data[0] % kEstDataEntries : 0;
    store->Write(first, series.data(), 5);
    store->Read(first, values);
    store->Write((first + 1) % kEstDataEntries, series.data(), uint32_t(series.size()));
    store->Write(first, series.data(), 0);
    return 0;
}
