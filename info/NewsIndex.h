#pragma once
// The news of one index file in memory: its items grouped by news type, the
// groups in the order their types first occur, the records of a group in
// file order.

#include "info/InfoIndexRecord.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SNewsGroup {
    std::string type; // GBK bytes of the records' news type
    std::vector<SInfoIndexRecord> records;
};

struct SNewsIndex {
    uint32_t date = 0; // the file title as a number
    std::string name;  // the file title (8 characters)
    std::vector<std::unique_ptr<SNewsGroup>> groups;
};
