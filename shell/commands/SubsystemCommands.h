#pragma once
// The main frame's commands that open another subsystem's dialog or window:
// each subsystem registers what its commands do when it is installed and
// takes it out when removed. A command with nothing registered says that it
// is not there yet (the frame's command table does that).

#include <functional>

using SubsystemCommand = std::function<void()>;

// An empty command removes the id's.
void RegisterSubsystemCommand(unsigned id, SubsystemCommand command);
// False when nothing is registered for the id.
bool RunSubsystemCommand(unsigned id);
