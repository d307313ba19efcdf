#include "foundation/objmodel/QVObject.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/NoAccessOverride.h"
#include "tests/support/TempDir.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A child that keeps the versioned flag: its record starts with the two version words.
class TestItem : public CQVArchiveObj {
public:
    explicit TestItem(int32_t v = 0) : value(v) {}
    void Serialize(CArchive& ar) override
    {
        CQVArchiveObj::Serialize(ar);
        if (ar.IsStoring())
            ar << value << name;
        else
            ar >> value >> name;
    }
    int32_t value;
    std::string name = "项目";
};

// A top-level group file, as the program's stores write them.
class TestGroup : public CQVObjGroup {
public:
    TestGroup() { m_wKindId = 530; }
    ~TestGroup() override { DeleteAll(); }
    void Serialize(CArchive& ar) override
    {
        CQVObjGroup::Serialize(ar);
        if (!SerializeFileHeader(ar, true))
            return;
        SerializeChildren(ar, [] { return new TestItem; });
        if (ar.IsStoring())
            ar << trailer;
        else
            ar >> trailer;
    }
    int32_t trailer = 77;
};

std::string fileBytes(const std::string& path)
{
    std::string b;
    ReadWholeFile(path, b);
    return b;
}

} // namespace

TEST(ObjModel, GroupOfThreeRoundTrips)
{
    TempDir dir;
    std::string path = dir.File("g.dat");
    TestGroup g;
    for (int i = 1; i <= 3; ++i)
        g.Add(new TestItem(i * 10));
    ASSERT_TRUE(g.IsModified());
    ASSERT_EQ(g.SaveFile(path), 1);
    EXPECT_FALSE(g.IsModified());
    EXPECT_NE(g.m_dwSaveTime, 0u);

    std::string bytes = fileBytes(path);
    // Header: subversion 1, version 1, kind 530, state 1, save time, count 3.
    ASSERT_GE(bytes.size(), 16u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x01\x00\x01\x00\x12\x02\x01\x00", 8));
    EXPECT_EQ(bytes.substr(12, 4), std::string("\x03\x00\x00\x00", 4));
    // First child: version words, then its value and GBK name.
    EXPECT_EQ(bytes.substr(16, 9), std::string("\x01\x00\x01\x00\x0A\x00\x00\x00\x04", 9));

    TestGroup back;
    ScriptedMessageBoxes boxes;
    ASSERT_EQ(back.LoadFile(path), 1);
    EXPECT_TRUE(boxes.Shown().empty());
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.m_dwCount, 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back.GetAtAs<TestItem>(i)->value, (i + 1) * 10);
        EXPECT_EQ(back.GetAtAs<TestItem>(i)->name, "项目");
    }
    EXPECT_EQ(back.trailer, 77);
    EXPECT_FALSE(back.IsModified()); // reading is not an edit
    // Written again, the file is the same byte for byte (the save time aside).
    back.SetModified(false);
    back.m_dwSaveTime = g.m_dwSaveTime;
    ASSERT_EQ(back.SaveFile(path), 1);
    EXPECT_EQ(fileBytes(path), bytes);
}

// Every kind of damage meets the one rule: told once, put aside at once, and
// the defaults written in its place read back. A file of another kind is
// damage too: it holds nothing the object can take.
TEST(ObjModel, EveryKindOfDamageIsToldOnceAndPutAsideAtOnce)
{
    TestGroup good;
    good.Add(new TestItem(1));
    good.Add(new TestItem(2));
    std::string whole;
    {
        TempDir dir;
        ASSERT_EQ(good.SaveFile(dir.File("g.dat")), 1);
        whole = fileBytes(dir.File("g.dat"));
    }
    std::string foreign = whole;
    foreign.replace(4, 2, "\x01\x02", 2); // kind 513
    std::vector<SDamageCase> cases = DamageCasesOf(whole);
    cases.push_back({"a file of another kind (its count never read)", EDamage::hugeCount, foreign});
    // Another kind cut inside the header: what was read of it must not stay,
    // or the defaults are written under that kind and refused at the next load.
    std::string otherKind = whole;
    otherKind.replace(4, 2, "\xFF\xFF", 2);
    for (size_t cutAt : {6, 8, 10, 14}) {
        cases.push_back(CutAt(otherKind, cutAt));
        cases.back().what = "another kind, " + cases.back().what;
    }
    for (const SDamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.File("store.dat");
        const size_t countOffset = 12;
        ASSERT_TRUE(MakeDamage(path, c.kind, c.good, countOffset));
        ScriptedMessageBoxes boxes;
        TestGroup group;
        EXPECT_EQ(group.LoadFile(path), 0);
        ASSERT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(boxes.Texts()[0].rfind("store.dat 文件操作错误:", 0), 0u) << boxes.Texts()[0];
        EXPECT_FALSE(PathEntryExists(path)) << "put aside at once";
        EXPECT_TRUE(IsSetAside(path, c.kind, c.good, countOffset));

        // The defaults the owner makes are written in its place and read back.
        group.DeleteAll();
        group.Add(new TestItem(5));
        ASSERT_EQ(group.SaveFile(path), 1);
        EXPECT_EQ(fileBytes(path).substr(0, 8), std::string("\x01\x00\x01\x00\x12\x02\x01\x00", 8))
            << "the group's own versions, kind and state";
        TestGroup back;
        EXPECT_EQ(back.LoadFile(path), 1);
        EXPECT_EQ(back.GetCount(), 1);
        EXPECT_EQ(boxes.Texts().size(), 1u);
        EXPECT_EQ(dir.List(), (std::vector<std::string>{"store.dat", "store.dat.bad"}));
    }
}

TEST(ObjModel, VersionZeroAsksAndKeepsTheFileOnNo)
{
    TempDir dir;
    const std::string path = dir.File("v0.dat");
    const std::string bytes("\x00\x00\x01\x00", 4); // a versioned object whose stored version word is 0
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
    ScriptedMessageBoxes boxes({IDOK, IDNO});
    TestItem item;
    EXPECT_EQ(item.LoadFile(path), 0);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "v0.dat[软件无法读取高版本文件,请升级软件！]");
    EXPECT_EQ(boxes.Shown()[1].text, "系统将要删除低版本文件" + path + ", 是否继续");
    EXPECT_EQ(boxes.Shown()[1].type & MB_TYPEMASK, unsigned(MB_YESNO));
    EXPECT_EQ(fileBytes(path), bytes) << "No keeps the file";

    // The next save keeps it aside before writing.
    ASSERT_EQ(item.SaveFile(path), 1);
    EXPECT_EQ(fileBytes(path + ".bad"), bytes);
}

TEST(ObjModel, VersionZeroAnsweredYesIsMovedAside)
{
    TempDir dir;
    std::string path = dir.File("v0.dat");
    ASSERT_TRUE(WriteFileAtomically(path, std::string("\x00\x00\x01\x00", 4)));
    TestItem item;
    ScriptedMessageBoxes boxes({IDOK, IDYES});
    EXPECT_EQ(item.LoadFile(path), 0);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"v0.dat.bad"});
}

TEST(ObjModel, DamagedFileIsReportedOnceAndPutAsideBesideEarlierCopies)
{
    const std::string header("\x01\x00\x01\x00\x12\x02\x01\x00\x00\x00\x00\x00", 12);
    const std::string child("\x01\x00\x01\x00\x05\x00\x00\x00\x00", 9);
    struct Case {
        const char* name;
        std::string bytes;
        int childrenRead;
    } cases[] = {
        // Cut in the middle of its second child.
        {"cut.dat", header + std::string("\x02\x00\x00\x00", 4) + child + std::string("\x01\x00\x01", 3), 1},
        // A count no file of this length can hold.
        {"count.dat", header + std::string("\xFF\xFF\xFF\xFF", 4) + child, 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File(c.name);
        ASSERT_TRUE(WriteFileAtomically(path + ".bad", "an earlier copy"));
        ASSERT_TRUE(WriteFileAtomically(path, c.bytes));
        ScriptedMessageBoxes boxes;
        TestGroup group;
        EXPECT_EQ(group.LoadFile(path), 0);
        EXPECT_EQ(group.GetCount(), c.childrenRead) << "children read before the failure stay";
        ASSERT_EQ(boxes.Texts().size(), 1u) << c.name;
        EXPECT_EQ(boxes.Texts()[0].rfind(std::string(c.name) + " 文件操作错误:", 0), 0u) << boxes.Texts()[0];
        EXPECT_EQ(boxes.Texts()[0].find("高版本"), std::string::npos) << "a damaged file is no newer version";
        EXPECT_EQ(fileBytes(path + ".bad"), "an earlier copy");
        EXPECT_EQ(fileBytes(path + ".1.bad"), c.bytes);
        EXPECT_EQ(dir.List(), (std::vector<std::string>{std::string(c.name) + ".1.bad", std::string(c.name) + ".bad"}));
    }
}

TEST(ObjModel, FileThatCannotBeReadIsNeverTakenAsMissing)
{
    // A file of mode 000 (a folder in its place is damage, put aside at once).
    struct Case {
        const char* name;
        const char* inside;
    } cases[] = {{"locked.dat", ""}};
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.File(c.name);
        const std::string kept = "what the user had";
        std::filesystem::create_directories(std::filesystem::path(path + c.inside).parent_path());
        ASSERT_TRUE(WriteFileAtomically(path + c.inside, kept));
        ASSERT_EQ(::chmod((path + c.inside).c_str(), 0), 0);
        NoAccessOverride asUser;
        ScriptedMessageBoxes boxes;
        TestGroup group;
        EXPECT_EQ(group.LoadFile(path), 0) << c.name;
        ASSERT_EQ(boxes.Texts().size(), 1u) << c.name;
        EXPECT_EQ(boxes.Texts()[0].rfind(std::string(c.name) + " 文件操作错误:", 0), 0u) << boxes.Texts()[0];
        EXPECT_NE(boxes.Texts()[0].find("拒绝访问"), std::string::npos) << boxes.Texts()[0];

        // The defaults saved at exit do not replace it: it is kept aside.
        group.Add(new TestItem(5));
        ASSERT_EQ(group.SaveFile(path), 1) << c.name;
        EXPECT_EQ(dir.List(), (std::vector<std::string>{std::string(c.name), std::string(c.name) + ".bad"}));
        ASSERT_EQ(::chmod((path + ".bad" + c.inside).c_str(), 0600), 0);
        EXPECT_EQ(fileBytes(path + ".bad" + c.inside), kept) << c.name;
        TestGroup back;
        ASSERT_EQ(back.LoadFile(path), 1) << c.name;
        EXPECT_EQ(back.GetCount(), 1);
    }
}

TEST(ObjModel, MissingFileAndUnwritableFolderFailSilently)
{
    TempDir dir;
    ScriptedMessageBoxes boxes;
    TestGroup g;
    EXPECT_EQ(g.LoadFile(dir.File("none.dat")), 0);
    g.Add(new TestItem(1));
    EXPECT_EQ(g.SaveFile(dir.File("no/such/folder/x.dat")), 0);
    EXPECT_EQ(g.m_wState, 1);
    EXPECT_TRUE(g.IsModified());
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(ObjModel, MinimumVersionAndSaveTime)
{
    TempDir dir;
    TestItem item;
    item.m_wMinVersion = 3;
    ASSERT_EQ(item.SaveFile(dir.File("i.dat")), 1);
    EXPECT_EQ(fileBytes(dir.File("i.dat")).substr(0, 2), std::string("\x03\x00", 2));

    TestGroup g; // not modified: the save time stays
    ASSERT_EQ(g.SaveFile(dir.File("g.dat")), 1);
    EXPECT_EQ(g.m_dwSaveTime, 0u);
}

TEST(ObjModel, GroupOperations)
{
    CQVObjGroup g;
    CQVObject* a = new CQVObject;
    CQVObject* b = new CQVObject;
    CQVObject* c = new CQVObject;
    EXPECT_EQ(g.Add(a), 0);
    EXPECT_EQ(g.InsertAt(-5, b), 0);
    EXPECT_EQ(g.InsertAt(99, c), 2);
    EXPECT_EQ(g.IndexOf(b), 0);
    EXPECT_EQ(g.GetAt(3), nullptr);
    EXPECT_EQ(g.GetAt(-1), nullptr);

    g.SetModified(false);
    CQVObject stranger;
    EXPECT_EQ(g.Remove(&stranger), 0);
    EXPECT_EQ(g.Remove(nullptr), 0);
    EXPECT_FALSE(g.IsModified());
    EXPECT_EQ(g.RemoveAt(7), 0);
    EXPECT_EQ(g.RemoveAndDelete(b), 1);
    EXPECT_TRUE(g.IsModified());
    EXPECT_EQ(g.DeleteAt(0), 1);
    g.SetModified(false);
    EXPECT_EQ(g.DeleteAll(), 1);
    EXPECT_EQ(g.GetCount(), 0);
    EXPECT_FALSE(g.IsModified());

    std::vector<CQVObject*> v{new CQVObject};
    CQVObject* keep = v[0];
    EXPECT_EQ(DeleteFromObjectVector(&v, &stranger), 0);
    EXPECT_EQ(DeleteFromObjectVector(nullptr, keep), 0);
    EXPECT_EQ(DeleteFromObjectVector(&v, keep), 1);
    EXPECT_TRUE(v.empty());
}

TEST(ObjModel, GroupsAreCreatableByClassName)
{
    CObject* o = CRuntimeClass::CreateObject("CQVObjGroup");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->IsKindOf(RUNTIME_CLASS(CQVArchiveObj)));
    EXPECT_EQ(static_cast<CQVObjGroup*>(o)->m_bVersioned, 0u);
    delete o;
}
