#pragma once
// The tables of the data browser: one security's ticks, 1-minute, 5-minute
// and day bars and ex-rights records, or the share capital and finance rows
// of every security, as column titles and cell texts. Prices carry the
// decimals of the security's kind.

#include "foundation/util/ListTable.h"

#include <functional>

class CSecurities;
class CSecuritiesList;

enum DataBrowseType {
    BROWSE_TICKS = 0,
    BROWSE_MIN1 = 1,
    BROWSE_MIN5 = 2,
    BROWSE_DAY = 3,
    BROWSE_EXRIGHTS = 4,
    BROWSE_FINANCE = 5,
    BROWSE_EXTDATA = 6,
    BROWSE_SELFDATA = 7,
    BROWSE_STATISTICS = 8,
    BROWSE_HISTORY_TICKS = 9,
    BROWSE_TYPE_COUNT = 10,
};

// The names of the types in the type list, in order.
extern const char* const kDataBrowseTypeNames[BROWSE_TYPE_COUNT];
// The type whose name the text is (ASCII case aside); BROWSE_TYPE_COUNT for none.
int ParseDataBrowseType(const std::string& text);

// The titles of the type's columns (empty for types without a table here).
std::vector<std::string> DataBrowseColumns(int type);

// The table of a type: security's rows for 0 to 4 (no rows without a
// security), every security of the list for 5 (step, when given, hears each
// one). The titles are always those of the type.
SListTable BuildDataBrowseTable(int type, CSecurities* security, const CSecuritiesList* list,
                                const std::function<void()>& step = {});
