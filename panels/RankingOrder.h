#pragma once
// The order of a ranking list. The keys of every member of the block are
// read once per refresh (one quote batch) into a table that all nine lists
// sort by, so a sort never reads quote records while it compares.
//
// The order is total: securities traded today come before the untraded;
// among the traded a missing value (NaN) comes last and the others follow
// the value in the list's direction; equal values, and every untraded
// security, go by code; equal codes (two markets) keep the block's order.
// The direction is part of the comparison object, not shared state, so two
// lists can sort at once.

#include "panels/RankKinds.h"

#include <cstdint>
#include <string>
#include <vector>

class CSecurities;

// One security's keys for one refresh.
struct SRankKeyRow {
    CSecurities* security = nullptr;
    std::string code;
    bool traded = false;
    float values[kRankFieldCount] = {}; // by kRankFields
    uint32_t codeRank = 0;               // place in code order (equal codes by position); set by the table
};

class CRankingKeys {
public:
    // The members, each once (repeats dropped, first place kept), with their
    // keys read now.
    void Read(const std::vector<CSecurities*>& members);
    // Rows made elsewhere (a test's table).
    void Assign(std::vector<SRankKeyRow> rows)
    {
        m_rows = std::move(rows);
        RankCodes();
    }
    const std::vector<SRankKeyRow>& Rows() const { return m_rows; }
    size_t Count() const { return m_rows.size(); }

private:
    // The code order once per refresh, so the nine sorts compare numbers.
    void RankCodes();
    std::vector<SRankKeyRow> m_rows;
};

// The comparison of two rows for one field column and direction; a strict
// weak ordering for every value a float can hold.
struct CRankLess {
    int column = 0;
    bool ascending = false;
    bool operator()(const SRankKeyRow& a, const SRankKeyRow& b) const;
};

// The positions of the rows in ranking order for the kind (no kind: the
// rows' order).
void RankOrder(const CRankingKeys& keys, int kind, bool ascending, std::vector<uint32_t>& order);
// The securities in that order.
std::vector<CSecurities*> RankSecurities(const CRankingKeys& keys, int kind, bool ascending);
