#pragma once
// The entries of a sheet container's region menu: one per catalogue kind a
// container can hold (the main-area kinds left out), command 6951 + the
// kind's catalogue position, checked when the container holds that kind, a
// separator after the kinds that end a group, and a new menu column at every
// 17th entry shown; the vector K-line (42) last.

#include <cstdint>
#include <string>
#include <vector>

constexpr unsigned kRegionMenuFirstId = 6951;
constexpr int kRegionMenuColumnLength = 17;
// The vector K-line, which the catalogue does not list, follows the catalogue.
constexpr unsigned kRegionMenuVectorCandleId = kRegionMenuFirstId + 31;
constexpr uint16_t kRegionMenuVectorCandleKind = 42;

struct SRegionMenuEntry {
    unsigned id = 0;
    uint16_t kind = 0;
    std::string text;
    bool checked = false;
    bool columnBreak = false;    // the entry starts a new column
    bool separatorAfter = false; // a separator follows the entry
};

std::vector<SRegionMenuEntry> RegionMenuEntries(const std::vector<uint16_t>& heldKinds);
// The catalogue kind of a region-menu command; 0 for any other id.
uint16_t RegionMenuKind(unsigned id);

// The label a class of the market statistics table shows: "创业" for
// "创业板", "中小" for "中小企业", any other name unchanged.
std::string StatisticsClassLabel(const std::string& name);
