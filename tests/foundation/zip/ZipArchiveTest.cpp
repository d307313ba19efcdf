/*
 * Writes archives with the zip writer, reads them with the zip reader, and sets each side against
 * an independent tool, mainly Python's zipfile. An archive goes through CreateArchive,
 * AddToArchive for each item and CloseArchive; reading goes through OpenArchive, GetArchiveItem or
 * ExtractItem, and CloseArchive. Sources and targets can be a file name, a descriptor or a memory
 * block, chosen by the last argument. Several tests share the five-item archive of SWrittenArchive
 * and rely on its item order. Damaged input is made by changing single bytes of a good archive.
 */
#include "foundation/zip/ZipEntryName.h"
#include "foundation/zip/ZipReader.h"
#include "foundation/zip/ZipRecords.h"
#include "foundation/zip/ZipWriter.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/File.h"
#include "tests/foundation/zip/ZipTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

using namespace ziptest;

namespace {

// Collects an item piece by piece. ZR_MORE means the buffer holds GetReaderLastCount bytes and the
// item must be asked for again. The closing ZR_OK brings no further bytes, so nothing is appended
// after the loop.
std::string ExtractToMemory(HZIP zip, int index)
{
    std::string out;
    char buf[4096];
    uint32_t r;
    while ((r = ExtractItem(zip, index, buf, sizeof buf, ZIP_MEMORY)) == ZR_MORE)
        out.append(buf, GetReaderLastCount());
    EXPECT_EQ(r, ZR_OK);
    return out;
}

// An archive written by us to a file: three files, a folder, a memory block.
struct SWrittenArchive {
    // Items get the indexes 0 to 4 in the order they are added, and tests address them by these
    // numbers. The input files stay in the temporary folder, where one test compares a stored time
    // with that of a.txt. The archive is closed before the constructor ends, so it can be opened
    // at once.
    explicit SWrittenArchive(const TempDir& dir) : path(dir.File("out.zip"))
    {
        WriteFileAtomically(dir.File("a.txt"), Bytes(40000));
        WriteFileAtomically(dir.File("pack.ZIP"), Bytes(3000, 7));
        WriteFileAtomically(dir.File("empty"), "");
        HZIP zip = CreateArchive(path.c_str(), 0, ZIP_FILENAME);
        EXPECT_NE(zip, nullptr);
        EXPECT_EQ(AddToArchive(zip, "sub\\a.txt", dir.File("a.txt").c_str(), 0, ZIP_FILENAME), ZR_OK);
        EXPECT_EQ(AddToArchive(zip, "pack.ZIP", dir.File("pack.ZIP").c_str(), 0, ZIP_FILENAME), ZR_OK);
        EXPECT_EQ(AddToArchive(zip, "empty", dir.File("empty").c_str(), 0, ZIP_FILENAME), ZR_OK);
        EXPECT_EQ(AddToArchive(zip, "folder", nullptr, 0, ZIP_FOLDER), ZR_OK);
        const std::string memory = "kept in memory";
        EXPECT_EQ(AddToArchive(zip, "mem.bin", memory.data(), uint32_t(memory.size()), ZIP_MEMORY), ZR_OK);
        EXPECT_EQ(CloseArchive(zip), ZR_OK);
    }
    std::string path;
};

} // namespace

TEST(ZipWriter, ArchiveOnAFilePassesIndependentCheckers)
{
    ASSERT_TRUE(HavePython()) << "python3 is missing (scripts/install-deps installs it)";
    TempDir dir;
    SWrittenArchive archive(dir);
    std::string out;
    EXPECT_EQ(RunCommand("unzip -t '" + archive.path + "'", out), 0) << out;
    // testzip reads every member and compares its CRC-32, returning None when all match. The loop
    // then prints what the central directory says, so the comparison covers the metadata as well
    // as the data.
    const char* program = R"(import sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
for i in z.infolist():
    print(i.filename, i.compress_type, i.flag_bits, hex(i.external_attr), i.file_size, len(z.read(i)))
)";
    ASSERT_EQ(RunPython(dir.File("check.py"), program, "'" + archive.path + "'", out), 0) << out;
    // Flags 0 on a file target; a stored folder with its attributes; the
    // archive suffix stored whatever its case; a backslash became '/'.
    EXPECT_EQ(out, "sub/a.txt 8 0 0x81800020 40000 40000\n"
                   "pack.ZIP 0 0 0x81800020 3000 3000\n"
                   "empty 8 0 0x81800020 0 0\n"
                   "folder/ 0 0 0x41c00010 0 0\n"
                   "mem.bin 8 0 0x80000000 14 14\n");
}

TEST(ZipWriter, OnAPipeEveryItemIsFollowedByItsDataDescriptor)
{
    ASSERT_TRUE(HavePython()) << "python3 is missing (scripts/install-deps installs it)";
    TempDir dir;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::string piped;
    // A pipe holds only a limited amount, so the writer would block on 50,000 bytes unless another
    // thread reads at the same time.
    std::thread drain([&] {
        char buf[4096];
        ssize_t got;
        while ((got = read(fds[0], buf, sizeof buf)) > 0)
            piped.append(buf, size_t(got));
    });
    const std::string data = Bytes(50000, 3);
    // With ZIP_HANDLE the descriptor number itself travels in the pointer argument; it is not the
    // address of a variable.
    HZIP zip = CreateArchive(reinterpret_cast<void*>(intptr_t(fds[1])), 0, ZIP_HANDLE);
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(AddToArchive(zip, "one.dat", data.data(), uint32_t(data.size()), ZIP_MEMORY), ZR_OK);
    EXPECT_EQ(AddToArchive(zip, "two.gz", data.data(), 100, ZIP_MEMORY), ZR_OK);
    EXPECT_EQ(CloseArchive(zip), ZR_OK);
    // The order matters: the reading thread ends only when the last write end is closed, so
    // joining first would wait forever. The string "piped" may be used only after the join.
    close(fds[1]);
    drain.join();
    close(fds[0]);
    ASSERT_TRUE(WriteFileAtomically(dir.File("piped.zip"), piped));

    std::string out;
    // Reads the raw local header, because zipfile takes its values from the central directory. The
    // descriptor lies after the 30-byte header, the name, 17 bytes of extra field and the
    // compressed data; for one.dat that is 30 + 7 + 17 = 54 bytes plus the compressed size.
    const char* program = R"(import sys, zipfile, struct
raw = open(sys.argv[1], 'rb').read()
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
for i in z.infolist():
    flags, method, crc, csize, usize = struct.unpack_from('<HHxxxxIII', raw, i.header_offset + 6)
    end = i.header_offset + 30 + len(i.filename) + 17 + i.compress_size
    sig, dcrc, dc, du = struct.unpack_from('<IIII', raw, end)
    print(i.filename, flags, crc, csize, usize, hex(sig), dcrc == i.CRC, dc == i.compress_size, du)
)";
    ASSERT_EQ(RunPython(dir.File("check.py"), program, "'" + dir.File("piped.zip") + "'", out), 0) << out;
    // Flag 8 announces a descriptor. The CRC-32 in the local header is still 0 for both items, and
    // so is the compressed size of one.dat, since a pipe cannot be rewound to fill them in. The
    // header of two.gz already gives its compressed size of 100, equal to its full size.
    EXPECT_EQ(out, "one.dat 8 0 0 50000 0x8074b50 True True 50000\n"
                   "two.gz 8 0 100 100 0x8074b50 True True 100\n");
}

TEST(ZipWriter, FileTimesAreHeldInsideTheUnixTimeRange)
{
    TempDir dir;
    const std::string file = dir.File("old.txt");
    WriteFileAtomically(file, "old");
    struct timeval times[2] = {{-315619200, 0}, {-315619200, 0}}; // 1960-01-01
    ASSERT_EQ(utimes(file.c_str(), times), 0);
    HZIP zip = CreateArchive(dir.File("t.zip").c_str(), 0, ZIP_FILENAME);
    ASSERT_EQ(AddToArchive(zip, "old.txt", file.c_str(), 0, ZIP_FILENAME), ZR_OK);
    ASSERT_EQ(CloseArchive(zip), ZR_OK);
    HZIP reader = OpenArchive(dir.File("t.zip").c_str(), 0, ZIP_FILENAME);
    ASSERT_NE(reader, nullptr);
    ArchiveItemInfo info;
    ASSERT_EQ(GetArchiveItem(reader, 0, &info), ZR_OK);
    // A time before 1970 becomes 0 and does not wrap round to a large unsigned value.
    EXPECT_EQ(info.modificationTime, 0);
    EXPECT_EQ(info.accessTime, 0);
    CloseArchive(reader);
    // At the upper end a later date is pulled back to the start of 31 December 2037 in China time.
    EXPECT_EQ(ClampUnixTime(FromChinaTime(2050, 1, 1)), uint32_t(FromChinaTime(2037, 12, 31)));
}

TEST(ZipWriter, AMemoryTargetThatIsFullFailsAndLaterItemsAreRefused)
{
    char block[200];
    HZIP zip = CreateArchive(block, sizeof block, ZIP_MEMORY);
    ASSERT_NE(zip, nullptr);
    const std::string big = Bytes(5000);
    // Of the 5000 bytes, 2000 are noise that hardly compresses, so the item cannot fit into a
    // block of 200.
    EXPECT_EQ(AddToArchive(zip, "big", big.data(), uint32_t(big.size()), ZIP_MEMORY), ZR_MEMSIZE);
    // One byte might still fit, but a failed archive stays failed and accepts no more items.
    EXPECT_EQ(AddToArchive(zip, "small", "x", 1, ZIP_MEMORY), ZR_FAILED);
    EXPECT_EQ(AddToArchive(zip, "", "x", 1, ZIP_MEMORY), ZR_FAILED);
    CloseArchive(zip);
    HZIP other = CreateArchive(block, sizeof block, ZIP_MEMORY);
    // On a fresh archive the same call gives ZR_ARGS, so the ZR_FAILED above shows that the
    // earlier failure is reported ahead of a complaint about the arguments.
    EXPECT_EQ(AddToArchive(other, "", "x", 1, ZIP_MEMORY), ZR_ARGS);
    // A handle made for writing is recognised and refused by the reading calls, with a code of its
    // own.
    EXPECT_EQ(GetArchiveItem(other, 0, nullptr), ZR_ZMODE);
    CloseArchive(other);
}

TEST(ZipReader, ReadsBackWhatTheWriterWrote)
{
    TempDir dir;
    SWrittenArchive archive(dir);
    HZIP zip = OpenArchive(archive.path.c_str(), 0, ZIP_FILENAME);
    ASSERT_NE(zip, nullptr);
    ArchiveItemInfo info;
    // Index -1 asks about the whole archive: info.index then holds the number of items, 5, which
    // makes 0 to 4 the valid indexes. Other negative numbers are refused.
    ASSERT_EQ(GetArchiveItem(zip, -1, &info), ZR_OK);
    EXPECT_EQ(info.index, 5);
    EXPECT_EQ(GetArchiveItem(zip, 5, &info), ZR_ARGS);
    EXPECT_EQ(GetArchiveItem(zip, -2, &info), ZR_ARGS);

    ASSERT_EQ(GetArchiveItem(zip, 0, &info), ZR_OK);
    EXPECT_STREQ(info.name, "sub/a.txt");
    EXPECT_EQ(info.uncompressedSize, 40000);
    EXPECT_EQ(info.attributes, ZIP_ATTR_NORMAL | ZIP_ATTR_ARCHIVE);
    struct stat st {};
    ASSERT_EQ(stat(dir.File("a.txt").c_str(), &st), 0);
    // The stored time has whole seconds, so only the seconds of the file's own time are compared.
    EXPECT_EQ(info.modificationTime, st.st_mtim.tv_sec);
    ASSERT_EQ(GetArchiveItem(zip, 3, &info), ZR_OK);
    EXPECT_EQ(info.attributes, ZIP_ATTR_NORMAL | ZIP_ATTR_DIRECTORY);

    EXPECT_EQ(ExtractToMemory(zip, 0), Bytes(40000));
    EXPECT_EQ(ExtractToMemory(zip, 1), Bytes(3000, 7));
    EXPECT_EQ(ExtractToMemory(zip, 4), "kept in memory");
    // The folders x and y do not exist yet, so extracting to a file name must create them. The
    // cast is needed because the same parameter also serves as an output buffer.
    ASSERT_EQ(ExtractItem(zip, 0, const_cast<char*>(dir.File("x/y/a.txt").c_str()), 0, ZIP_FILENAME), ZR_OK);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(dir.File("x/y/a.txt"), bytes));
    EXPECT_EQ(bytes, Bytes(40000));
    EXPECT_EQ(CloseArchive(zip), ZR_OK);
}

TEST(ZipReader, MemoryExtractionComesInPiecesOfTheBlockSize)
{
    TempDir dir;
    SWrittenArchive archive(dir);
    HZIP zip = OpenArchive(archive.path.c_str(), 0, ZIP_FILENAME);
    ASSERT_NE(zip, nullptr);
    std::vector<char> block(16384);
    std::vector<uint32_t> pieces;
    uint32_t r;
    while ((r = ExtractItem(zip, 0, block.data(), uint32_t(block.size()), ZIP_MEMORY)) == ZR_MORE)
        pieces.push_back(GetReaderLastCount());
    EXPECT_EQ(r, ZR_OK);
    // Every piece but the last fills the block: 2 * 16384 + 7232 = 40000. A caller can thus use a
    // block much smaller than the item.
    EXPECT_EQ(pieces, (std::vector<uint32_t>{16384, 16384, 7232}));
    CloseArchive(zip);
}

TEST(ZipReader, ReadsArchivesOfOtherZippersFromEverySource)
{
    ASSERT_TRUE(HavePython()) << "python3 is missing (scripts/install-deps installs it)";
    TempDir dir;
    // Stored, deflated, streamed (data descriptors) and with a stub in front.
    const char* program = R"(import sys, zipfile, io
d = sys.argv[1]
data = bytes((i * 7) % 251 for i in range(70000))
with zipfile.ZipFile(d + '/plain.zip', 'w') as z:
    z.writestr('stored.bin', data, zipfile.ZIP_STORED)
    z.writestr('deflated.bin', data, zipfile.ZIP_DEFLATED)
class Pipe(io.RawIOBase):
    def __init__(self): self.b = bytearray()
    def writable(self): return True
    def write(self, x): self.b += x; return len(x)
    def seekable(self): return False
p = Pipe()
with zipfile.ZipFile(p, 'w', zipfile.ZIP_DEFLATED) as z:
    with z.open('streamed.bin', 'w') as f:
        f.write(data)
open(d + '/streamed.zip', 'wb').write(bytes(p.b))
open(d + '/stub.zip', 'wb').write(b'MZ' + b'\0' * 998 + open(d + '/plain.zip', 'rb').read())
open(d + '/data.bin', 'wb').write(data)
)";
    std::string out;
    ASSERT_EQ(RunPython(dir.File("make.py"), program, "'" + dir.Path() + "'", out), 0) << out;
    std::string data;
    ASSERT_TRUE(ReadWholeFile(dir.File("data.bin"), data));

    for (const char* name : {"plain.zip", "streamed.zip", "stub.zip"}) {
        SCOPED_TRACE(name);
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(dir.File(name), bytes));
        HZIP zip = OpenArchive(bytes.data(), uint32_t(bytes.size()), ZIP_MEMORY);
        ASSERT_NE(zip, nullptr);
        ArchiveItemInfo info;
        ASSERT_EQ(GetArchiveItem(zip, -1, &info), ZR_OK);
        // Every item in the three archives holds the same data, so one comparison serves for all
        // of them.
        for (int i = 0; i < info.index; ++i)
            EXPECT_EQ(ExtractToMemory(zip, i), data) << i;
        CloseArchive(zip);
    }
    // From a descriptor that stands at the archive's start inside a larger file.
    int fd = open(dir.File("stub.zip").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // Offset 1000 is just past the stub, where plain.zip begins. The archive has to be read from
    // the descriptor's position and not from the start of the file.
    ASSERT_EQ(lseek(fd, 1000, SEEK_SET), 1000);
    HZIP zip = OpenArchive(reinterpret_cast<void*>(intptr_t(fd)), 0, ZIP_HANDLE);
    // The caller's descriptor is closed before anything is extracted, so the open archive must not
    // depend on it.
    close(fd);
    ASSERT_NE(zip, nullptr);
    EXPECT_EQ(ExtractToMemory(zip, 1), data);
    CloseArchive(zip);
}

TEST(ZipReader, DamagedArchivesAndItemsAreRefused)
{
    TempDir dir;
    SWrittenArchive archive(dir);
    std::string good;
    ASSERT_TRUE(ReadWholeFile(archive.path, good));

    // Only an end record: the record at offset 0 does not count.
    std::string endOnly("PK\x05\x06", 4);
    endOnly.append(18, '\0');
    EXPECT_EQ(OpenArchive(endOnly.data(), uint32_t(endOnly.size()), ZIP_MEMORY), nullptr);
    EXPECT_EQ(GetReaderLastResult(), kZipNoEndRecord);
    EXPECT_EQ(OpenArchive("PK", 2, ZIP_MEMORY), nullptr);
    EXPECT_EQ(OpenArchive(dir.File("missing.zip").c_str(), 0, ZIP_FILENAME), nullptr);
    EXPECT_EQ(GetReaderLastResult(), ZR_NOFILE);
    // A central directory offset that points past the file.
    std::string farOff = good;
    // The end record closes with a 4-byte directory offset and a 2-byte comment length. With no
    // comment, the third byte from the end is the highest byte of the offset, and 0x7f there puts
    // the directory more than two billion bytes into the file.
    farOff[farOff.size() - 3] = '\x7f';
    EXPECT_EQ(OpenArchive(farOff.data(), uint32_t(farOff.size()), ZIP_MEMORY), nullptr);
    EXPECT_EQ(GetReaderLastResult(), kZipBadArchive);

    // A flipped data byte fails the CRC-32 and the old target stays.
    std::string flipped = good;
    // Item 0 starts at the beginning of the file: 30 bytes of header, 9 of name ("sub/a.txt") and
    // 17 of extra field. The changed byte is number 100 of its compressed data, so the headers
    // remain intact and the archive still opens.
    flipped[30 + 9 + 17 + 100] ^= 0x20;
    HZIP zip = OpenArchive(flipped.data(), uint32_t(flipped.size()), ZIP_MEMORY);
    ASSERT_NE(zip, nullptr);
    const std::string target = dir.File("kept.txt");
    WriteFileAtomically(target, "old contents");
    EXPECT_EQ(ExtractItem(zip, 0, const_cast<char*>(target.c_str()), 0, ZIP_FILENAME), ZR_FLATE);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(target, bytes));
    EXPECT_EQ(bytes, "old contents");
    // The listing also shows that the failed extraction left no temporary file beside the target.
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a.txt", "empty", "kept.txt", "out.zip", "pack.ZIP"}));
    char block[100000];
    uint32_t r;
    // The pieces are dropped, since only the final code counts. A caller extracting to memory may
    // already hold data when the failure is reported, and must check the last result before using
    // it.
    while ((r = ExtractItem(zip, 0, block, sizeof block, ZIP_MEMORY)) == ZR_MORE) {
    }
    EXPECT_EQ(r, ZR_FLATE);
    CloseArchive(zip);

    // A local header whose method disagrees with the central one.
    std::string method = good;
    // Byte 8 of a local header is the low byte of the method, after a signature of 4, a version of
    // 2 and flags of 2 bytes. OpenArchive still succeeds, because the disagreement is found only
    // when the item is asked for.
    method[8] = 9;
    zip = OpenArchive(method.data(), uint32_t(method.size()), ZIP_MEMORY);
    ASSERT_NE(zip, nullptr);
    ArchiveItemInfo info;
    EXPECT_EQ(GetArchiveItem(zip, 0, &info), ZR_CORRUPT);
    CloseArchive(zip);
}

TEST(ZipReader, AUnixTimeBlockWithOnlyTheModificationTimeLeavesTheOthersAtTheDosTime)
{
    ASSERT_TRUE(HavePython()) << "python3 is missing (scripts/install-deps installs it)";
    TempDir dir;
    // The block has a size of 5: one flag byte, whose value 1 marks the modification time as the
    // only one present, and the 4 bytes of that time. It is 10:53:20 in China time against
    // 10:30:00 in the DOS field, so the two sources can be told apart.
    const char* program = R"(import sys, zipfile, struct
z = zipfile.ZipFile(sys.argv[1], 'w')
i = zipfile.ZipInfo('t.txt', (2012, 5, 4, 10, 30, 0))
i.extra = b'UT' + struct.pack('<HBI', 5, 1, 1336100000)
z.writestr(i, b'x')
z.close()
)";
    std::string out;
    ASSERT_EQ(RunPython(dir.File("make.py"), program, "'" + dir.File("t.zip") + "'", out), 0) << out;
    HZIP zip = OpenArchive(dir.File("t.zip").c_str(), 0, ZIP_FILENAME);
    ASSERT_NE(zip, nullptr);
    ArchiveItemInfo info;
    ASSERT_EQ(GetArchiveItem(zip, 0, &info), ZR_OK);
    EXPECT_EQ(info.modificationTime, 1336100000);
    // The DOS field has no time zone and is read as China time.
    EXPECT_EQ(info.accessTime, FromChinaTime(2012, 5, 4, 10, 30, 0));
    EXPECT_EQ(info.creationTime, info.accessTime);
    CloseArchive(zip);
}

TEST(ZipEntryName, EscapingAndAbsoluteNamesAreRefused)
{
    // One stored name with its general flags, and the outcome expected. Flag 0x800 marks a name as
    // UTF-8; without it the bytes are taken as GBK and converted. A separator at the end marks a
    // folder and is dropped from the relative name, as in "dir\sub\", which becomes "dir/sub".
    struct Case {
        const char* stored;
        uint16_t flags;
        bool accepted;
        const char* relative;
        bool folder;
    };
    const Case cases[] = {
        {"a.txt", 0, true, "a.txt", false},
        {"layout/x/y.lyt", 0, true, "layout/x/y.lyt", false},
        {"dir\\sub\\", 0, true, "dir/sub", true},
        {"\xd6\xd0\\\xce\xc4.txt", 0, true, "中/文.txt", false}, // GBK
        {"\xb1\\.txt", 0, true, "盶.txt", false}, // a GBK trail byte '\' is no separator
        {"中/文.txt", 0x800, true, "中/文.txt", false},
        {"../x", 0, false, "", false},
        {"/a", 0, false, "", false},
        {"\\a", 0, false, "", false},
        {"C:x", 0, false, "", false},
        {"a\\..\\b", 0, false, "", false},
        {"a/./b", 0, false, "", false},
        {"a//b", 0, false, "", false},
        {"", 0, false, "", false},
        {"..", 0, false, "", false},
        {"bad\xff\xfe", 0x800, false, "", false},
    };
    for (const Case& c : cases) {
        std::string relative;
        bool folder = false;
        EXPECT_EQ(CanonicalZipEntryName(c.stored, c.flags, relative, folder), c.accepted) << c.stored;
        EXPECT_EQ(relative, c.relative) << c.stored;
        EXPECT_EQ(folder, c.folder) << c.stored;
    }
    std::string relative;
    bool folder;
    // The explicit length keeps the zero byte in the name. A plain literal would end at that byte
    // and test the name "a" instead.
    EXPECT_FALSE(CanonicalZipEntryName(std::string("a\0b", 3), 0, relative, folder));
}

TEST(ZipReader, InputsThatOnceBrokeTheReaderAreListedSafely)
{
    // Kept from fuzzing: an extra field whose last block claims more than is there.
    const std::string folder = std::string(MORAINE_SOURCE_DIR) + "/fuzz/regressions/zip/";
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(folder + "extra-field-past-its-end.zip", bytes));
    HZIP zip = OpenArchive(bytes.data(), uint32_t(bytes.size()), ZIP_MEMORY);
    ASSERT_NE(zip, nullptr);
    ArchiveItemInfo all;
    ASSERT_EQ(GetArchiveItem(zip, -1, &all), ZR_OK);
    // Opening and counting must succeed, but the result for each item is left unchecked: an item
    // may be refused, as long as the call returns.
    for (int i = 0; i < all.index; ++i) {
        ArchiveItemInfo info;
        GetArchiveItem(zip, i, &info);
    }
    CloseArchive(zip);
}
