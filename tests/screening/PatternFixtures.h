#pragma once
// A pattern folder of its own, formulas for indicator items, and bars made
// from a seed, shared by the pattern tests.

#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "foundation/util/HisData.h"
#include "marketdata/BarList.h"
#include "platform/core/MessageBox.h"
#include "screening/PatternFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace pattern_test {

// MA5 (the mean of five closes) and VOLX (twice the volume).
inline std::unique_ptr<CFormulaTree> BuildFormulas()
{
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    EXPECT_TRUE(ParseSystemFormulaText("=== MA5\nkind: indicator\nsource:\nM:MA(CLOSE,5);\n"
                                       "=== VOLX\nkind: indicator\nsource:\nVV2:VOL*2;\n",
                                       "test", &sources, &error))
        << error;
    auto tree = std::make_unique<CFormulaTree>();
    std::vector<std::string> failures;
    EXPECT_EQ(BuildSystemFormulas(sources, tree.get(), &failures), 0) << (failures.empty() ? "" : failures[0]);
    return tree;
}

// count day bars of a random walk from the seed: closes near 10, volumes
// near 1e5, rising and falling candles and a few crosses.
inline std::vector<SHisData> RandomBars(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> step(-0.3f, 0.3f), vol(5e4f, 1.5e5f), body(-0.2f, 0.2f);
    std::vector<SHisData> bars(static_cast<size_t>(count));
    float close = 10.0f;
    for (int i = 0; i < count; ++i) {
        SHisData& b = bars[size_t(i)];
        b.time = 1700000000u + uint32_t(i) * 86400u;
        close = std::max(1.0f, close + step(random));
        b.close = close;
        b.open = i % 9 == 4 ? close : close - body(random);
        b.high = std::max(b.open, b.close) + 0.1f;
        b.low = std::min(b.open, b.close) - 0.1f;
        b.volume = std::round(vol(random));
        b.amount = b.volume * close;
    }
    return bars;
}

inline std::unique_ptr<SHisDataList> ListOf(std::vector<SHisData> bars)
{
    auto list = std::make_unique<SHisDataList>();
    list->SetCycle(8);
    list->Assign(std::move(bars));
    return list;
}

// The test's own pattern folder, and the messages shown meanwhile.
class CPatternFolderScope {
public:
    CPatternFolderScope()
    {
        SetPatternFolder(folder());
        previous = SetMessageBoxHandler([this](const MessageBoxRequest& r) {
            messages.push_back(r.text);
            return DefaultMessageBoxAnswer(r.type);
        });
    }
    ~CPatternFolderScope()
    {
        SetPatternFolder("");
        SetMessageBoxHandler(previous);
    }
    std::string folder() const { return dir.File("pattern") + "/"; }

    TempDir dir;
    std::vector<std::string> messages;
    MessageBoxHandler previous;
};

} // namespace pattern_test
