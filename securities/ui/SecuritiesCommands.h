#pragma once
// The securities' commands that other windows and the main window run: the
// block manager (23261) and the self-selected manager (23262), adding
// securities to a block the user picks (23189) and the blocks that hold a
// security (22931); and putting the securities' windows into the program.

#include <functional>
#include <string>
#include <vector>

class CSecBlock;
class CSecurities;
class CWnd;

constexpr unsigned ID_ADD_TO_BLOCK = 23189;
constexpr unsigned ID_BELONG_BLOCKS = 22931;
constexpr unsigned ID_MARKET_MANAGER = 23062; // 市场管理(&M)
constexpr unsigned ID_IMPORT_SELF_AND_TRUST = 23458; // 自选和委托导入(&T)

// The block picker titled title, opened on preset (when it lists it); on OK
// every security joins the chosen block. The block, or none when the user
// picked none.
CSecBlock* AddSecuritiesToChosenBlock(const std::vector<CSecurities*>& securities, const std::string& title = "加入板块",
                                      CWnd* parent = nullptr, CSecBlock* preset = nullptr);

// The self-selected list the securities join: with direct, "自选股" itself
// (none when there is no such block); otherwise the one the user picks in
// the block dialog titled "加入自选股" (none when cancelled). Securities
// already in it stay where they are. The list, or none.
CSecBlock* AddSecuritiesToSelfSelected(const std::vector<CSecurities*>& securities, bool direct, CWnd* parent = nullptr);

// Runs one of the commands above for the current security (null: none); false for another id.
bool RunSecuritiesCommand(unsigned id, CSecurities* current);

// How the commands reach the main window's command route (the shell's
// registry of subsystem commands; the handler gets the active window's security).
using SecuritiesCommandHandler = std::function<bool(unsigned id, CSecurities* current)>;
using SecuritiesCommandRegistrar = void (*)(unsigned id, SecuritiesCommandHandler handler);

// Start-up: the progress window of the passes and, with a registrar, the commands above.
void InstallSecuritiesWindows(SecuritiesCommandRegistrar registrar = nullptr);
// The frame goes: the commands leave the registry and the kept windows close.
void RemoveSecuritiesWindows(SecuritiesCommandRegistrar registrar = nullptr);
