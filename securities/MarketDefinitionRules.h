#pragma once
// The checks the market and kind dialogs make before they change a market
// definition: trading hours, one kind-block row of the market dialog's grid,
// a market's own fields and a kind's id and name. Each gives the message to
// show (empty when the input passes); the dialogs show it and stay open.

#include <array>
#include <string>

class CMarketGroup;
class CMarketObj;
class CSecKindGroup;
class COpenCloseTime;

// On OK of the trading-hours dialog: the auction periods in order, at least
// one trading day, and sessions each opening before it closes and after the
// previous one closed. Empty for hours that pass.
std::string CheckTradingHours(const COpenCloseTime& hours);

// One row of the kind-block grid, columns 1 to 8 (name, kind, masks,
// decimals, lot, limit up, limit down, currency), as typed.
using SKindRowCells = std::array<std::string, 8>;
struct SKindRowCheck {
    int result = 1;     // 1 a valid row, 0 a fault, -1 an empty row
    int column = 0;     // grid column (1-8) of the fault
    std::string message;
};
// The cells are trimmed in place.
SKindRowCheck CheckKindRow(SKindRowCells& cells);

// The market's code, names and index code as the market dialog's OK checks
// them (after the grid and the ranges): code of exactly 2 characters, unique
// among the group's markets for a new market, names and index code given.
std::string CheckMarketFields(const std::string& code, const std::string& name, const std::string& shortName,
                              const std::string& indexCode, bool isNew, const CMarketGroup& group);

// The standard message of an integer field outside its range.
std::string IntegerRangeMessage(int low, int high);

// The id a new kind is proposed: the largest id plus 1 (1 without kinds).
unsigned ProposedKindId(const CSecKindGroup& kinds);
// The kind dialog's OK: an id of 10 to 100, a name (trimmed in place) that no
// other kind has; self is the kind being renamed (null for a new one).
std::string CheckKindEdit(int id, std::string& name, const CSecKindGroup& kinds, const void* self);
