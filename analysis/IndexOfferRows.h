#pragma once
// The index contribution of a market's members: every security of the
// market that can carry weight becomes a member of a custom index over the
// market's index security; the members' weights and today's contributions
// in index points come from the custom index, the rows are ranked from the
// most negative contribution (rank 1) up. The window and the panel region
// both present these rows. GUI thread (the custom index reads the quotes).

#include <cstdint>
#include <string>
#include <vector>

class CCustomIndex;
class CSecMarket;
class CSecurities;

struct SIndexOfferRow {
    CSecurities* security = nullptr;
    float contribution = 0; // index points
    float prevClose = 0;
    float shares = 0;       // taking part, in 10,000 shares
    float weight = 0;       // share of the weight sum
    int rank = 0;           // 1 the most negative contribution
};

// The custom index rebuilt over the market (mode, equal-weight flag given),
// then weights and contributions. False (index emptied) without an index
// security or without members.
bool BuildMarketContributions(CCustomIndex& index, CSecMarket* market, uint32_t weightMode, bool equalWhenZero);
// The members as rows, ranked by contribution, smallest first.
std::vector<SIndexOfferRow> RankedIndexOfferRows(const CCustomIndex& index);
// Sorts by a column of the window (0 code, 1 name, 2 contribution, 3
// previous close, 4 shares, 5 weight, 6 rank); false for another column.
bool SortIndexOfferRows(std::vector<SIndexOfferRow>& rows, int column, bool ascending);
// The window's cell text of a row.
std::string IndexOfferCellText(const SIndexOfferRow& row, int column);
// The custom index's weight mode of a "ZsgxSetup" weight kind (0 total
// shares, 1 float shares, 2 float value, 3 equal).
uint32_t WeightModeOfKind(int kind);
