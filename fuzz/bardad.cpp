// 大智慧 bar files (*.DAD) as the import reads them: the kind decided and
// every section handed on checked against the input.

#include "FuzzSupport.h"

#include "marketdata/BarFileImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A section can hold no more bars than the input has bytes for.
    const BarSectionSink check = [&](SBarFileSection&& section, double consumed) {
        if (section.bars.size() > size / 28 || consumed < 0 || consumed > 1 || section.fullCode.empty())
            __builtin_trap();
        return true;
    };
    uint16_t kind = 0;
    (void)ReadDadBarFile(bytes, &kind, check);
    if (kind != 1 && kind != 2)
        __builtin_trap();
    return 0;
}
