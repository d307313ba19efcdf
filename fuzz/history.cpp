// History files (Day.Dat, Min5.Dat, Min1.Dat, Extdata.dat): the file opened,
// the codes its entry table names read whole and in part, and all together
// (each code must get what its own read gives), then a small update written
// for 600000; then the file is cut behind the open manager's back (its view's
// pages past the cut fault) and the codes read again, alone and together,
// each giving the same. The first byte chooses the kind.

#include "MarketFolder.h"

#include "marketdata/HisDataManager.h"
#include "marketdata/HisFileLayout.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint16_t kinds[] = {1, 2, 3, 10};
    fuzz::MarketFolder& mf = fuzz::Market();
    fuzz::InputReader in(data, size);
    const uint16_t kind = kinds[in.Byte() % 4];
    const uint8_t* file = in.Rest();
    const size_t fileSize = in.RestSize();

    CHisDataManager m;
    m.Init(kind, &mf.Market());
    mf.PutFile(m.GetFilePath(), file, fileSize);
    if (!m.Open())
        return 0;

    // The codes the input's entry table names (read by hand, as a reader
    // that trusts nothing would).
    std::vector<std::string> codes;
    if (fileSize >= kHisHeaderSize) {
        SHisFileHeader h;
        h.Decode(file);
        for (uint32_t i = 0; i < h.entryCount && codes.size() < 32; ++i) {
            const uint64_t at = h.EntryOffset(i);
            if (h.entrySize < kHisCodeBytes || at + kHisCodeBytes > fileSize)
                break;
            const std::string code = DecodeEntryCode(file + at);
            if (!code.empty())
                codes.push_back(code);
        }
    }
    std::vector<SHisData> bars;
    std::vector<unsigned char> raw(size_t(m.GetHeader().recordSize) * 4);
    auto readAloneAndTogether = [&] {
        m.ReadAllRecordsOfMany(codes, [&](size_t i, const SHisData* many, int n) {
            m.ReadAllRecords(codes[i], bars);
            if (bars.size() != size_t(n) || (n > 0 && std::memcmp(bars.data(), many, size_t(n) * sizeof(SHisData))))
                std::abort();
        });
    };
    for (const std::string& code : codes) {
        if (kind != 10) {
            m.ReadAllRecords(code, bars);
            m.ReadNewestRecords(code, 3, bars);
        }
        m.ReadRecords(code, nullptr, 0, 0);
        m.ReadRecords(code, raw.data(), 4, -1);
    }
    if (kind != 10)
        readAloneAndTogether();
    // Writes go to 600000: an input whose table names it reaches the
    // write path with its own entry.
    CSecurities& security = mf.Security();
    if (kind == 10) {
        std::vector<SExtDataRecord> ext;
        m.ReadExtRecords(security, ext, true);
    } else {
        std::vector<SHisData> update(2);
        for (size_t i = 0; i < update.size(); ++i) {
            update[i].time = 1700000000u + uint32_t(i) * 86400u;
            update[i].open = update[i].high = update[i].low = update[i].close = 10.0f;
            update[i].volume = 100.0f;
        }
        m.WriteRecords(security, update.data(), int(update.size()), HISWRITE_UPDATE);
        // Cut somewhere in the file's second half (the input's last byte
        // says where), as another program may cut it.
        const uint64_t length = m.File().GetLength();
        if (m.IsOpen() && length > 0 && size > 0) {
            const uint64_t cut = length - 1 - uint64_t(data[size - 1]) * 997 % (length / 2 + 1);
            if (::truncate(m.GetFilePath().c_str(), off_t(cut)) == 0)
                readAloneAndTogether();
        }
    }
    m.Close();
    return 0;
}
