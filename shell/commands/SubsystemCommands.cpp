#include "shell/commands/SubsystemCommands.h"

#include <map>

namespace {

std::map<unsigned, SubsystemCommand>& Commands()
{
    static std::map<unsigned, SubsystemCommand> commands;
    return commands;
}

} // namespace

void RegisterSubsystemCommand(unsigned id, SubsystemCommand command)
{
    if (command)
        Commands()[id] = std::move(command);
    else
        Commands().erase(id);
}

bool RunSubsystemCommand(unsigned id)
{
    auto it = Commands().find(id);
    if (it == Commands().end())
        return false;
    // A copy: the command may register or remove commands while it runs.
    const SubsystemCommand command = it->second;
    command();
    return true;
}
