#include "panels/RadarSetupRules.h"

#include <algorithm>

using namespace radarctl;

std::map<unsigned, bool> RadarSetupEnabling(const SRadarSetupState& s)
{
    const bool* on = s.switches;
    const bool speed = on[0] || on[5];
    const bool trade = on[1] || on[6];
    const bool order = on[2] || on[7];
    std::map<unsigned, bool> e;
    e[kSpeedBySpeed] = e[kSpeedByRatio] = speed;
    e[kTradeByHands] = e[kTradeByAmount] = e[kTradeByFloat] = trade;
    e[kOrderByHands] = e[kOrderByAmount] = e[kOrderByFloat] = e[kOrderAlertHands] = order;
    e[kHighVolume] = e[kHighRatio] = on[12];
    e[kLowVolume] = e[kLowRatio] = on[13];
    e[kLowOpenGap] = e[kLowOpenRiseEdit] = on[14];
    e[kSurgeVolume] = e[kSurgeRatio] = on[11];
    e[kHighOpenGap] = e[kHighOpenFallEdit] = on[15];
    e[kHugeEdit] = on[10];
    e[kSpeedEdit] = speed && s.speedTest == 0;
    e[kRatioEdit] = speed && s.speedTest == 1;
    e[kTradeHands] = trade && s.bigTradeBy == 0;
    e[kTradeAmount] = trade && s.bigTradeBy == 1;
    e[kTradeFloat] = trade && s.bigTradeBy == 2;
    e[kOrderHands] = order && s.bigOrderBy == 0;
    e[kOrderAmount] = order && s.bigOrderBy == 1;
    e[kOrderFloat] = order && s.bigOrderBy == 2;
    e[kBlockCombo] = s.watchBlock;
    for (unsigned i = 0; i < kKindCount; ++i)
        e[kFirstKind + i] = !s.watchBlock;
    return e;
}

std::string StoredRadarNameFilter(const std::string& typed)
{
    std::string s;
    s.reserve(typed.size());
    for (char c : typed)
        if (c != '\r' && c != '\n')
            s += c;
    const std::string wide = "；";
    for (size_t at = s.find(wide); at != std::string::npos; at = s.find(wide, at + 1))
        s.replace(at, wide.size(), ";");
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

std::string ShownRadarNameFilter(const std::string& stored)
{
    std::string s;
    for (char c : stored) {
        s += c;
        if (c == ';')
            s += "\r\n";
    }
    return s;
}
