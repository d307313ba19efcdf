// Quote-list style files: every file of a style folder is read at start-up,
// and files are copied between machines. The input is a style file: it is
// read through the manager with the built-in styles, each style it gave found
// by name, written back into its file and read again, then deleted. The
// built-in styles are not written: they are the same for every input.

#include "FuzzSupport.h"

#include "quotelists/ReportListCtrlManager.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    const std::string folder = fuzz::Folder().File("style");
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directory(folder, ec);
    fuzz::WriteFile(folder + "/input.xml", data, size);
    CReportListCtrlManager manager(folder);
    std::vector<std::string> names;
    for (const SReportListStyle& s : manager.styles)
        if (!s.sourceFile.empty())
            names.push_back(s.Name);
    for (const std::string& name : names) {
        SReportListStyle* s = manager.FindStyle(name);
        if (!s)
            continue;
        for (const tagSListColXmlItem& c : s->columns)
            (void)c.width;
        manager.WriteStyleFile(s);
    }
    CReportListCtrlManager again(folder);
    for (const std::string& name : names)
        again.DeleteStyle(name);
    return 0;
}
