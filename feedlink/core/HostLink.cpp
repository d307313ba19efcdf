/*
 * Passes each message to the host's callback and counts the nesting around it.
 */
#include "feedlink/core/HostLink.h"

HostLink::HostLink() : m_output(std::make_unique_for_overwrite<uint8_t[]>(kOutputCapacity)) {}

void HostLink::Call(uint32_t message, void* data)
{
    if (!m_callback)
        return;
    ++m_depth;
    m_callback(message, data);
    --m_depth;
}
