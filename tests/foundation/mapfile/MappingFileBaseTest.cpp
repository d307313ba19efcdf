#include "foundation/mapfile/MappingFileBase.h"

#include "platform/core/MessageBox.h"
#include "tests/support/TempDir.h"

#include <atomic>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

class CountingFile : public CMappingFileBase {
public:
    using CMappingFileBase::CMappingFileBase;
    void OnUnmapped() override { ++unmapped; }
    int unmapped = 0;
};

uint64_t FileSize(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? uint64_t(st.st_size) : uint64_t(-1);
}

std::vector<unsigned char> Pattern(size_t n, unsigned seed)
{
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<unsigned char>((i * 31 + seed) & 0xFF);
    return v;
}

class MappingFileTest : public ::testing::Test {
protected:
    std::string Path() const { return dir.File("Real.Dat"); }
    TempDir dir;
    CountingFile file;
};

TEST_F(MappingFileTest, NewFileGetsHeaderRoomAndNoUsedLength)
{
    ASSERT_EQ(file.Open(Path(), 1000), 1);
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetFileName(), Path());
    EXPECT_EQ(FileSize(Path()), 24u + 1000u);
    EXPECT_EQ(file.GetLength(), 0u);
    EXPECT_NE(file.GetCursor(), nullptr);
    file.Close();
    EXPECT_EQ(file.unmapped, 1);
    EXPECT_EQ(FileSize(Path()), 0u); // unused room is not kept
    file.Close();                    // closed: nothing happens
    EXPECT_EQ(file.unmapped, 1);
    EXPECT_EQ(file.GetCursor(), nullptr);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST_F(MappingFileTest, WritePastTheEndGrowsByWhatIsNeededPlusTheStep)
{
    ASSERT_EQ(file.Open(Path(), 0), 1); // room for the header only
    std::vector<unsigned char> data = Pattern(100, 1);
    ASSERT_EQ(file.Seek(10, 0), 10);
    file.Write(data.data(), 100);
    EXPECT_EQ(file.unmapped, 1); // the mapping had to grow once
    EXPECT_EQ(file.GetLength(), 10u + 100u + 1024u);
    EXPECT_EQ(file.Seek(0, 1), 110);
    file.Close();
    EXPECT_EQ(FileSize(Path()), 1134u);
}

TEST_F(MappingFileTest, GrowingNeverMovesTheViewAndReopeningShowsTheBytes)
{
    ASSERT_EQ(file.Open(Path(), 0), 1);
    unsigned char* start = file.GetCursor();
    std::vector<unsigned char> data = Pattern(4 << 20, 7);
    for (size_t i = 0; i < data.size(); i += 68)
        file.Write(data.data() + i, uint32_t(std::min<size_t>(68, data.size() - i)));
    file.SeekToBegin();
    EXPECT_EQ(file.GetCursor(), start);
    EXPECT_EQ(std::memcmp(start, data.data(), data.size()), 0);
    EXPECT_LT(file.unmapped, 40); // grown geometrically, not once per 1024 bytes
    uint64_t used = file.GetLength();
    file.Close();
    EXPECT_EQ(FileSize(Path()), used);

    CountingFile again;
    ASSERT_EQ(again.Open(Path(), 1 << 20), 1);
    EXPECT_EQ(again.GetLength(), used);
    std::vector<unsigned char> back(data.size());
    ASSERT_EQ(again.Read(back.data(), uint32_t(back.size())), back.size());
    EXPECT_EQ(back, data);
    again.Close();
    EXPECT_EQ(FileSize(Path()), used); // extra room asked at Open did not stay
}

TEST_F(MappingFileTest, ReaderKeepsValidPointersWhileTheFileGrows)
{
    ASSERT_EQ(file.Open(Path(), 0), 1);
    std::vector<unsigned char> head = Pattern(4096, 3);
    file.Write(head.data(), uint32_t(head.size()));
    const unsigned char* view = file.GetCursor() - head.size();
    std::atomic<bool> done{false};
    std::atomic<long> mismatches{0};
    std::thread reader([&] {
        while (!done.load())
            if (std::memcmp(view, head.data(), head.size()) != 0)
                ++mismatches;
    });
    std::vector<unsigned char> tick(68, 0xAB);
    for (int i = 0; i < 100000; ++i)
        file.Write(tick.data(), 68);
    done = true;
    reader.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST_F(MappingFileTest, ReadsStopAtTheUsedLength)
{
    ASSERT_EQ(file.Open(Path(), 4096), 1);
    std::vector<unsigned char> data = Pattern(50, 9);
    file.Write(data.data(), 50);
    uint64_t used = file.GetLength();
    ASSERT_EQ(file.Seek(-10, 2), int64_t(used) - 10);
    unsigned char buf[64];
    EXPECT_EQ(file.Read(buf, 11), 0u);
    EXPECT_EQ(file.Seek(0, 1), int64_t(used) - 10); // cursor left where it was
    EXPECT_EQ(file.Read(buf, 10), 10u);
    EXPECT_EQ(file.Read(buf, 0), 0u);
    EXPECT_EQ(file.Seek(5, 3), int64_t(used)); // unknown origin: no move
    EXPECT_EQ(file.Seek(-1, 0), int64_t(used)); // before the start: no move
    ASSERT_EQ(file.Rewind(50), 1);
    ASSERT_EQ(file.Read(buf, 50), 50u);
    EXPECT_EQ(std::memcmp(buf, data.data(), 50), 0);
}

TEST_F(MappingFileTest, SeekStopsAtTheMappedRoom)
{
    ASSERT_EQ(file.Open(Path(), 100), 1); // a new file: 24 + 100 bytes mapped
    const int64_t room = int64_t(file.GetMappedCapacity());
    ASSERT_EQ(room, 124);
    EXPECT_EQ(file.Seek(int32_t(room), 0), room);
    EXPECT_EQ(file.Seek(1, 1), room);       // one past the room: no move
    EXPECT_EQ(file.Seek(0, 0), 0);
    EXPECT_EQ(file.Seek(int32_t(room) + 1, 0), 0);
    EXPECT_EQ(file.Seek(1 << 30, 0), 0);
    EXPECT_EQ(file.Seek(int32_t(room) + 1, 2), 0); // from the used length (0)
    // What the cursor points at is mapped file, so writing there is safe.
    ASSERT_EQ(file.Seek(int32_t(room) - 1, 0), room - 1);
    *file.GetCursor() = 0x5A;
}

TEST_F(MappingFileTest, CloseNeverCutsAFileAnotherHolderMaps)
{
    ASSERT_EQ(file.Open(Path(), 1 << 20), 1); // a megabyte of room, nothing used
    std::vector<unsigned char> data = Pattern(100, 4);
    file.Write(data.data(), 100);

    CountingFile second; // another copy of the program on the same folder
    ASSERT_EQ(second.Open(Path(), 0), 1);
    const uint64_t seen = second.GetLength();
    ASSERT_GT(seen, 100u);
    file.Close();
    EXPECT_GE(FileSize(Path()), seen);
    // Every byte the second holder maps is still file: reading the last one
    // would end the process if the file had been cut under it.
    ASSERT_EQ(second.Seek(-1, 2), int64_t(seen) - 1);
    unsigned char last = 1;
    ASSERT_EQ(second.Read(&last, 1), 1u);
    EXPECT_EQ(last, 0);
    second.Close(); // the last holder: now the file may be cut to what it used
    EXPECT_EQ(FileSize(Path()), seen);

    // Alone, a holder cuts the room it did not use.
    ASSERT_EQ(file.Open(Path(), 4096), 1);
    file.Close();
    EXPECT_EQ(FileSize(Path()), seen);
}

TEST_F(MappingFileTest, FailedGrowthFailsEverythingUntilClose)
{
    ScriptedMessageBoxes boxes;
    CountingFile small(1 << 20); // the file may not pass 1 MiB
    ASSERT_EQ(small.Open(Path(), 0), 1);
    std::vector<unsigned char> data = Pattern(1000, 5);
    small.Write(data.data(), 1000);
    uint64_t used = small.GetLength();
    small.Seek(0, 2);
    std::vector<unsigned char> big((1 << 20) + 1);
    int before = small.unmapped;
    small.Write(big.data(), uint32_t(big.size()));
    EXPECT_EQ(small.unmapped, before + 1);
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find(Path() + "文件映射失败"), std::string::npos);

    unsigned char buf[8];
    EXPECT_EQ(small.GetLength(), 0u);
    EXPECT_EQ(small.GetCursor(), nullptr);
    EXPECT_EQ(small.Seek(0, 0), 0);
    EXPECT_EQ(small.Read(buf, 8), 0u);
    EXPECT_EQ(small.Reserve(1), 0);
    EXPECT_EQ(small.Rewind(1), 0);
    small.Write(buf, 8);
    small.Close();
    EXPECT_EQ(FileSize(Path()), used); // what was written before stays

    ASSERT_EQ(small.Open(Path(), 0), 1);
    ASSERT_EQ(small.Read(buf, 8), 8u);
    EXPECT_EQ(std::memcmp(buf, data.data(), 8), 0);
    small.Close();
}

TEST_F(MappingFileTest, EmptyFileWithoutRoomCannotBeMapped)
{
    ScriptedMessageBoxes boxes;
    FILE* f = std::fopen(Path().c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(file.Open(Path(), 0), 0);
    EXPECT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(file.GetCursor(), nullptr);
    file.Close();
    EXPECT_EQ(file.Open(dir.File("no/folder/x.dat"), 10), 0);
}

} // namespace
