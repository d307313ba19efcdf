#pragma once
// The program's own bar exchange file ("*.DAY", "*.MN5", "*.MN1"), which the
// import reads back: a 24-byte header (minus the data kind at 0, version
// 0x0101 at 2, the number of sections at 10, the record size 28 at 14), then
// per security its full code and name in 12 zero-padded bytes each (GBK, cut
// on a character boundary to 11 bytes), the u32 bar count and the bars as
// 28-byte records. All numbers little-endian.

#include "foundation/util/HisData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSecurities;

// The width of a section's code and name fields.
inline constexpr size_t kBarFileTextField = 12;

// What one export writes: the data kind (1 day, 2 5-minute, 3 1-minute) and,
// with a range, only the bars from the period of rangeStart to the period of
// rangeEnd.
struct SBarExportRequest {
    uint16_t dataKind = 1;
    bool range = false;
    uint32_t rangeStart = 0;
    uint32_t rangeEnd = 0;
};

// The header and one section in the file's byte form.
std::string BarFileHeader(uint16_t dataKind, uint16_t sections);
std::string BarFileSection(const std::string& fullCode, const std::string& name, const std::vector<SHisData>& bars);

// The part of bars (in time order) that a ranged export keeps; empty when
// none lies in the range.
std::vector<SHisData> BarsInExportRange(const std::vector<SHisData>& bars, uint16_t dataKind, uint32_t rangeStart,
                                        uint32_t rangeEnd);

// Writes the stored bars of the securities, in order, into path. Before each
// security next() is asked whether to go on (it steps the progress and lets
// the user cancel): a cancel ends the file with the sections written so far,
// a whole file whose count says so. Securities without bars (in the range)
// are left out. The file is written beside path and put in place whole; at
// most 65,535 sections fit its count, the rest are left out. The number of
// bars written, -1 when the file could not be written (nothing is put in
// place then).
int WriteBarFile(const std::string& path, const SBarExportRequest& request, const std::vector<CSecurities*>& securities,
                 const std::function<bool()>& next, bool* cancelled = nullptr);
