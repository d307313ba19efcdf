// The block manager page's import files: a text block file (.TXT) or a block
// list file (.DEF) beside two code files (first byte chooses). A block list
// must never reach a file outside its folder: a stored block or kind whose
// name could name one ends the run.

#include "MarketFolder.h"

#include "securities/BlockFileImport.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string CodeFile(const char* code)
{
    std::string bytes(4, '\0');
    std::string record = code;
    record.resize(12, '\0');
    return bytes + record;
}

bool NamesAFileElsewhere(const std::string& name)
{
    return name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
           name.find("..") != std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    const bool blockList = in.Byte() & 1;
    fuzz::MarketFolder mf;
    CSecuritiesList& list = mf.List();
    list.AddSecurity("SH600000", "浦发银行");
    list.AddSecurity("SZ000001", "平安银行");
    const std::string root = fuzz::Folder().Path();
    const std::string blockFolder = root + "/block/", files = root + "/files/";
    std::error_code ec;
    std::filesystem::remove_all(blockFolder, ec);
    std::filesystem::remove_all(files, ec);
    std::filesystem::create_directories(blockFolder, ec);
    std::filesystem::create_directories(files, ec);
    const std::string beside = CodeFile("SH600000"), above = CodeFile("SZ000001");
    fuzz::WriteFile(files + "银行.BLK", reinterpret_cast<const uint8_t*>(beside.data()), beside.size());
    fuzz::WriteFile(root + "/outside.BLK", reinterpret_cast<const uint8_t*>(above.data()), above.size());

    CSecBlockManager manager(&list, blockFolder);
    list.SetBlockHooks(&manager);
    manager.Init();
    const std::string input = files + (blockList ? "list.def" : "自选.txt");
    fuzz::WriteFile(input, in.Rest(), in.RestSize());
    if (blockList)
        ImportDefBlockFile(manager, input);
    else
        ImportTextBlockFile(manager, input, "全部板块");
    manager.Reload();
    for (const CSecBlock& block : manager.GetBlockList())
        if (NamesAFileElsewhere(block.GetName()))
            std::abort();
    manager.SaveAll();
    list.SetBlockHooks(nullptr);
    return 0;
}
