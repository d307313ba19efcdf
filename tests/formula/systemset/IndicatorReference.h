#pragma once
// Reader of indicator_reference.txt (written by make_reference.py): the bars
// of the generated security and, per checked output line, the formula, the
// line's position and name, its first valid bar, its magnitude and its values;
// per line of the other formula kinds, the bars where it holds and the bars
// where it rests on a near tie.

#include "foundation/util/HisData.h"

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

struct IndicatorLine {
    std::string formula;
    int index = 0;
    std::string name;          // empty for a line without a name ("-" in the file)
    int first = -1;
    double scale = 0;          // largest magnitude of the line's values
    std::vector<double> values; // from first to the last bar
};

// A line of a screening condition, trading system or colour candle: the bars
// where it holds.
struct SignalLine {
    uint32_t kind = 0;
    std::string formula;
    int index = 0;
    int first = -1;
    std::vector<int> bars; // where it holds, the near ties left out
    std::set<int> ties;    // where it rests on values closer than float precision tells apart
};

struct IndicatorReference {
    std::vector<SHisData> bars;
    std::vector<IndicatorLine> lines;
    std::vector<SignalLine> signals;

    bool Load(const std::string& path)
    {
        std::ifstream in(path);
        if (!in)
            return false;
        std::string text, word;
        while (std::getline(in, text)) {
            if (text.empty() || text[0] == '#')
                continue;
            std::istringstream head(text);
            head >> word;
            if (word == "BARS") {
                size_t n = 0;
                head >> n;
                for (size_t i = 0; i < n && std::getline(in, text); ++i) {
                    std::istringstream row(text);
                    SHisData b;
                    row >> b.time >> b.open >> b.high >> b.low >> b.close >> b.volume >> b.amount;
                    bars.push_back(b);
                }
            } else if (word == "LINE") {
                IndicatorLine line;
                head >> line.formula >> line.index >> line.name >> line.first >> line.scale;
                if (line.name == "-")
                    line.name.clear();
                std::getline(in, text);
                std::istringstream row(text);
                double v = 0;
                while (row >> v)
                    line.values.push_back(v);
                lines.push_back(std::move(line));
            } else if (word == "SIGNAL") {
                SignalLine signal;
                size_t count = 0, ties = 0;
                head >> signal.kind >> signal.formula >> signal.index >> signal.first >> count >> ties;
                int bar = 0;
                std::getline(in, text);
                std::istringstream holds(text);
                while (holds >> bar)
                    signal.bars.push_back(bar);
                std::getline(in, text);
                std::istringstream near(text);
                while (near >> bar)
                    signal.ties.insert(bar);
                if (signal.bars.size() != count || signal.ties.size() != ties)
                    return false;
                signals.push_back(std::move(signal));
            }
        }
        return !bars.empty();
    }
};
