// Self-defined data from disk: the first byte chooses selfdef.dat (the
// catalogue, whose names become paths), a data file (.ddz, .ddf, .dwg, .dxg)
// or a text exchange file; the rest is the file. Every item a catalogue
// gives must have a name that stays inside the selfdata folder.

#include "FuzzSupport.h"

#include "foundation/util/PathUtil.h"
#include "marketdata/BarList.h"
#include "marketdata/SelfDefineData.h"
#include "securities/SecuritiesList.h"

#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    if (size < 1)
        return 0;
    const std::string folder = fuzz::Folder().Path() + "/selfdata/";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder + "序列", ec);
    const int choice = data[0] % 6;
    ++data, --size;

    CSecuritiesList list;
    CSelfDefDataGroup group;
    group.SetFolder(folder);
    group.SetSecurities(&list);
    if (choice == 0) {
        fuzz::WriteFile(folder + "selfdef.dat", data, size);
        group.Load();
        for (int i = 0; i < group.GetCount(); ++i) {
            CSelfDefineData* item = group.GetItem(i);
            const std::string path = item->GetFilePath(nullptr);
            if (!path.empty() && !IsPathInside(folder, path))
                std::abort();
            item->LoadData(nullptr, true);
        }
        group.Save();
        return 0;
    }
    const int32_t type = choice == 5 ? int32_t(size % 4) : choice - 1;
    static const char* const files[] = {"项.ddz", "项.ddf", "项/SH600000.dxg", "项.dwg"};
    auto* item = new CSelfDefineData;
    item->m_strName = "项";
    item->SetType(type);
    group.AddItem(item);
    SHisDataList bars;
    bars.SetCycle(8);
    std::vector<SHisData> raw(30);
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i].time = uint32_t(86400 * (19000 + i));
    bars.Assign(raw);
    std::vector<float> out(raw.size());
    if (choice == 5) {
        const std::string path = fuzz::WriteFile(fuzz::Folder().Path() + "/import.txt", data, size);
        DetectSelfDataFileType(path);
        for (int mode = 0; mode < 3; ++mode)
            item->ImportText(path, type, mode);
        item->ExportText(fuzz::Folder().Path() + "/export.txt", nullptr, 0, 0);
        return 0;
    }
    std::filesystem::create_directories(folder + "项", ec);
    fuzz::WriteFile(folder + files[type], data, size);
    item->LoadData(nullptr, true);
    item->GetSeries(nullptr, out.data(), bars, 0);
    item->SetRecord(86400 * 19005, 1, true);
    item->SaveData(nullptr);
    return 0;
}
