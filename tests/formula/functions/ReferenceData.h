/*
 * Loads recorded function calls from a line-oriented text file in one pass, so that a test can
 * replay them. The first word of a line selects the kind of block, and the lines that belong to
 * the block are consumed at once by the same branch. Cases name their series without resolving
 * them, so the two may come in either order in the file.
 */
#pragma once
// Reader of function_reference.txt (written by make_reference.py): the bars,
// the named input series and, per case, the call and its reference output.

#include "marketdata/BarList.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Values are indexed by bar from 0, unlike those of ReferenceCase, which start at its first.
struct ReferenceSeries {
    int first = 0;
    std::vector<float> values; // NaN before the first valid index
};

struct ReferenceCase {
    std::string label;
    uint32_t id = 0;
    std::string shape;
    // Negative when the call yields no valid bar; values is then empty.
    int first = -1;
    std::vector<std::string> args; // "S:name" or "K:value"
    std::vector<float> values;     // from first to the last bar
};

struct ReferenceData {
    SHisDataList bars;
    std::map<std::string, ReferenceSeries> series;
    std::vector<ReferenceCase> cases;

    // Returns false just when the file cannot be opened; a malformed number throws from the
    // conversion. Cases are appended, so a second call adds to those already held.
    bool Load(const std::string& path)
    {
        std::ifstream in(path);
        if (!in)
            return false;
        std::string line, word;
        std::vector<SHisData> records;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#')
                continue;
            std::istringstream head(line);
            head >> word;
            if (word == "BARS") {
                int n = 0;
                head >> n;
                // Rows are taken as they come, so no blank or comment line may stand among them.
                // End of file ends the loop early.
                for (int i = 0; i < n && std::getline(in, line); ++i) {
                    std::istringstream row(line);
                    SHisData b;
                    row >> b.time >> b.open >> b.high >> b.low >> b.close >> b.volume >> b.amount;
                    records.push_back(b);
                }
            } else if (word == "SERIES") {
                std::string name;
                ReferenceSeries s;
                head >> name >> s.first;
                std::getline(in, line);
                s.values = Numbers(line);
                series[name] = std::move(s);
            } else if (word == "CASE") {
                ReferenceCase c;
                std::string id;
                head >> c.label >> id >> c.shape >> c.first;
                // Ids are hexadecimal, with or without 0x: "1F" gives 31.
                c.id = static_cast<uint32_t>(std::stoul(id, nullptr, 16));
                while (head >> word)
                    c.args.push_back(word);
                // Reading a line for a case without output would swallow the header of the next
                // block.
                if (c.first >= 0) {
                    std::getline(in, line);
                    c.values = Numbers(line);
                }
                cases.push_back(std::move(c));
            }
        }
        bars.SetCycle(8);
        bars.Assign(std::move(records));
        return true;
    }

    // Turns "nan nan 3.5" into three entries, keeping the position of each value. An empty line
    // gives an empty vector.
    static std::vector<float> Numbers(const std::string& line)
    {
        std::vector<float> out;
        std::istringstream row(line);
        std::string w;
        while (row >> w)
            out.push_back(w == "nan" ? __builtin_nanf("") : std::stof(w));
        return out;
    }
};
