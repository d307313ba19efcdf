#pragma once
// What the locate condition dialog refuses before a definition is taken: a
// day count the tables cannot hold, no locate formula, no securities, and a
// date range shorter than the days looked at around each point.

#include <cstdint>
#include <string>

enum class LocateDefinitionFault {
    None,
    Days,      // N outside 5..200
    Condition, // "请设置合理的条件"
    Range,     // "没有选择合适的证券范围"
    Span,      // fewer whole days between the dates than N
};

LocateDefinitionFault CheckLocateDefinition(bool hasFormula, size_t securities, uint32_t start, uint32_t end, int days);
// The message the dialog shows for the fault (empty for None).
std::string LocateDefinitionMessage(LocateDefinitionFault fault, uint32_t start, uint32_t end, int days);
