#pragma once
// A list style: a named, ordered set of columns (in the user interface a page
// of the quote list, such as "行情", "股本" or "财务"), each naming a field
// of the catalogue with its width and options. Styles are stored as XML
// (ReportListStyleXml.h) and kept by CReportListCtrlManager.

#include <cstdint>
#include <string>
#include <vector>

// Kinds of a column's flags, each stored as the attribute of that name.
enum ListColFlagKind : uint32_t {
    LISTCOL_GRID = 0,
    LISTCOL_FIXED = 1,
    LISTCOL_SORTED = 2,
    LISTCOL_SUBSORTED = 3,
};

struct SListColFlag {
    uint32_t kind = 0;
    float value = 0;
    bool operator==(const SListColFlag&) const = default;
};

// An extra entry of a column (four words), kept and copied with the column,
// never stored in the style file.
struct SListColExtraItem {
    uint32_t words[4] = {};
    bool operator==(const SListColExtraItem&) const = default;
};

// Column attribute bit: a formula (indicator-sort) column.
constexpr uint16_t kListColAttribFormula = 0x1;
constexpr uint32_t kDefaultColumnWidth = 60;
constexpr size_t kShortTextBytes = 20; // shortText holds at most 19 GBK bytes

class tagSListColXmlItem {
public:
    virtual ~tagSListColXmlItem() = default;
    bool operator==(const tagSListColXmlItem&) const = default;

    uint16_t attrib = 0;
    uint16_t fieldId = 0;
    uint32_t width = kDefaultColumnWidth;
    int32_t cycle = -1;
    std::string shortText; // at most 19 GBK bytes; not stored in the file
    std::string group;
    std::string param;
    std::vector<SListColFlag> colFlags;
    std::vector<SListColExtraItem> extraItems; // not stored in the file
};

// Style attribute bit: a system style, which the list refuses to delete.
constexpr uint16_t kStyleAttribSystem = 0x2;

class SReportListStyle {
public:
    virtual ~SReportListStyle() = default;

    uint16_t ID = 0;
    uint16_t Attrib = 0;
    uint32_t modified = 0;
    std::string Name;
    int32_t DefaultWidth = -1;
    std::vector<tagSListColXmlItem> columns;

    // The file the style was read from (empty for a built-in or new style):
    // writing and deleting act on that file, never on a path made from the name.
    std::string sourceFile;

    bool IsSystem() const { return (Attrib & kStyleAttribSystem) != 0; }
};
