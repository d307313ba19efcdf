// Archive files read through CArchive: the market definitions (market.dat),
// the formula parameter sets (fmlparam.dat), a window's block sets and the
// keyboard shortcuts with the quick tool bar (accel.dat). The
// first byte chooses the reader, the rest is the file.

#include "FuzzSupport.h"

#include "formula/FmlParamGroup.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "securities/BlkSetGroup.h"
#include "securities/MarketGroup.h"
#include "shell/accel/AccelGroup.h"
#include "shell/accel/AccelToolGroup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    fuzz::InputReader in(data, size);
    const uint8_t reader = in.Byte() % 4;
    const std::string path = fuzz::WriteFile(fuzz::Folder().File("archive.dat"), in.Rest(), in.RestSize());
    switch (reader) {
    case 0: {
        CMarketGroup markets;
        markets.LoadFile(path);
        markets.RebuildVisibleList();
        markets.SortByOrder();
        break;
    }
    case 1: {
        CFmlParamGroup params;
        params.LoadFile(path);
        break;
    }
    case 2: {
        CAccelToolGroup tools;
        CAccelGroup accel;
        accel.SetToolGroup(&tools);
        if (accel.LoadFile(path))
            accel.BuildTables();
        break;
    }
    default: {
        CBlkSetGroup sets;
        CFile file;
        if (!file.Open(path, CFile::modeRead))
            break;
        CArchive ar(&file, CArchive::load);
        try {
            sets.Serialize(ar, nullptr);
            ar.Close();
        } catch (const CException&) {
            ar.Abort();
        }
        break;
    }
    }
    return 0;
}
