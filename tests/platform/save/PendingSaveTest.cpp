// The pending save of a user's store: a mark is written soon by the event
// loop, a burst of marks is one write, the exit's write takes only what is
// still pending, and marks from a worker reach the loop.

#include "platform/save/PendingSave.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

QCoreApplication* App()
{
    static int argc = 1;
    static char name[] = "pending-save-test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return app;
}

// Runs the event loop until pred holds (or a generous deadline passes).
bool WaitUntil(const std::function<bool()>& pred, int deadlineMs = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > deadlineMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Runs the loop until the write of a pending save is over.
void WaitIdle(const CPendingSave& save)
{
    ASSERT_TRUE(WaitUntil([&] { return !save.IsPending(); }));
}

struct PendingSaveTest : ::testing::Test {
    void SetUp() override { App(); }
    int writes = 0;
    CPendingSave save{[this] { ++writes; }};
};

TEST_F(PendingSaveTest, AMarkIsWrittenByTheEventLoopOnce)
{
    EXPECT_FALSE(save.IsPending());
    save.MarkChanged();
    EXPECT_TRUE(save.IsPending());
    EXPECT_EQ(writes, 0); // never inside the change itself
    ASSERT_TRUE(WaitUntil([&] { return writes == 1; }));
    EXPECT_FALSE(save.IsPending());
    // Nothing marked, nothing written.
    save.WritePending();
    EXPECT_EQ(writes, 1);
}

TEST_F(PendingSaveTest, ABurstOfMarksIsOneWrite)
{
    for (int i = 0; i < 50; ++i)
        save.MarkChanged();
    WaitIdle(save);
    EXPECT_EQ(writes, 1);
}

TEST_F(PendingSaveTest, MarksWhileTheLoopRunsAreWrittenAfterTheLastOne)
{
    // Marks between rounds of the loop: each write is followed by a later
    // mark or is the last, and the last mark is always written.
    int marks = 0;
    int writtenAfterLastMark = 0;
    CPendingSave tracked([&] { writtenAfterLastMark = marks; ++writes; });
    for (; marks < 50;) {
        ++marks;
        tracked.MarkChanged();
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(WaitUntil([&] { return !tracked.IsPending(); }));
    EXPECT_EQ(writtenAfterLastMark, 50);
    EXPECT_GE(writes, 1);
    EXPECT_LT(writes, 50);
}

TEST_F(PendingSaveTest, TheExitWritesWhatIsPendingAndSavedDropsIt)
{
    save.MarkChanged();
    save.WritePending();
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(save.IsPending());
    save.MarkChanged();
    save.Saved(); // written by another road
    EXPECT_FALSE(save.IsPending());
    save.WritePending();
    EXPECT_EQ(writes, 1);
}

TEST_F(PendingSaveTest, AMarkFromAWorkerIsWrittenOnTheLoop)
{
    std::thread::id writer;
    CPendingSave fromWorker([&] { writer = std::this_thread::get_id(); ++writes; });
    std::thread([&] { fromWorker.MarkChanged(); }).join();
    ASSERT_TRUE(WaitUntil([&] { return writes == 1; }));
    EXPECT_EQ(writer, std::this_thread::get_id());
}

TEST_F(PendingSaveTest, AStoreGoneBeforeItsWriteWritesNothingLater)
{
    auto gone = std::make_unique<CPendingSave>([&] { ++writes; });
    gone->MarkChanged();
    std::thread([&] { gone->MarkChanged(); }).join(); // queued to the loop
    gone.reset();
    CPendingSave later([&] { ++writes; });
    later.MarkChanged();
    ASSERT_TRUE(WaitUntil([&] { return !later.IsPending(); }));
    EXPECT_EQ(writes, 1);
}

TEST_F(PendingSaveTest, AWriteThatMarksAgainIsWrittenOnceMore)
{
    int rounds = 0;
    CPendingSave* self = nullptr;
    CPendingSave again([&] {
        if (++rounds == 1)
            self->MarkChanged();
    });
    self = &again;
    again.MarkChanged();
    ASSERT_TRUE(WaitUntil([&] { return rounds == 2 && !again.IsPending(); }));
    EXPECT_EQ(rounds, 2);
}

} // namespace
