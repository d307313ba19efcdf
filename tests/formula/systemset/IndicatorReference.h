#pragma once
// Reader of indicator_reference.txt (written by make_reference.py): the bars
// of the generated security and, per checked output line, the formula, the
// line's position and name, its first valid bar, its magnitude and its values.

#include "foundation/util/HisData.h"

#include <fstream>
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

struct IndicatorReference {
    std::vector<SHisData> bars;
    std::vector<IndicatorLine> lines;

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
            }
        }
        return !bars.empty();
    }
};
