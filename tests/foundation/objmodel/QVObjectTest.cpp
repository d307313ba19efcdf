#include "foundation/objmodel/QVObject.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "tests/support/TempDir.h"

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

TEST(ObjModel, ForeignKindLoadsEmptyWithoutMessageAndIsNotOverwrittenBlindly)
{
    TempDir dir;
    std::string path = dir.File("other.dat");
    TestGroup g;
    g.m_wKindId = 513;
    g.Add(new TestItem(1));
    ASSERT_EQ(g.SaveFile(path), 1);
    std::string foreign = fileBytes(path);

    TestGroup reader;
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(reader.LoadFile(path), 1);
    EXPECT_EQ(reader.GetCount(), 0);
    EXPECT_EQ(reader.m_wKindId, 530);
    EXPECT_TRUE(reader.IsForeignFile());
    EXPECT_TRUE(boxes.Shown().empty());

    // Saving over it keeps the foreign content aside.
    ASSERT_EQ(reader.SaveFile(path), 1);
    EXPECT_EQ(fileBytes(path + ".bad"), foreign);
}

TEST(ObjModel, VersionZeroAndTruncatedFilesAskAndKeepOnNo)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        // A versioned object whose stored version word is 0.
        {"v0.dat", std::string("\x00\x00\x01\x00", 4)},
        // A group file cut in the middle of its second child.
        {"cut.dat", std::string("\x01\x00\x01\x00\x12\x02\x01\x00\x00\x00\x00\x00\x02\x00\x00\x00"
                                "\x01\x00\x01\x00\x05\x00\x00\x00\x00"
                                "\x01\x00\x01",
                                28)},
    };
    for (const auto& c : cases) {
        std::string path = dir.File(c.name);
        ASSERT_TRUE(WriteFileAtomically(path, c.bytes));
        ScriptedMessageBoxes boxes({IDOK, IDNO});
        int result;
        if (std::string(c.name) == "v0.dat") {
            TestItem item;
            result = item.LoadFile(path);
        } else {
            TestGroup group;
            result = group.LoadFile(path);
            EXPECT_EQ(group.GetCount(), 1) << "children read before the failure stay";
        }
        EXPECT_EQ(result, 0);
        ASSERT_EQ(boxes.Shown().size(), 2u) << c.name;
        EXPECT_EQ(boxes.Shown()[0].text, std::string(c.name) + "[软件无法读取高版本文件,请升级软件！]");
        EXPECT_EQ(boxes.Shown()[1].text, "系统将要删除低版本文件" + path + ", 是否继续");
        EXPECT_EQ(boxes.Shown()[1].type & MB_TYPEMASK, unsigned(MB_YESNO));
        EXPECT_EQ(fileBytes(path), c.bytes) << "No keeps the file";
    }
}

TEST(ObjModel, UnreadableFileAnsweredYesIsMovedAside)
{
    TempDir dir;
    std::string path = dir.File("bad.dat");
    ASSERT_TRUE(WriteFileAtomically(path, std::string("\x01\x00", 2)));
    TestGroup group;
    ScriptedMessageBoxes boxes({IDOK, IDYES});
    EXPECT_EQ(group.LoadFile(path), 0);
    EXPECT_EQ(dir.List(), std::vector<std::string>{"bad.dat.bad"});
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
