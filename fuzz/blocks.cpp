// Block files: Block.xml read at start-up and saved back, the INI-like block
// text imported (from a file and as the data driver's packet), and the other
// programs' block lists (*.SBK archives, *.blk code files). The first byte
// chooses the reader; each input gets a fresh market and block tree.

#include "MarketFolder.h"

#include "securities/BlockExchange.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"

#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    const uint8_t reader = in.Byte() % 5;
    fuzz::MarketFolder mf;
    CSecuritiesList& list = mf.List();
    list.AddSecurity("SH600000", "浦发银行");
    list.AddSecurity("SZ000001", "平安银行");
    const std::string folder = fuzz::Folder().Path() + "/block/";
    const std::string input = fuzz::Folder().File("input.blk");
    // Only this input's files (no Block.xml set aside by the last one).
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    CSecBlockManager manager(&list, folder);
    list.SetBlockHooks(&manager);
    if (reader == 0) {
        fuzz::WriteFile(manager.GetBlockFilePath(), in.Rest(), in.RestSize());
        manager.Init();
    } else {
        manager.Init();
        fuzz::WriteFile(input, in.Rest(), in.RestSize());
        CSecBlock scratch;
        switch (reader) {
        case 1: manager.ImportBlockIniFile(input); break;
        case 2: manager.OnBlockDataPacket(std::string(reinterpret_cast<const char*>(in.Rest()), in.RestSize())); break;
        case 3: ImportSelfListArchive(input, &scratch, &list); break;
        default: ImportBlockCodeFile(input, &scratch, &list); break;
        }
    }
    manager.SaveAll();
    (void)manager.BuildBlockIniText();
    list.SetBlockHooks(nullptr);
    return 0;
}
