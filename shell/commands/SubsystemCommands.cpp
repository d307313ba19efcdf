/*
 * Keeps process-wide registries through which subsystems lend functions to the frame: handlers and
 * state functions by command id, plus a single ranking handler. Registering an id again replaces
 * its function, and an empty function removes it. No lock guards them, so registering and running
 * must not overlap on different threads.
 */
#include "shell/commands/SubsystemCommands.h"

#include <map>

namespace {

std::map<unsigned, SubsystemCommandHandler>& Handlers()
{
    // Built on the first call, so a registration from another file's static initialiser still
    // finds a constructed map.
    static std::map<unsigned, SubsystemCommandHandler> handlers;
    return handlers;
}

} // namespace

void RegisterSubsystemCommand(unsigned id, SubsystemCommandHandler handler)
{
    if (handler)
        Handlers()[id] = std::move(handler);
    else
        Handlers().erase(id);
}

bool RunRegisteredSubsystemCommand(unsigned id, CSecurities* current)
{
    auto it = Handlers().find(id);
    if (it == Handlers().end())
        return false;
    // A copy: the handler may run a dialog during which the registry changes.
    const SubsystemCommandHandler handler = it->second;
    return handler(id, current);
}

namespace {

std::map<unsigned, SubsystemCommandState>& States()
{
    static std::map<unsigned, SubsystemCommandState> states;
    return states;
}

} // namespace

void RegisterSubsystemCommandState(unsigned id, SubsystemCommandState state)
{
    if (state)
        States()[id] = std::move(state);
    else
        States().erase(id);
}

bool SubsystemCommandEnabled(unsigned id)
{
    auto it = States().find(id);
    return it == States().end() || it->second(id);
}

namespace {

QuickListRankingHandler& RankingHandler()
{
    static QuickListRankingHandler handler;
    return handler;
}

} // namespace

void SetQuickListRankingHandler(QuickListRankingHandler handler) { RankingHandler() = std::move(handler); }

bool ShowQuickListRanking(int number)
{
    // Copied so that a handler which replaces itself keeps running on a live function object.
    const QuickListRankingHandler handler = RankingHandler();
    return handler && handler(number);
}
