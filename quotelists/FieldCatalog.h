#pragma once
// The quote field catalogue: every column of a quote list, every quote line of
// a panel and every field picker names its data by a numeric field id; the
// catalogue gives each id its caption, group, format flags and colour rule.
//
// It is built from one static table of 118 rows and four generated id ranges
// (308 entries in all) and is read-only once built, so workers read it
// without a lock. GetFieldCatalog() is the program-wide instance; a private
// one may be built the same way.

#include <cstdint>
#include <map>
#include <string>

// Groups of the catalogue (one bit each). The securities' field texts name
// the realtime, capital, finance, sort, pool and industry groups too
// (securities/FieldText.h) with the same values.
constexpr uint32_t kFieldGroupCodeName = 0x0;
constexpr uint32_t kFieldGroupRealtime = 0x10;
constexpr uint32_t kFieldGroupCapital = 0x40;
constexpr uint32_t kFieldGroupFinance = 0x80;
constexpr uint32_t kFieldGroupIndicatorSort = 0x100;
constexpr uint32_t kFieldGroupUserData = 0x200;
constexpr uint32_t kFieldGroupRelated = 0x400;
constexpr uint32_t kFieldGroupPool = 0x1000;
constexpr uint32_t kFieldGroupIndustry = 0x2000;

// Format flag: the value is shown without decimals.
constexpr uint32_t kFieldFormatWhole = 0x400;

// Colour rule bits: how a cell's colour state is computed (RealDataCtrlManager.h).
enum FieldColorRule : uint32_t {
    FIELDRULE_SIGN = 0x2,       // positive up, otherwise down
    FIELDRULE_LIMITS = 0x4,     // limit-up and limit-down before the previous close
    FIELDRULE_FLASH = 0x8,      // changed since the previous snapshot
    FIELDRULE_PREVCLOSE = 0x10, // against the previous close
    FIELDRULE_VOLUME = 0x20,    // volume colour
    FIELDRULE_AMOUNT = 0x40,    // amount colour
};

// Field ids the quote lists treat specially.
constexpr uint32_t kFieldCode = 1;
constexpr uint32_t kFieldName = 2;
constexpr uint32_t kFieldPrevClose = 12;
constexpr uint32_t kFieldLast = 16;
constexpr uint32_t kFieldAmount = 18;
constexpr uint32_t kFieldChangePercent = 42;
constexpr uint32_t kFieldInnerVolume = 52;
constexpr uint32_t kFieldOuterVolume = 53;
constexpr uint32_t kFieldLimitUp = 63;
constexpr uint32_t kFieldLimitDown = 64;
constexpr uint32_t kFieldIndustry = 511;
constexpr uint32_t kFieldRegion = 513;
constexpr uint32_t kFirstFormulaFieldId = 600; // indicator-sort (formula) columns 600..629
constexpr uint32_t kLastFormulaFieldId = 629;
constexpr uint32_t kFirstRangeStatFieldId = 850; // range-statistics columns 850..869
constexpr uint32_t kLastRangeStatFieldId = 869;

struct SFieldDefItem {
    uint32_t fieldId = 0;
    uint32_t group = 0;
    uint32_t format = 0;    // kFieldFormatWhole or 0
    uint32_t colorRule = 0; // FieldColorRule bits
    std::string caption;    // UTF-8
};

// The 118 rows of the static table, in table order.
constexpr int kFieldDefTableSize = 118;
extern const SFieldDefItem FieldDefTable[kFieldDefTableSize];

class CFieldCatalog {
public:
    // Builds the whole catalogue (BuildFieldCatalog).
    CFieldCatalog();
    virtual ~CFieldCatalog() = default;

    // Empties, then fills from the table and the generated ranges; a later
    // insertion of an id replaces the earlier one.
    void BuildFieldCatalog();
    // Removes every entry; every pointer FindFieldDef gave is invalid afterwards.
    void ClearFieldCatalog();
    // The entry of the id, or null. Valid while the catalogue lives and is not cleared.
    const SFieldDefItem* FindFieldDef(uint32_t fieldId) const;

    size_t GetCount() const { return m_items.size(); }
    // Every entry, ascending by id.
    const std::map<uint32_t, SFieldDefItem>& Items() const { return m_items; }

private:
    std::map<uint32_t, SFieldDefItem> m_items;
};

// The program-wide catalogue, built on first use (thread-safe) and never cleared.
const CFieldCatalog& GetFieldCatalog();
// FindFieldDef on the program-wide catalogue.
const SFieldDefItem* FindFieldDef(uint32_t fieldId);
