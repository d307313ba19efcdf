// Keyboard shortcuts and quick tools: the defaults, the three tables, the
// conflict test, hot keys, and accel.dat read and written byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "shell/accel/AccelGroup.h"
#include "shell/accel/AccelToolGroup.h"
#include "shell/accel/HotKeyService.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TempDir.h"

namespace {

// Reads through stream buffer iterators, which skip no white space, so binary data arrives
// unchanged. A file that cannot be opened gives an empty vector.
std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the folders first, because a test may write accel.dat before any Save has had a reason to
// create User. An existing file is replaced.
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Little-endian builder for hand-made files.
struct Bytes {
    std::vector<unsigned char> b;
    Bytes& u16(uint16_t v) { b.push_back(v & 0xFF); b.push_back(v >> 8); return *this; }
    // Low half first, each half low byte first, which makes the whole number little-endian.
    Bytes& u32(uint32_t v) { u16(v & 0xFFFF); return u16(v >> 16); }
    Bytes& str(const std::string& ascii) { b.push_back(static_cast<unsigned char>(ascii.size())); b.insert(b.end(), ascii.begin(), ascii.end()); return *this; }
    // 16 bytes: four 16-bit numbers with the version second and the kind third, then the save
    // time, here 0, and the number of items.
    Bytes& header(uint16_t version, uint16_t kind, uint32_t count) { return u16(1).u16(version).u16(kind).u16(1).u32(0).u32(count); }
    // The fields no caller picks get the different fillers 7 to 11, so fields swapped in reading
    // would show. The pending key reads back as 7, the second key as 9 and the last spare number
    // as 11.
    Bytes& item(const std::string& caption, uint16_t ctx, uint16_t mods, uint16_t key, uint16_t id, uint32_t cmd)
    {
        str(caption).u16(7).u16(8).u16(ctx).u16(mods).u16(key).u16(9).u16(10).u16(id).u32(cmd).u32(11);
        return *this;
    }
};

// Joins a shortcut group and a quick tool group over a fresh folder, with message boxes caught.
// The group is given a pointer to tools, so tools is declared first and destroyed after it.
class AccelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        group.SetRootFolder(dir.Path());
        group.SetToolGroup(&tools);
    }
    std::string Path() const { return dir.Path() + "/User/accel.dat"; }
    TempDir dir;
    ScriptedMessageBoxes boxes;
    CAccelToolGroup tools;
    CAccelGroup group;
};

TEST_F(AccelTest, FreshInstallationGetsTheDefaultsAndTheirTables)
{
    EXPECT_TRUE(group.Load());
    ASSERT_EQ(group.GetCount(), 66);
    EXPECT_EQ(group.GetItem(0)->m_strCaption, "老板键");
    EXPECT_EQ(group.GetItem(65)->m_strCaption, "新添备忘录");
    // The defaults exist only in memory so far; the flag is what makes them get written.
    EXPECT_TRUE(group.IsModified());
    EXPECT_EQ(group.m_wVersion, 3);
    // 27 + 6 + 32 = 65, one less than the 66 items, so not every item has a table entry. Tables
    // exist for contexts 0 to 2 only, and asking for another gives null.
    EXPECT_EQ(group.TableCount(0), 27);
    EXPECT_EQ(group.TableCount(1), 6);
    EXPECT_EQ(group.TableCount(2), 32);
    EXPECT_EQ(group.Table(3), nullptr);
    // F5 is in both the list table and the chart table, each with its own command.
    auto find = [&](int ctx, uint16_t key) {
        // A key that is not in the table gives an all-zero ACCEL, so the checks below fail with a
        // plain mismatch.
        for (int i = 0; i < group.TableCount(ctx); ++i)
            if (group.Table(ctx)[i].key == key)
                return group.Table(ctx)[i];
        return ACCEL{};
    };
    EXPECT_EQ(find(1, 116).cmd, 23252);
    EXPECT_EQ(find(2, 116).cmd, 32874);
    EXPECT_EQ(find(0, 81).fVirt, FVIRTKEY | FALT); // Alt+Q
    EXPECT_EQ(find(0, 81).cmd, 57665);
    ASSERT_EQ(tools.GetCount(), 6);
    std::string shortNames;
    // Joining the short names checks all six tools and their order in one comparison.
    for (int i = 0; i < tools.GetCount(); ++i)
        shortNames += tools.GetItem(i)->m_strShortName;
    EXPECT_EQ(shortNames, "移测权叠全排");
}

// Changes one shortcut and one tool in nearly every field, saves, loads into a second pair of
// groups and saves again. Equal bytes at the end show that nothing stored is lost or altered on
// the way.
TEST_F(AccelTest, SavedListLoadsBackWithEveryFieldAndSameBytes)
{
    ASSERT_TRUE(group.Load());
    CAcceleratorItem* edited = group.GetItem(5);
    edited->m_wPendingKey = 0x41;
    edited->m_wPendingModifiers = 9;
    edited->m_wSecondKey = 0x42;
    edited->m_wSpare = 0x1234;
    edited->m_dwSpare = 0xDEADBEEF;
    edited->m_strCaption = "自选股(改)";
    tools.GetItem(2)->m_bUseIcon = 1;
    tools.GetItem(2)->m_bCustomIcon = 1;
    tools.GetItem(2)->m_strIconFile = "/图标/权.ico";
    tools.GetItem(2)->m_strDescription = "复权";
    tools.GetItem(2)->m_nImageIndex = 4;
    // Set only to show that it is not stored: the loaded tool has an empty rectangle again.
    tools.GetItem(2)->m_rect = CRect(1, 2, 3, 4);
    ASSERT_TRUE(group.Save());
    EXPECT_FALSE(group.IsModified());
    const auto first = ReadBytes(Path());

    // A second tool group, so that the owner check below can tell a pointer set while loading from
    // one that refers to the first group.
    CAccelToolGroup tools2;
    CAccelGroup again;
    again.SetRootFolder(dir.Path());
    again.SetToolGroup(&tools2);
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.GetCount(), 66);
    const CAcceleratorItem* back = again.GetItem(5);
    EXPECT_EQ(back->m_wPendingKey, 0x41);
    EXPECT_EQ(back->m_wPendingModifiers, 9);
    EXPECT_EQ(back->m_wSecondKey, 0x42);
    EXPECT_EQ(back->m_wSpare, 0x1234);
    EXPECT_EQ(back->m_dwSpare, 0xDEADBEEFu);
    EXPECT_EQ(back->m_strCaption, "自选股(改)");
    // Editing the pending key left the item's real key alone, and the two are stored separately.
    EXPECT_EQ(back->m_wKey, 117);
    ASSERT_EQ(tools2.GetCount(), 6);
    const CAccelToolItem* tool = tools2.GetItem(2);
    EXPECT_EQ(tool->m_strIconFile, "/图标/权.ico");
    EXPECT_EQ(tool->m_strDescription, "复权");
    EXPECT_EQ(tool->m_nImageIndex, 4);
    EXPECT_EQ(tool->m_bUseIcon, 1u);
    EXPECT_EQ(tool->m_bCustomIcon, 1u);
    EXPECT_EQ(tool->m_rect, CRect());
    EXPECT_EQ(tool->m_pOwner, &tools2);
    // The save time is part of the header, so both groups need the same one before their bytes can
    // be equal.
    again.m_dwSaveTime = group.m_dwSaveTime;
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(ReadBytes(Path()), first);
}

TEST_F(AccelTest, FileLayoutIsTheDocumentedOne)
{
    // Different small numbers keep the fields apart. The file does not follow the order of these
    // arguments: id 3 comes second here but is written after the key and the two fields behind it.
    group.Add(new CAcceleratorItem("ab", 3, 0, 0x00012345, 9, 51, 0));
    tools.CreateDefaults();
    // One quick tool is enough to show the layout and keeps the expected bytes short.
    while (tools.GetCount() > 1)
        tools.DeleteAt(1);
    ASSERT_TRUE(group.Save());
    const auto bytes = ReadBytes(Path());
    Bytes want;
    // The save time is taken from the group after Save, since the test cannot know it beforehand.
    want.u16(1).u16(3).u16(514).u16(1).u32(group.m_dwSaveTime).u32(1);
    want.str("ab").u16(0).u16(0).u16(0).u16(9).u16(51).u16(0).u16(0).u16(3).u32(0x12345).u32(0);
    // The quick tools follow the shortcuts: their count, then for this one tool six numbers, the
    // first its command 32851, and after them four texts.
    want.u32(1).u32(32851).u32(0xFFFFFFFF).u32(1).u32(0).u32(0).u32(0);
    want.b.push_back(0);                                     // icon file
    want.b.push_back(8);                                     // caption "平移画面" in GBK
    for (unsigned char c : {0xC6, 0xBD, 0xD2, 0xC6, 0xBB, 0xAD, 0xC3, 0xE6})
        want.b.push_back(c);
    want.b.push_back(0);                                     // description
    want.b.push_back(2);                                     // short name "移"
    want.b.push_back(0xD2);
    want.b.push_back(0xC6);
    EXPECT_EQ(bytes, want.b);
}

// Loads hand-made files of each version and kind and checks what becomes of them. Only a current
// file is taken as stored; the others end up marked as modified, so the next save brings them to
// version 3.
TEST_F(AccelTest, OlderFilesLoadAsTheRulesSayAndForeignOnesAreDamage)
{
    struct Case {
        const char* what;
        Bytes file;
        int items;        // after Load
        int tools;        // quick tools after Load
        bool modified;
        bool damaged = false; // told once and kept aside
    };
    Bytes v2, v1, foreign2, foreign1, v3;
    // Ends after its items, since version 2 has no quick tool section; that is why it loads with 0
    // tools and not with the 6 defaults.
    v2.header(2, 514, 1).item("k", 0, 9, 65, 1, 100);
    // Carries the same item as v2, yet the item is given up for the 66 defaults: the version
    // number alone decides.
    v1.header(1, 514, 1).item("k", 0, 9, 65, 1, 100);
    foreign2.header(2, 513, 0);
    foreign1.header(1, 513, 0);
    // Version 3 needs the closing count of quick tools, even when it is 0.
    v3.header(3, 514, 1).item("k", 2, 9, 65, 1, 100).u32(0);
    Case cases[] = {
        {"version 2 keeps its keys, no quick tools, written again", v2, 1, 0, true},
        {"version 1 gets the defaults", v1, 66, 6, true},
        // Another kind is damage whatever its version: never a list without shortcuts.
        {"another kind of version 2 or more: the defaults", foreign2, 66, 6, true, true},
        {"another kind below version 2: the defaults", foreign1, 66, 6, true, true},
        {"version 3 as stored", v3, 1, 0, false},
    };
    for (Case& c : cases) {
        // Removes the copy set aside in an earlier round, which would otherwise answer the
        // existence check for this one.
        std::filesystem::remove(Path() + ".bad");
        WriteBytes(Path(), c.file.b);
        // The message boxes are shared by all rounds, so only the difference counts.
        const size_t told = boxes.Texts().size();
        CAccelToolGroup t;
        CAccelGroup g;
        g.SetRootFolder(dir.Path());
        g.SetToolGroup(&t);
        g.Load();
        EXPECT_EQ(g.GetCount(), c.items) << c.what;
        EXPECT_EQ(t.GetCount(), c.tools) << c.what;
        EXPECT_EQ(g.IsModified(), c.modified) << c.what;
        // The group in memory is at version 3 whatever the file said, because that is what the
        // next save writes.
        EXPECT_EQ(g.m_wVersion, 3) << c.what;
        EXPECT_EQ(boxes.Texts().size() - told, c.damaged ? 1u : 0u) << c.what;
        EXPECT_EQ(std::filesystem::exists(Path() + ".bad"), c.damaged) << c.what;
    }
    // What was read keeps every field.
    WriteBytes(Path(), v2.b);
    CAccelToolGroup t;
    CAccelGroup g;
    g.SetRootFolder(dir.Path());
    g.SetToolGroup(&t);
    g.Load();
    const CAcceleratorItem* item = g.GetItem(0);
    EXPECT_EQ(item->m_wPendingKey, 7);
    EXPECT_EQ(item->m_wSecondKey, 9);
    EXPECT_EQ(item->m_dwSpare, 11u);
    // The loaded item reaches its table without a further call: Load builds the tables too.
    EXPECT_EQ(g.TableCount(0), 1);
}

// Puts each kind of damage from the shared table on a good file in turn. Each has to end the same
// way: the full defaults, one message, the damaged file kept aside, and a save that restores a
// good file.
TEST_F(AccelTest, EveryDamagedFileGivesTheDefaultsWrittenBackAndIsKeptAside)
{
    ASSERT_TRUE(group.Load());
    ASSERT_TRUE(group.Save());
    std::string good;
    ASSERT_TRUE(ReadWholeFile(Path(), good));
    for (const SDamage& d : kDamages) {
        SCOPED_TRACE(d.what);
        // IsSetAside below gets the same kind, good content and number, so that it can tell what
        // the set-aside file should look like.
        ASSERT_TRUE(MakeDamage(Path(), d.kind, good, 12));
        std::filesystem::remove_all(Path() + ".bad");
        // A new catcher for each round, so its count starts at 0 and must end at exactly 1.
        ScriptedMessageBoxes told;
        CAccelToolGroup t;
        CAccelGroup g;
        g.SetRootFolder(dir.Path());
        g.SetToolGroup(&t);
        // Load reports success even for a damaged file, since the group is usable with the
        // defaults; the message and the modified flag are what tell the difference.
        EXPECT_TRUE(g.Load());
        EXPECT_EQ(g.GetCount(), 66);
        EXPECT_EQ(t.GetCount(), 6);
        EXPECT_EQ(told.Texts().size(), 1u);
        EXPECT_TRUE(IsSetAside(Path(), d.kind, good, 12));
        // The exit writes the defaults back: the same file as a first start's.
        ASSERT_TRUE(g.IsModified());
        ASSERT_TRUE(g.Save());
        std::string back;
        ASSERT_TRUE(ReadWholeFile(Path(), back));
        // Position 16 is the end of the header; from there on come the items and quick tools,
        // which must match a first start's exactly.
        EXPECT_EQ(back.substr(16), good.substr(16)) << "the header's save time aside";
    }
}

// Checks which existing items a proposed keystroke is compared with. A list or chart key is held
// against its own context and the global one, a global key only against other global keys.
TEST_F(AccelTest, KeyConflictsSeeGlobalKeysAndTheirOwnContextOnly)
{
    group.CreateDefaults();
    struct Case {
        uint16_t context;
        // Mode 0 compares a and b as modifiers and key. Mode 1 compares a with the items' second
        // keys, so 0 meets the defaults' zeros and 5 meets nothing.
        int mode;
        const char* caption;
        uint16_t a, b;
        BOOL conflict;
    } cases[] = {
        {0, 0, "new", FVIRTKEY | FCONTROL, 'O', TRUE},   // "系统选项", global
        {1, 0, "new", FVIRTKEY | FCONTROL, 'O', TRUE},   // a list key meets a global one
        {0, 0, "new", FVIRTKEY, 116, FALSE},             // F5 is a list and a chart key, not a global one
        {1, 0, "new", FVIRTKEY, 116, TRUE},
        {2, 0, "new", FVIRTKEY, 116, TRUE},
        {2, 0, "分时/K线切换", FVIRTKEY, 116, FALSE},    // the item being edited is skipped
        {2, 0, "new", FVIRTKEY | FCONTROL, 'Z', FALSE},
        {2, 1, "new", 0, 0, TRUE},                        // second keys are all 0
        {2, 1, "new", 5, 0, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(group.FindKeyConflict(c.context, c.mode, c.caption, c.a, c.b), c.conflict)
            << c.context << " " << c.caption << " " << c.b;
    CAccelGroup empty;
    // With no items there is nothing to clash with, even for all-zero arguments.
    EXPECT_FALSE(empty.FindKeyConflict(0, 0, "", 0, 0));
    // Two items of the same caption never conflict with each other.
    CAccelGroup twins;
    // Both items are global and have the same keystroke, so only the caption keeps this from being
    // a conflict. The item being edited is recognised by its caption, not by its id.
    twins.Add(new CAcceleratorItem("同名", 1, 0, 1, 9, 'A', 0));
    twins.Add(new CAcceleratorItem("同名", 2, 0, 2, 9, 'A', 0));
    EXPECT_FALSE(twins.FindKeyConflict(0, 0, "同名", 9, 'A'));
}

// Stands in for the system's hot key service: it remembers what is registered at the moment and
// can be told to refuse.
class RecordingHotKeys : public IHotKeyService {
public:
    // From hot key id to modifiers and key; registering an id again replaces its entry.
    std::map<int, std::pair<uint16_t, uint16_t>> registered;
    bool refuse = false;
    bool RegisterHotKey(CWnd*, int id, uint16_t mods, uint16_t key) override
    {
        if (refuse)
            return false;
        registered[id] = {mods, key};
        return true;
    }
    // True only if the id was registered, as erase returns the number of entries removed.
    bool UnregisterHotKey(CWnd*, int id) override { return registered.erase(id) == 1; }
};

TEST_F(AccelTest, HotKeysAreRegisteredOnlyWhenTheyHaveAKeystroke)
{
    RecordingHotKeys service;
    // The service is shared by the whole process; the earlier one is kept so it can be put back
    // before this local one is gone.
    IHotKeyService* previous = SetHotKeyService(&service);
    group.CreateDefaults();
    // RegisterHotKeys is static and takes no group, so it has to find the items through the one
    // installed here.
    SetAccelGroup(&group);
    CWnd* window = reinterpret_cast<CWnd*>(&service); // only passed through
    // Without a window there is nothing to register for, and the call fails.
    EXPECT_FALSE(CAccelGroup::RegisterHotKeys(nullptr, ACCEL_CONTEXT_HOTKEY));
    EXPECT_TRUE(CAccelGroup::RegisterHotKeys(window, ACCEL_CONTEXT_HOTKEY));
    EXPECT_TRUE(service.registered.empty()); // the boss key has no keystroke yet
    CAcceleratorItem* boss = group.GetItem(0);
    // MOD_CONTROL is 2 and MOD_ALT is 1, which gives the 3 expected in the registered pair below.
    boss->m_wModifiers = MOD_CONTROL | MOD_ALT;
    boss->m_wKey = 'H';
    boss->m_wPendingKey = 'H';
    boss->m_wPendingModifiers = 3;
    EXPECT_TRUE(CAccelGroup::RegisterHotKeys(window, ACCEL_CONTEXT_HOTKEY));
    ASSERT_EQ(service.registered.size(), 1u);
    EXPECT_EQ(service.registered[0], std::make_pair(uint16_t(3), uint16_t('H')));
    // A successful registration leaves the pending copy as it is; compare the refusal below.
    EXPECT_EQ(boss->m_wPendingKey, 'H');
    EXPECT_TRUE(CAccelGroup::UnregisterHotKeys(window, ACCEL_CONTEXT_HOTKEY));
    EXPECT_TRUE(service.registered.empty());
    // A refused key keeps its keystroke; only the working copy is cleared.
    service.refuse = true;
    // The result is true even though the key was refused, so a caller learns of a refusal only
    // from the cleared pending copy.
    EXPECT_TRUE(CAccelGroup::RegisterHotKeys(window, ACCEL_CONTEXT_HOTKEY));
    EXPECT_EQ(boss->m_wKey, 'H');
    EXPECT_EQ(boss->m_wPendingKey, 0);
    EXPECT_EQ(boss->m_wPendingModifiers, 0);
    // Group and service are about to be destroyed, so neither may stay installed.
    SetAccelGroup(nullptr);
    SetHotKeyService(previous);
}

// Unregistering must not depend on the item's present keystroke. If it skipped items without a
// key, as registering does, the old combination would stay taken.
TEST_F(AccelTest, AHotKeyClearedInItsItemAfterRegisteringIsStillUnregistered)
{
    RecordingHotKeys service;
    IHotKeyService* previous = SetHotKeyService(&service);
    group.CreateDefaults();
    SetAccelGroup(&group);
    CWnd* window = reinterpret_cast<CWnd*>(&service); // only passed through
    CAcceleratorItem* boss = group.GetItem(0);
    boss->m_wModifiers = MOD_CONTROL | MOD_ALT;
    boss->m_wKey = 'H';
    EXPECT_TRUE(CAccelGroup::RegisterHotKeys(window, ACCEL_CONTEXT_HOTKEY));
    ASSERT_EQ(service.registered.size(), 1u);
    // Clears the keystroke while it is still registered, as when a user removes the shortcut.
    boss->m_wModifiers = 0;
    boss->m_wKey = 0;
    EXPECT_TRUE(CAccelGroup::UnregisterHotKeys(window, ACCEL_CONTEXT_HOTKEY));
    EXPECT_TRUE(service.registered.empty()); // no key of the old stroke stays active
    SetAccelGroup(nullptr);
    SetHotKeyService(previous);
}

} // namespace
