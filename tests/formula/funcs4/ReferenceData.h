/*
 * Reads both text files on the first call, one series per line, into a map that lives until the
 * program ends. Later lookups by name share that map and return references into it.
 */
#pragma once
// The reference series written by make_reference.py and
// make_beta_reference.py: name, first valid index and one value per bar
// ("nan" where there is none).

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct RefSeries {
    int first = -1;
    std::vector<float> values;
};

inline const std::map<std::string, RefSeries>& ReferenceData()
{
    static const std::map<std::string, RefSeries> data = [] {
        std::map<std::string, RefSeries> m;
        for (const char* file : {"reference.txt", "beta_reference.txt"}) {
            std::ifstream in(std::string(MORAINE_SOURCE_DIR) + "/tests/formula/funcs4/data/" + file);
            std::string line;
            while (std::getline(in, line)) {
                std::istringstream s(line);
                std::string name, word;
                RefSeries r;
                s >> name >> r.first;
                // Taking words and converting them with strtof keeps "nan", which stream
                // extraction into a float does not accept.
                while (s >> word)
                    r.values.push_back(std::strtof(word.c_str(), nullptr));
                m[name] = std::move(r);
            }
        }
        return m;
    }();
    return data;
}

inline const RefSeries& Ref(const std::string& name)
{
    // An unknown name, or one from a file that did not open, gives first -1 and no values.
    static const RefSeries empty;
    auto it = ReferenceData().find(name);
    return it == ReferenceData().end() ? empty : it->second;
}
