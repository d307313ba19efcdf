// A text file imported into the formula editor: read whole, checked for GBK
// text and cut into rows. What is taken is valid UTF-8 without CR, and a file
// that is GBK text saves back to the same bytes with its rows at CR LF.

#include "FuzzSupport.h"

#include "formulatools/FormulaTextFile.h"
#include "platform/core/File.h"
#include "platform/text/Gbk.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteFile(fuzz::Folder().File("source.txt"), data, size);
    std::string text = "unchanged";
    std::string message;
    const bool read = ReadFormulaTextFile(path, &text, &message);
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (read != IsGbkText(bytes))
        std::abort();
    if (!read) {
        if (text != "unchanged" || message.empty())
            std::abort();
        return 0;
    }
    if (!IsValidUtf8(text) || text.find('\r') != std::string::npos)
        std::abort();
    const std::string saved = fuzz::Folder().File("saved.txt");
    if (!WriteFormulaTextFile(saved, text, &message))
        std::abort();
    std::string back;
    if (!ReadWholeFile(saved, back))
        std::abort();
    // Rows end at CR LF now; otherwise the bytes are the file's.
    std::string expected;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            expected += "\r\n";
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            continue;
        }
        expected += bytes[i];
    }
    if (back != expected)
        std::abort();
    return 0;
}
