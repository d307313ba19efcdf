#pragma once
// The driver's side of the host's callback: every block, login event and
// notice reaches the host through here, synchronously. Also owns the one
// output buffer (5 MB) in which blocks are built; a block is valid only
// during its call, and the next delivery overwrites the buffer.

#include "feedlink/interface/DriverInterface.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class HostLink {
public:
    static constexpr size_t kOutputCapacity = kDriverDeliveryCapacity;

    HostLink();

    void SetCallback(DriverCallback callback) { m_callback = callback; }
    DriverCallback Callback() const { return m_callback; }

    uint8_t* Output() { return m_output.get(); }
    // True while the host is inside a call; it may run its event loop then.
    bool InCall() const { return m_depth > 0; }

    void Deliver(DriverDataBlock& block) { Call(DRIVER_MSG_DATA, &block); }
    void Notice(DriverNoticeBlock& block) { Call(DRIVER_MSG_NOTICE, &block); }
    // The login name, NUL-terminated, at most 49 bytes.
    void LoggedIn(char* name) { Call(DRIVER_MSG_LOGIN, name); }
    void LinkState(DriverLinkBlock& block) { Call(DRIVER_MSG_LINK, &block); }
    void DriverTooOld() { Call(DRIVER_MSG_UPGRADE, nullptr); }

private:
    void Call(uint32_t message, void* data);

    DriverCallback m_callback = nullptr;
    std::unique_ptr<uint8_t[]> m_output;
    int m_depth = 0;
};
