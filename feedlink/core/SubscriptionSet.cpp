/*
 * Answers whether a code's data type was already delivered, first from the two whole-market flags,
 * which hold for every code, then from the types marked per code.
 */
#include "feedlink/core/SubscriptionSet.h"

#include "feedlink/core/PacketHead.h"

#include <algorithm>

namespace {
constexpr unsigned kExRightsData = 4;
constexpr unsigned kBaseValueData = 5;
} // namespace

bool SubscriptionSet::IsDelivered(const std::string& code, uint16_t type) const
{
    const unsigned data = TypeDataCode(type);
    if ((data == kBaseValueData && m_financeReceived) || (data == kExRightsData && m_exRightsReceived))
        return true;
    // find() rather than [], which would add an empty entry and raise CodeCount().
    auto it = m_delivered.find(code);
    return it != m_delivered.end() && std::find(it->second.begin(), it->second.end(), type) != it->second.end();
}

void SubscriptionSet::MarkDelivered(const std::string& code, uint16_t type)
{
    std::vector<uint16_t>& types = m_delivered[code];
    if (std::find(types.begin(), types.end(), type) == types.end())
        types.push_back(type);
}
