// A news index (.lst) and content (.dat) pair as the quote server delivers
// it: the first byte chooses whether the pair is written into the news folder
// directly or delivered as kind 15 and 16 packets with a code taken from the
// input (12 bytes); the next four bytes give the index's length, the rest of
// the input is split into the two files. The document loads the folder and
// reads every item's text; nothing may be written outside the folder.

#include "FuzzSupport.h"

#include "feedlink/interface/DriverInterface.h"
#include "info/NewsDoc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace fs = std::filesystem;
    fuzz::InputReader in(data, size);
    const bool delivered = in.Byte() & 1;
    char code[12] = {};
    if (delivered)
        for (char& c : code)
            c = char(in.Byte());
    const size_t indexLength = std::min<size_t>(in.U32(), in.RestSize());
    const std::string index(reinterpret_cast<const char*>(in.Rest()), indexLength);
    const std::string content(reinterpret_cast<const char*>(in.Rest()) + indexLength, in.RestSize() - indexLength);

    const std::string root = fuzz::Folder().Path();
    const std::string folder = root + "/News/";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(folder, ec);
    if (!delivered) {
        fuzz::WriteFile(folder + "20260105.lst", reinterpret_cast<const uint8_t*>(index.data()), index.size());
        fuzz::WriteFile(folder + "20260105.dat", reinterpret_cast<const uint8_t*>(content.data()), content.size());
    }
    CNewsDoc news(folder, 2);
    if (delivered) {
        DriverDataBlock block{};
        std::memcpy(block.code, code, sizeof code);
        block.kind = DRIVER_DATA_NEWSLIST;
        block.byteLength = uint32_t(index.size());
        block.data = const_cast<char*>(index.data());
        news.OnNewsIndexPacket(block);
        block.kind = DRIVER_DATA_NEWS;
        block.byteLength = uint32_t(content.size());
        block.data = const_cast<char*>(content.data());
        news.OnNewsItemsPacket(block);
        // Whatever the code, only the news folder holds anything.
        for (const auto& entry : fs::directory_iterator(root, ec))
            if (entry.path().filename() != "News")
                std::abort();
    }
    for (const auto& idx : news.Indexes())
        for (const auto& group : idx->groups)
            for (const SInfoIndexRecord& record : group->records) {
                const std::string text = news.GetItemText(idx.get(), &record);
                if (text.size() > size_t(kInfoItemTextCapacity) * 3)
                    std::abort();
                (void)record.Title();
            }
    return 0;
}
