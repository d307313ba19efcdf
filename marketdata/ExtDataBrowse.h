#pragma once
// The data browser's tables of the extended data (one security's Extdata.dat
// records, a column per per-security item), of a self-defined item (its
// entries or records) and of the cross-sectional statistics (a row per date,
// a column per statistic item).

#include "foundation/util/ListTable.h"

#include <string>

class CExtDefDataGroup;
class CSecurities;
class CSelfDefDataGroup;

SListTable BuildExtDataBrowseTable(CSecurities* security, const CExtDefDataGroup* group);
// The item of that name (any type); kinds 0 and 1 list every security's
// entry, the other kinds the security's (or the item's own) records.
SListTable BuildSelfDataBrowseTable(CSecurities* security, CSelfDefDataGroup* group, const std::string& item);
SListTable BuildStatBrowseTable(CExtDefDataGroup* group);
