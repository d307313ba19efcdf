// 飞狐交易师 bar files (*.QDA, *.QM5, *.QM1) as the import reads them: each of
// the three data kinds, every section handed on checked against the input.

#include "FuzzSupport.h"

#include "marketdata/BarFileImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A section can hold no more bars than the input has bytes for. (A section
    // without a code is handed on: the import counts it among the unknown codes.)
    const BarSectionSink check = [&](SBarFileSection&& section, double consumed) {
        if (section.bars.size() > size / 28 || consumed < 0 || consumed > 1)
            __builtin_trap();
        return true;
    };
    for (uint16_t kind = 1; kind <= 3; ++kind)
        (void)ReadFoxBarFile(bytes, kind, check);
    return 0;
}
