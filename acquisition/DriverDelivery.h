#pragma once
// A driver's message and its data copied so that they outlive the call that
// brought them: a driver calling from a thread of its own has its delivery
// carried to the host's thread this way. The copy holds the block and its
// data in one buffer, with the block's pointers aimed into it. What the
// driver says about sizes is checked against the largest delivery it can
// make before anything is copied.

#include "feedlink/interface/DriverInterface.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDriverDelivery {
public:
    // A callback message (DRIVER_MSG_*) with its data; null when the data
    // cannot be sized (a whole-market finance or ex-rights block carries no
    // length) or claims more than a delivery can hold.
    static std::unique_ptr<CDriverDelivery> FromCallback(uint32_t message, const void* data);
    // A WM_DRIVER_DATA message (RCV_REPORT or RCV_FILEDATA) with its head; null
    // when its count is out of bounds.
    static std::unique_ptr<CDriverDelivery> FromWindowMessage(uint32_t wParam, const RCV_DATA* head);

    bool IsWindowMessage() const { return m_bWindowMessage; }
    uint32_t Message() const { return m_nMessage; }
    // The copied block (DriverDataBlock, DriverNoticeBlock, RCV_DATA or the
    // user name); null for a message without data.
    void* Data() { return m_bytes.empty() ? nullptr : m_bytes.data(); }

    // The payload bytes behind a data block of this kind and count, or -1 when
    // they cannot be known or exceed the capacity.
    static int64_t DataBlockPayloadSize(const DriverDataBlock& block);

private:
    CDriverDelivery(bool windowMessage, uint32_t message) : m_bWindowMessage(windowMessage), m_nMessage(message) {}

    bool m_bWindowMessage;
    uint32_t m_nMessage;
    std::vector<uint8_t> m_bytes;
};
