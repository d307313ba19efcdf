#pragma once
// The write locks of every market at once, for driver deliveries that change
// securities of several markets in one step (finance and ex-rights blocks,
// block definitions, the generated blocks). They are taken without ever
// waiting on one lock while holding another: a reader that holds one
// market's lock shared and waits for a second one is never blocked by a
// writer that holds the second and waits for the first.

#include <vector>

class CMarketLock;
class CSecuritiesList;

class CMarketWriteLocks {
public:
    explicit CMarketWriteLocks(const CSecuritiesList& list);
    ~CMarketWriteLocks();
    CMarketWriteLocks(const CMarketWriteLocks&) = delete;
    CMarketWriteLocks& operator=(const CMarketWriteLocks&) = delete;

private:
    std::vector<CMarketLock*> m_locks;
};
