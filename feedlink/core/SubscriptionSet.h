#pragma once
// What the driver already delivered to the host, so that it does not ask the
// server twice: the (code, type) pairs of single-security data, and whether
// the whole-market finance and ex-rights blocks arrived.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class SubscriptionSet {
public:
    // True for a base-value type once the finance block arrived, for an
    // ex-rights type once the ex-rights block arrived; else whether the pair
    // was marked.
    bool IsDelivered(const std::string& code, uint16_t type) const;
    void MarkDelivered(const std::string& code, uint16_t type);
    // Forgets the pairs; the two whole-market flags stay.
    void ClearSubscriptions() { m_delivered.clear(); }

    void SetFinanceReceived() { m_financeReceived = true; }
    void SetExRightsReceived() { m_exRightsReceived = true; }
    bool FinanceReceived() const { return m_financeReceived; }
    bool ExRightsReceived() const { return m_exRightsReceived; }
    size_t CodeCount() const { return m_delivered.size(); }

private:
    std::map<std::string, std::vector<uint16_t>> m_delivered;
    bool m_financeReceived = false;
    bool m_exRightsReceived = false;
};
