// Copies out of a file mapping whose file was cut behind it: the pages the
// file still holds copy as the file holds them (zeros past its end inside
// its last page), a copy reaching a page past the end gives false instead
// of a SIGBUS, on several threads at once, and a SIGBUS outside any copy
// still goes where it went before the guard came.

#include "marketdata/MappedCopy.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A file of six pages mapped eight pages long, then cut to two and a half
// pages by a second descriptor.
class CutMapping {
public:
    explicit CutMapping(const TempDir& dir)
    {
        page = size_t(::sysconf(_SC_PAGESIZE));
        const std::string path = dir.File("cut.dat");
        bytes.resize(6 * page);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 7 % 253 + 1);
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        view = static_cast<const char*>(::mmap(nullptr, 8 * page, PROT_READ, MAP_SHARED, fd, 0));
        EXPECT_NE(view, MAP_FAILED);
        // Every page present before the cut, as a reader's earlier reads leave them.
        std::string before(6 * page, '\0');
        EXPECT_TRUE(CopyFromMapping(before.data(), view, before.size()));
        EXPECT_EQ(before, bytes);
        cut = 2 * page + page / 2;
        EXPECT_EQ(::truncate(path.c_str(), off_t(cut)), 0);
        bytes.resize(cut);
        bytes.resize(3 * page, '\0'); // the last page's rest reads as zeros
    }
    ~CutMapping()
    {
        ::munmap(const_cast<char*>(view), 8 * page);
        ::close(fd);
    }

    size_t page = 0;
    size_t cut = 0;
    int fd = -1;
    const char* view = nullptr;
    std::string bytes; // what the file's pages hold after the cut
};

struct Range {
    double fromPages;
    double pages;
    bool copies;
};
// In pages of the file cut at 2.5 pages.
const Range kRanges[] = {
    {0, 2, true},    {1, 1.5, true}, {2, 1, true}, // inside the file, up to the end of its last page
    {2, 2, false},   {2.9, 0.2, false},            // across the end of the last page
    {4, 1, false},   {7, 0.5, false},              // past the end, and past the file's old end
};

} // namespace

TEST(MappedCopy, PagesPastAFileCutBehindTheMappingGiveFalseNotASignal)
{
    TempDir dir;
    CutMapping m(dir);
    for (int round = 0; round < 2; ++round) // a copy after a fault is guarded as the first
        for (const Range& r : kRanges) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", from page " << r.fromPages);
            const size_t at = size_t(r.fromPages * double(m.page));
            std::string to(size_t(r.pages * double(m.page)), '?');
            ASSERT_EQ(CopyFromMapping(to.data(), m.view + at, to.size()), r.copies);
            if (r.copies)
                EXPECT_EQ(to, m.bytes.substr(at, to.size()));
        }
}

TEST(MappedCopy, ThreadsFaultingAtOnceEachGetTheirOwnAnswer)
{
    TempDir dir;
    CutMapping m(dir);
    std::vector<int> wrong(4, 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < wrong.size(); ++t)
        threads.emplace_back([&, t] {
            std::string to;
            for (int i = 0; i < 500; ++i) {
                const Range& r = kRanges[(size_t(i) + t) % std::size(kRanges)];
                const size_t at = size_t(r.fromPages * double(m.page));
                to.assign(size_t(r.pages * double(m.page)), '?');
                const bool copied = CopyFromMapping(to.data(), m.view + at, to.size());
                if (copied != r.copies || (copied && to != m.bytes.substr(at, to.size())))
                    ++wrong[t];
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(wrong.size(), 0));
}

namespace {

void ExitWith42(int) { std::_Exit(42); }

} // namespace

// A SIGBUS outside any copy goes where it went before the guard came: to
// the default, which ends the process by the signal, or to the handler that
// was there (a host's, or a sanitizer's, which would otherwise take the
// default's place in a sanitizer build). Each case sets what was there
// first, in the death test's own process, then has the guard installed.
TEST(MappedCopyDeathTest, AFaultOutsideACopyGoesWhereItWentBefore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    CutMapping m(dir);
    const auto faultOutside = [&m](void (*before)(int)) {
        std::signal(SIGBUS, before);
        char c = 0;
        (void)CopyFromMapping(&c, m.view, 1); // the guard is in place
        std::printf("%d\n", *static_cast<const volatile char*>(m.view + 5 * m.page));
        std::_Exit(0);
    };
    EXPECT_EXIT(faultOutside(SIG_DFL), testing::KilledBySignal(SIGBUS), "");
    EXPECT_EXIT(faultOutside(&ExitWith42), testing::ExitedWithCode(42), "");
}
