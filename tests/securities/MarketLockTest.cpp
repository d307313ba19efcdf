// A market's lock: a writer that waits behind a reader goes in before a long
// reader's next polite take, and a thread that holds the lock shared still
// takes it shared again with a writer waiting.

#include "securities/MarketLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Waits until done() holds, for at most a minute.
template <class Done>
bool WaitFor(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace

TEST(MarketLock, AWaitingWriterGoesBeforeAPoliteReader)
{
    CMarketLock lock;
    std::mutex orderMutex;
    std::vector<char> order;
    auto note = [&](char who) {
        std::lock_guard guard(orderMutex);
        order.push_back(who);
    };
    lock.lock_shared(); // a reader's item under way
    std::thread writer([&] {
        std::unique_lock hold(lock);
        note('W');
    });
    ASSERT_TRUE(WaitFor([&] { return lock.WritersWaiting() == 1; }));
    std::atomic<bool> readerStarted{false};
    std::thread reader([&] {
        readerStarted = true;
        CPoliteSharedLock hold(&lock);
        note('R');
    });
    ASSERT_TRUE(WaitFor([&] { return readerStarted.load(); }));
    // A thread that holds the lock shared takes it shared again with the
    // writer waiting (plain shared takes never wait for writers).
    ASSERT_TRUE(lock.try_lock_shared());
    lock.unlock_shared();
    lock.unlock_shared(); // the item ends: the writer goes in, then the reader
    writer.join();
    reader.join();
    EXPECT_EQ(order, (std::vector<char>{'W', 'R'}));
    EXPECT_EQ(lock.WritersWaiting(), 0);
}

TEST(MarketLock, PoliteReadersTakeItTogetherWithNoWriter)
{
    CMarketLock lock;
    CPoliteSharedLock a(&lock);
    std::promise<void> took;
    std::thread other([&] {
        CPoliteSharedLock b(&lock);
        took.set_value();
    });
    EXPECT_EQ(took.get_future().wait_for(std::chrono::minutes(1)), std::future_status::ready);
    other.join();
    EXPECT_FALSE(lock.try_lock());
}
