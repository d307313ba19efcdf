// Other programs' folders read for their lists and order programs: the input
// is cut into the six layouts' files (list files, ini files, the user-name
// file, the integer lists) of one folder, which is then read as each program.

#include "MarketFolder.h"

#include "securities/SoftFolderScan.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The layouts' files, in the order the input's pieces fill them.
const char* const kFiles[] = {
    "T0002/blocknew/ZXG.blk", "CONNECT.CFG",      "UserData.dat",         "u/StockBlock.ini",
    "ymLevel2.ini",           "Group/自定义板块/a.BLK", "usrcfg/x/global_conf.ini", "userData/block/自选股.blk",
    "stkblock/自选股.SBK",     "System/option.ini",
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    fuzz::MarketFolder mf;
    CSecuritiesList& list = mf.List();
    list.AddSecurity("SH600000", "浦发银行");
    list.AddSecurity("SZ000001", "平安银行");
    const std::string folder = fuzz::Folder().Path() + "/soft";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    // Each file takes a length byte's worth (times 16) of what follows it.
    const uint8_t* at = in.Rest();
    size_t left = in.RestSize();
    for (const char* name : kFiles) {
        const std::string path = folder + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
        if (left == 0) {
            fuzz::WriteFile(path, at, 0);
            continue;
        }
        const size_t length = std::min<size_t>(static_cast<size_t>(*at) * 16, left - 1);
        fuzz::WriteFile(path, at + 1, length);
        at += length + 1;
        left -= length + 1;
    }
    std::vector<SImpSoftResult> results;
    for (const SImpSoftItem& item : GetImpSoftItems())
        ScanSoftFolder(folder, item.kind, list, results);
    for (const SImpSoftResult& r : results)
        for (const STrustProgram& t : r.trusts)
            if (t.path.empty() || t.name.empty())
                __builtin_trap(); // an order program without a path or name must not come out
    const std::string rest(reinterpret_cast<const char*>(data), size);
    (void)TdxListLineCode(rest);
    (void)ThsUserName(rest);
    (void)ThsListCodes(rest);
    (void)YmListCodes(rest);
    return 0;
}
