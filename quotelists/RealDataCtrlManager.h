#pragma once
// What a quote cell shows for a realtime quote field (ids 12..66): the
// caption, the display text, the raw value and the colour state; the day's
// volume-by-price table from a security's ticks; and the ordering of a
// block's securities by a field for the lists.
//
// Runs on the GUI thread and reads the realtime records in place (they
// change only on the GUI thread).

#include <cstdint>
#include <string>
#include <vector>

class CSecBlock;
class CSecurities;
class CSecReportListInfoBase;
struct SListRowItem;

// One price level of the day's volume by price.
struct SVolumeByPrice {
    float price = 0;
    float sharePercent = 0; // of the day's volume
    float volume = 0;
    float outerVolume = 0;  // the part from ticks flagged as outer trades
};

// Whether a realtime field has a text to show, and its value, decided without
// formatting it (the sort asks this for every row of a block).
enum class ECellContent {
    none,  // GetCellText returns FALSE, empty text
    empty, // GetCellText returns TRUE with an empty text
    text,  // a text is shown
};

class CRealDataCtrlManager {
public:
    virtual ~CRealDataCtrlManager() = default;

    // Colour state 0, then GetCellText; with a non-empty text the state is
    // GetCellColorState. Always TRUE. value may be null.
    bool GetCell(CSecurities* security, uint32_t fieldId, std::string& title, uint32_t& state, std::string& text,
                 float* value) const;
    // The caption ("持仓" for field 18 of a futures contract) and the text;
    // value gets the record's slot before any scaling. FALSE without a
    // security, and for fields without text when the security has not traded.
    bool GetCellText(CSecurities* security, uint32_t fieldId, std::string& title, std::string& text,
                     float* value) const;
    // CellColorState bits for the field's value by its colour rule.
    uint32_t GetCellColorState(CSecurities* security, uint32_t fieldId) const;
    // The content GetCellText would give, and the value (0 for none and empty).
    ECellContent ResolveCell(CSecurities& security, uint32_t fieldId, float& value) const;

    // The day's volume by price, highest price first; FALSE when the security
    // has no ticks today. Entries are appended; largest gets the greatest volume.
    bool CalcVolumeByPrice(CSecurities* security, std::vector<SVolumeByPrice>& entries, float& largest) const;

    // Appends one row per member of the block and sorts all rows by the field
    // (order 16 ascending, any other descending). Code, name, industry and
    // region sort by their GBK bytes; every other field by value, with the
    // rows without a value ("" or "-") last in ascending code order, whatever
    // the order. info (may be null) chooses range-statistics texts.
    void SortSecurities(uint32_t fieldId, uint32_t order, const CSecBlock* block, std::vector<SListRowItem>& rows,
                        const CSecReportListInfoBase* info) const;

    static CRealDataCtrlManager& GetGlobal();
};
