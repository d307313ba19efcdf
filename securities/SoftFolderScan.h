#pragma once
// What other analysis programs left in their folders: their self-selected
// lists and the order programs (trading clients) they launch. Each of six
// programs keeps them in its own layout; the files are only read. An order
// program found here is a candidate: it joins the program's list only after
// the user confirms it and only when it is a runnable file.

#include "foundation/ini/TrustExeParam.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CSecurities;
class CSecuritiesList;

enum ImpSoftKind : uint16_t {
    IMP_SOFT_DZH = 1, // 大智慧
    IMP_SOFT_FOX = 3, // 飞狐交易师
    IMP_SOFT_TDX = 4, // 通达信
    IMP_SOFT_THS = 5, // 同花顺
    IMP_SOFT_YM = 6,  // 益盟操盘手
    IMP_SOFT_QL = 7,  // 钱龙
};

struct SImpSoftItem {
    uint16_t kind;
    const char* name;
    const char* marker; // in the name of the program's installation folder, without case
};
// The six programs in search order.
const std::array<SImpSoftItem, 6>& GetImpSoftItems();
// The program's name; empty for a kind without a row.
std::string GetImpSoftName(uint16_t kind);

struct SImpSoftResult {
    uint16_t kind = 0;
    bool hasList = false;
    bool hasTrust = false;
    int64_t created = 0; // the folder's time, seconds since 1970; 0 when unknown
    std::string folder;
    std::string name;
    std::vector<CSecurities*> securities; // file order, repeats possible
    std::vector<STrustProgram> trusts;    // file order
};

// Reads the folder as the kind's layout and appends a result when it found
// a security or an order program (true); appends nothing otherwise.
bool ScanSoftFolder(const std::string& folder, uint16_t kind, CSecuritiesList& list,
                    std::vector<SImpSoftResult>& results);

// An empty path is dropped; an empty name becomes the program's name + "导入委托".
void AddTrustEntry(SImpSoftResult& result, STrustProgram program, uint16_t kind);

// ---- the pieces of the layouts, over bytes already read
// 通达信 ZXG.blk line: 7 characters, "0" → SZ, "1" → SH + the last six;
// another first character leaves the line; empty for other lengths.
std::string TdxListLineCode(const std::string& line);
// 同花顺 UserData.dat: from offset 5 up to a byte 0x00 or 0x0F or the end.
std::string ThsUserName(const std::string& bytes);
// 同花顺 StockBlock.ini value: items "market:code" split at ","; market
// (read as atoi) not negative; "1…" → SH, "3…" → SZ, else the code alone.
std::vector<std::string> ThsListCodes(const std::string& value);
// 益盟操盘手 *.BLK: little-endian i32 each; 7 digits → SZ + last six, 6 → SH.
std::vector<std::string> YmListCodes(const std::string& bytes);

// A found order program may be launched only when it is an existing regular
// file the user may execute.
bool IsRunnableProgram(const std::string& path);
