#pragma once
// What quote lists, the quote board and the main frame do to a set of
// securities: add them to a block, take them out of one, set one of the ten
// user marks on them or clear their marks. The commands act in the order of
// the vector and skip null entries. Dialogs that pick the block belong to
// the windows (securities/ui/SecuritiesCommands.h).

#include <cstdint>
#include <vector>

class CSecBlock;
class CSecBlockManager;
class CSecurities;

// Mark n (0 to 9) is bit 1 << n of a security's mark word; the flag 0x400
// beside them is kept by every mark command.
constexpr int kSecurityMarkCount = 10;
constexpr uint32_t kSecurityMarkBits = 0x3FF;
constexpr uint32_t kSecurityMarkKeptFlag = 0x400;
// The menu commands "标记①" .. "标记⑩" and "删除标记".
constexpr unsigned ID_MARK_FIRST = 23289;
constexpr unsigned ID_MARK_LAST = 23298;
constexpr unsigned ID_MARK_CLEAR = 23299;

// Gives each security mark n alone (the other nine go, 0x400 stays) and
// marks its code information changed so the mark is stored. Nothing for a
// mark outside 0..9.
void SetSecuritiesMark(int mark, const std::vector<CSecurities*>& securities);
// Takes every mark off (0x400 stays); the code information is marked changed.
void ClearSecuritiesMark(const std::vector<CSecurities*>& securities);

// Appends each security that is not a member yet (a user change); the number added.
int AddSecuritiesToBlock(CSecBlock* block, const std::vector<CSecurities*>& securities);

// Takes the securities out of the block. For a generated block (a market
// or kind block, which holds what the market holds) this means removing
// them from the program: the user is asked "是否从系统中彻底删除该证券"
// first and nothing changes unless the answer is yes. True when something
// was asked to change (the windows refresh then).
bool RemoveSecuritiesFromBlock(CSecBlock* block, const std::vector<CSecurities*>& securities,
                               CSecBlockManager* blocks);

// Removes a security from the program: first out of every block that lists
// it (user and self-selected blocks too, which are then stored without it),
// then out of its market's code map, kind block and system blocks. The
// object itself stays in the master list, as the market leaves it, so a
// window still holding it never holds a dangling pointer. False when the
// security has no market or is no longer in it.
bool RemoveSecurityFromSystem(CSecurities* security, CSecBlockManager* blocks);
