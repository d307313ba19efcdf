#pragma once
// What the radar settings dialog decides without its controls: which
// controls are enabled by the event switches, the radios and the block
// choice, and how the name filter is stored and shown.

#include <cstdint>
#include <map>
#include <string>

// The dialog's control ids.
namespace radarctl {
constexpr unsigned kRocket = 1082, kBigBuy = 1093, kBigBidOrder = 1094, kSealUp = 1087, kUpOpens = 1088,
                   kHighDive = 1083, kBigSell = 1092, kBigAskOrder = 1096, kSealDown = 1086, kDownOpens = 1089,
                   kHugeTrade = 1084, kSurge = 1085, kNewHigh = 1090, kNewLow = 1091, kLowOpenRise = 1097,
                   kHighOpenFall = 1098;
constexpr unsigned kSpeedBySpeed = 1053, kSpeedByRatio = 1054;
constexpr unsigned kSpeedEdit = 1180, kRatioEdit = 1181, kHugeEdit = 1182;
constexpr unsigned kSurgeVolume = 1199, kSurgeRatio = 1198, kHighVolume = 1185, kHighRatio = 1186,
                   kLowVolume = 1189, kLowRatio = 1190;
constexpr unsigned kTradeByHands = 1056, kTradeByAmount = 1057, kTradeByFloat = 1058;
constexpr unsigned kTradeHands = 1187, kTradeAmount = 1188, kTradeFloat = 1191;
constexpr unsigned kOrderByHands = 1059, kOrderByAmount = 1060, kOrderByFloat = 1061;
constexpr unsigned kOrderHands = 1195, kOrderAmount = 1193, kOrderFloat = 1194;
constexpr unsigned kOrderAlertHands = 1192;
constexpr unsigned kLowOpenGap = 1196, kLowOpenRiseEdit = 1197, kHighOpenGap = 1183, kHighOpenFallEdit = 1184;
constexpr unsigned kFirstKind = 1102, kKindCount = 10;
constexpr unsigned kWatchBlock = 1100, kBlockCombo = 1132;
constexpr unsigned kNameFilter = 1201, kChartRecords = 1200, kAutoStart = 1099, kPopup = 1101, kStartButton = 1006;
} // namespace radarctl

struct SRadarSetupState {
    // Ticked event switches, by event kind 0..15.
    bool switches[16] = {};
    int speedTest = 0;    // 0 by speed of rise, 1 by the single-trade ratio
    int bigTradeBy = 0;   // 0 hands, 1 amount, 2 share of the float
    int bigOrderBy = 0;
    bool watchBlock = false;
};

// Control id -> enabled, for every control the switches, radios and the
// block choice govern.
std::map<unsigned, bool> RadarSetupEnabling(const SRadarSetupState& state);

// The name filter as stored: blanks trimmed at both ends, line breaks
// removed, every full-width "；" a ";".
std::string StoredRadarNameFilter(const std::string& typed);
// As the edit shows it: every ";" followed by a line break.
std::string ShownRadarNameFilter(const std::string& stored);
