// The populator makes pages of a shared file mapping present and reads them
// without changing a byte, while the owner writes into the same pages,
// whether the pages are read in address order, by the owner's ranks or
// soon (made present ahead of the rest, or read again once present), and
// after Drain nothing of the mapping is touched any more (it may be
// unmapped).

#include "marketdata/PagePopulator.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

enum class EOrder { address, ranked, soon };

class PagePopulatorTest : public ::testing::TestWithParam<EOrder> {};

TEST_P(PagePopulatorTest, PagesBeingWrittenKeepEveryByteAndADrainedMappingCanGo)
{
    const EOrder order = GetParam();
    TempDir dir;
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    const size_t pages = 256;
    const size_t bytes = pages * page;
    const int fd = ::open(dir.File("room.dat").c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(bytes)), 0);
    auto* view = static_cast<unsigned char*>(::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ASSERT_NE(view, MAP_FAILED);
    // Half the pages written before, the rest while they are made present.
    for (size_t i = 0; i < bytes / 2; ++i)
        view[i] = uint8_t(i * 7 + 1);
    {
        CPagePopulator populator;
        // Ranked: the pages read from the end of each range back, as an
        // owner ranks pages it writes later higher.
        // Soon: every other range made present ahead of those queued
        // before it, and each range's pages read again while written.
        for (size_t p = 0; p < pages; p += 16) {
            if (order == EOrder::ranked)
                populator.Populate(view + p * page, 16 * page, [&](size_t at) { return 16 - at / page; });
            else if (order == EOrder::soon && p % 32 == 16)
                populator.PopulateSoon(view + p * page, 16 * page);
            else
                populator.Populate(view + p * page, 16 * page);
        }
        if (order == EOrder::soon)
            for (size_t p = 0; p < pages; p += 16)
                populator.ReadSoon(view + p * page + 1, 16 * page - 1);
        for (size_t i = bytes / 2; i < bytes; ++i)
            view[i] = uint8_t(i * 7 + 1);
        populator.Drain();
        // Queued after the drain and dropped with the populator, or done
        // before the unmapping below: either way nothing is written.
        populator.Populate(view, bytes);
        populator.Drain();
    }
    ASSERT_EQ(::munmap(view, bytes), 0);
    std::vector<unsigned char> read(bytes);
    ASSERT_EQ(::pread(fd, read.data(), bytes, 0), ssize_t(bytes));
    ::close(fd);
    size_t wrong = 0;
    for (size_t i = 0; i < bytes; ++i)
        wrong += read[i] != uint8_t(i * 7 + 1);
    EXPECT_EQ(wrong, 0u);
}

INSTANTIATE_TEST_SUITE_P(ReadOrder, PagePopulatorTest, ::testing::Values(EOrder::address, EOrder::ranked, EOrder::soon),
                         [](const auto& info) {
                             return info.param == EOrder::ranked ? "Ranked"
                                    : info.param == EOrder::soon ? "Soon"
                                                                 : "InAddressOrder";
                         });

} // namespace
