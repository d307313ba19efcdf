#pragma once
// The eleven rankings of the comprehensive ranking ("综合排名"): each ranks
// the members of a block by one quote field of today's trading. Kinds 1 and
// 10 put the smallest value on top; the others the largest.

#include <cstdint>

struct SRankKind {
    int kind;
    uint32_t fieldId;
    const char* caption;
    bool ascending; // the direction a list takes on every reload
};

constexpr int kRankKindCount = 11;
// Kind 0..10; null for any other number.
const SRankKind* RankKindAt(int kind);
// The fields the kinds rank, each once, in the order of their first kind.
constexpr int kRankFieldCount = 9;
extern const uint32_t kRankFields[kRankFieldCount];
// Position of the kind's field in kRankFields; -1 for no kind.
int RankFieldColumn(int kind);
