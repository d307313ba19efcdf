// A formula's parameter guide, as .fml files from elsewhere bring it: laid
// out on a few panel widths and scroll positions with any parameter count;
// every box placed belongs to a parameter the formula has.

#include "FuzzSupport.h"

#include "formulatools/ParamGuideLayout.h"
#include "platform/text/Gbk.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    SParamGuideContent content;
    content.count = data[0] % 18 - 1; // -1 .. 16: out-of-range counts too
    content.hasFormula = (data[1] & 1) != 0;
    for (int i = 0; i < kParamGuideMaxParams; ++i) {
        content.names[i] = "P";
        content.minimum[i] = 1;
        content.maximum[i] = 100;
    }
    content.guide = GbkToUtf8(std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3));
    SParamGuideMetrics m;
    m.editWidth = 40;
    m.editHeight = 18;
    m.spinWidth = 16;
    m.spinHeight = m.lineHeight = 20;
    m.charWidth = 1 + data[2] % 16;
    m.clientHeight = 100;
    m.textWidth = [&](const std::string& t) { return static_cast<int>(GbkLength(t)) * m.charWidth / 2; };
    for (int width : {0, 30, 200, 700}) {
        m.clientWidth = width;
        const SParamGuideLayout l = LayoutParamGuide(content, m, data[1] >> 4);
        const int count = content.count < 0 ? 0 : content.count;
        for (int i = count; i < kParamGuideMaxParams; ++i)
            if (l.boxes[i].placed && content.hasFormula)
                std::abort();
        if (l.highestPlaced < 0 || l.highestPlaced > count || l.lineTotal < 0)
            std::abort();
    }
    return 0;
}
