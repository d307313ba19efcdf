#pragma once
// Bar files brought into the history files: the program's own "*.DAY",
// "*.MN5", "*.MN1" (see BarFileExport.h), the 飞狐交易师 files "*.QDA",
// "*.QM5", "*.QM1" (times in China time counted as if it were UTC) and the
// 大智慧 "*.DAD" (day or 5-minute bars, told apart by the bars themselves).
// The readers work on the file's bytes and trust none of its counts: a
// section whose bars would run past the end is dropped and ends the file.

#include "foundation/util/HisData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CSecuritiesList;

enum class BarFileFormat { own, fox, dad };

// One security's part of a bar file: code and name as UTF-8.
struct SBarFileSection {
    std::string fullCode;
    std::string name;
    std::vector<SHisData> bars;
};

enum class BarFileRead {
    ok,        // every section was handed on
    truncated, // the file ends inside a section: the sections before it were handed on
    badFile,   // not a file of this format and data kind
    empty,     // a file without sections (its count says none)
};

// Hands each complete section, in file order, to onSection together with
// the share (0..1) of the file consumed; onSection returns false to stop.
// dataKind: 1 day, 2 5-minute, 3 1-minute, the page's choice, which an own
// or 飞狐交易师 file must match. A 大智慧 file decides its kind itself: it is
// put in *writeKind (1 unless two bars of one security share a day).
using BarSectionSink = std::function<bool(SBarFileSection&& section, double consumed)>;
BarFileRead ReadOwnBarFile(std::string_view bytes, uint16_t dataKind, const BarSectionSink& onSection);
BarFileRead ReadFoxBarFile(std::string_view bytes, uint16_t dataKind, const BarSectionSink& onSection);
BarFileRead ReadDadBarFile(std::string_view bytes, uint16_t* writeKind, const BarSectionSink& onSection);

// How the bars go to the store: mode 1 supplements, 2 replaces the stored
// bars in the new bars' span; with range only bars from rangeStart to
// rangeEnd (both included) are kept.
struct SBarImportRequest {
    BarFileFormat format = BarFileFormat::own;
    uint16_t dataKind = 1;
    uint16_t mode = 1;
    bool range = false;
    uint32_t rangeStart = 0;
    uint32_t rangeEnd = 0;
};

struct SBarImportResult {
    BarFileRead read = BarFileRead::badFile;
    bool opened = false;   // the file could be read at all
    unsigned written = 0;  // bars the history files took
    unsigned sections = 0; // sections of known securities that were written
    unsigned unknown = 0;  // sections whose security the list does not hold (left out)
};

// The bars of one section that the request keeps, sorted by time.
std::vector<SHisData> BarsToImport(std::vector<SHisData> bars, const SBarImportRequest& request);

// Reads the file and writes every section of a security the list knows into
// its market's history file of the kind (the kind the file holds, for a
// 大智慧 file); each written security's loaded flag of that kind is cleared,
// so its bars are read again. Securities the list does not hold are not
// created: a file must not add codes to the master list. Before each section
// next(consumed share) is called (it steps the progress and pumps messages).
SBarImportResult ImportBarFile(CSecuritiesList& list, const std::string& path, const SBarImportRequest& request,
                               const std::function<void(double)>& next = {});
