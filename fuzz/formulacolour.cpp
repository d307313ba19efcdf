// Formula source as files from elsewhere bring it (imported .fml, pasted
// text), coloured row by row as the code editor does: every block lies
// inside its row's columns, in order and without overlap, and the state
// handed on is one of the three carried ones.

#include "formulatools/FormulaColourScanner.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    int state = 0;
    size_t rowStart = 0;
    while (rowStart <= text.size()) {
        size_t rowEnd = text.find('\n', rowStart);
        if (rowEnd == std::string_view::npos)
            rowEnd = text.size();
        const std::string_view row = text.substr(rowStart, rowEnd - rowStart);
        const std::vector<SFormulaColourBlock> blocks = ScanFormulaRow(row, &state);
        int last = 0;
        for (const SFormulaColourBlock& b : blocks) {
            if (b.start < last || b.end <= b.start || b.end > static_cast<int>(row.size()))
                std::abort();
            last = b.end;
        }
        if (state & ~(FORMULA_ROW_IN_COMMENT | FORMULA_ROW_IN_SCRIPT | FORMULA_ROW_IN_SINGLE_QUOTE))
            std::abort();
        rowStart = rowEnd + 1;
    }
    return 0;
}
