#pragma once
// Where the driver's link state is shown: the main frame registers itself.

#include <cstdint>
#include <string>

class IDriverLinkPane {
public:
    virtual ~IDriverLinkPane() = default;
    // The state as it changes (DRIVER_LINK_* of the driver interface), with
    // the words the driver's window shows for it (UTF-8).
    virtual void ShowLinkState(uint32_t state, const std::string& words) = 0;
};
