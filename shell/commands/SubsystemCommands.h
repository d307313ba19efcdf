#pragma once
// The commands that later subsystems carry out for the main frame: each
// registers its command ids at start-up with a handler, which gets the
// security of the active child window (null when none). The frame's command
// table asks here before it says that a command is not provided yet.

#include <functional>

class CSecurities;

using SubsystemCommandHandler = std::function<bool(unsigned id, CSecurities* current)>;

// An empty handler takes the id out again.
void RegisterSubsystemCommand(unsigned id, SubsystemCommandHandler handler);
// False when no handler holds the id (or it declined).
bool RunRegisteredSubsystemCommand(unsigned id, CSecurities* current);

// Whether a registered command can run now (a menu greys it otherwise);
// true for a command without a state function.
using SubsystemCommandState = std::function<bool(unsigned id)>;
void RegisterSubsystemCommandState(unsigned id, SubsystemCommandState state);
bool SubsystemCommandEnabled(unsigned id);

// The comprehensive ranking of a quick list's block (keyboard numbers 81 to
// 89): the panels register it; false while nobody has.
using QuickListRankingHandler = std::function<bool(int number)>;
void SetQuickListRankingHandler(QuickListRankingHandler handler);
bool ShowQuickListRanking(int number);
