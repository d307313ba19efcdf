// Giving shortcuts new keys: conflicts within a class and with global keys,
// clearing a key, the hide key swapped without two registrations, and the
// user told of a change only when something changed; accel.dat as written.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/core/MessageBox.h"
#include "shell/accel/AccelGroup.h"
#include "shell/accel/AccelToolGroup.h"
#include "shell/settings/AccelKeyAssign.h"
#include "tests/support/TempDir.h"

namespace {

// Each test hands AssignAccelKey one item and one key stroke, then compares three records of the
// outcome: the returned result, the message box texts and the hook calls. The hooks stand in for
// the system's hot key registration and for handing out tables; they append a line to calls, so
// the order of steps can be checked too. Items are addressed by the order SetUp adds them: 0 is
// global Ctrl+F5, 1 is chart A, 2 is list Shift+S, 3 is the hide key Ctrl+H. Box answers must be
// queued before the call that asks the question.
constexpr uint16_t VK_F5 = 116;

class AccelAssignTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        group.SetRootFolder(dir.Path());
        group.SetToolGroup(&tools);
        group.Add(new CAcceleratorItem("刷新", 1, ACCEL_CONTEXT_GLOBAL, 100, FVIRTKEY | FCONTROL, VK_F5, 0));
        group.Add(new CAcceleratorItem("叠加", 2, ACCEL_CONTEXT_CHART, 200, FVIRTKEY, 'A', 0));
        group.Add(new CAcceleratorItem("排序", 3, ACCEL_CONTEXT_LIST, 300, FVIRTKEY | FSHIFT, 'S', 0));
        // The hide key holds MOD_ flags, the others hold FVIRTKEY with the accelerator flags. The
        // two sets number the same modifiers differently: Control is 2 here but 8 as FCONTROL.
        group.Add(new CAcceleratorItem("老板键", 7, ACCEL_CONTEXT_HOTKEY, 0, MOD_CONTROL, 'H', 0));
        group.BuildTables();
        // refuse is read through this when the hook runs, so a test can switch to refusals after
        // the hooks are in place.
        hooks.registerHotKey = [this](uint16_t id, uint16_t mods, uint16_t key) {
            calls.push_back("register " + std::to_string(id) + " " + std::to_string(mods) + " " + std::to_string(key));
            return !refuse;
        };
        hooks.unregisterHotKey = [this](uint16_t id) { calls.push_back("unregister " + std::to_string(id)); };
        hooks.applyTables = [this](uint16_t context) { calls.push_back("tables " + std::to_string(context)); };
    }
    CAcceleratorItem* Item(int i) { return group.GetItem(i); }
    std::string Path() const { return dir.Path() + "/User/accel.dat"; }

    TempDir dir;
    CAccelToolGroup tools;
    CAccelGroup group;
    SAccelAssignHooks hooks;
    std::vector<std::string> calls;
    bool refuse = false;
    ScriptedMessageBoxes boxes;
};

TEST_F(AccelAssignTest, AKeyHeldGloballyOrInTheClassIsRefused)
{
    struct Case {
        const char* what;
        int item;
        // The initialisers give key, Shift, Ctrl, Alt in that order: {'K', false, true, true} is
        // Ctrl+Alt+K.
        SKeyStroke stroke;
        AccelAssignResult result;
    };
    const Case cases[] = {
        {"Ctrl+F5 held by a global command", 1, {VK_F5, false, true, false}, AccelAssignResult::InUse},
        {"Shift+S held by a quote-list command, for a chart", 1, {'S', true, false, false}, AccelAssignResult::Assigned},
        {"A chart key for the list", 2, {'A', false, false, false}, AccelAssignResult::Assigned},
    };
    for (const Case& c : cases) {
        // SetUp only adds items, and the fixture has already run it once. Without emptying the
        // group a second run would leave eight items, with duplicates of the keys under test.
        while (group.GetCount())
            group.DeleteAt(0);
        SetUp();
        boxes.Clear();
        calls.clear();
        // Taken before the call, because a refusal must leave both fields exactly as they were.
        const uint16_t key = Item(c.item)->m_wKey, mods = Item(c.item)->m_wModifiers;
        EXPECT_EQ(AssignAccelKey(group, Item(c.item), c.stroke, hooks), c.result) << c.what;
        if (c.result == AccelAssignResult::InUse) {
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"快捷键已被占用"}) << c.what;
            EXPECT_EQ(Item(c.item)->m_wKey, key);
            EXPECT_EQ(Item(c.item)->m_wModifiers, mods);
            EXPECT_TRUE(calls.empty());
        } else {
            EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"热键设置成功！"}) << c.what;
            EXPECT_EQ(Item(c.item)->m_wKey, c.stroke.key);
            // An ordinary shortcut leads to one hook call, the table of the item's own class, and
            // to no hot key registration.
            EXPECT_EQ(calls, std::vector<std::string>{"tables " + std::to_string(Item(c.item)->m_wContext)});
        }
    }
}

TEST_F(AccelAssignTest, TheNewKeyReachesTheTableOfItsClass)
{
    // Ctrl+B must turn into key 'B' with FVIRTKEY | FCONTROL. The chart class holds a single item,
    // so its entry is at index 0.
    ASSERT_EQ(AssignAccelKey(group, Item(1), {'B', false, true, false}, hooks), AccelAssignResult::Assigned);
    ASSERT_EQ(group.TableCount(ACCEL_CONTEXT_CHART), 1);
    EXPECT_EQ(group.Table(ACCEL_CONTEXT_CHART)[0].key, 'B');
    EXPECT_EQ(group.Table(ACCEL_CONTEXT_CHART)[0].fVirt, FVIRTKEY | FCONTROL);
}

TEST_F(AccelAssignTest, ClearingAsksAndOnlyAYesChangesAnything)
{
    // No: nothing changes, nothing is rebuilt, no success is claimed.
    boxes.Answer(IDNO);
    // An empty stroke has key 0, which asks for the shortcut to be cleared.
    EXPECT_EQ(AssignAccelKey(group, Item(1), {}, hooks), AccelAssignResult::Unchanged);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"是否清除当前快捷键"});
    EXPECT_EQ(Item(1)->m_wKey, 'A');
    EXPECT_TRUE(calls.empty());
    // Nothing in SetUp writes accel.dat, so its absence shows that the declined question saved
    // nothing.
    EXPECT_FALSE(std::ifstream(Path()).good());

    // Yes: the key goes, the class's windows take the table.
    boxes.Clear();
    boxes.Answer(IDYES);
    EXPECT_EQ(AssignAccelKey(group, Item(1), {}, hooks), AccelAssignResult::Cleared);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"是否清除当前快捷键", "热键设置成功！"}));
    EXPECT_EQ(Item(1)->m_wKey, 0);
    EXPECT_EQ(Item(1)->m_wModifiers, 0);
    EXPECT_EQ(calls, std::vector<std::string>{"tables 2"});
    // The cleared command is expected to keep its place in the table with key 0.
    EXPECT_EQ(group.Table(ACCEL_CONTEXT_CHART)[0].key, 0);

    // Nothing left to clear: no question, no claim.
    boxes.Clear();
    calls.clear();
    EXPECT_EQ(AssignAccelKey(group, Item(1), {}, hooks), AccelAssignResult::Unchanged);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_TRUE(calls.empty());
}

TEST_F(AccelAssignTest, TheSameKeyAgainOrNoSelectionChangesNothing)
{
    // 'A' without modifiers is what SetUp gave this item, so there is neither a conflict to report
    // nor a change to announce.
    EXPECT_EQ(AssignAccelKey(group, Item(1), {'A', false, false, false}, hooks), AccelAssignResult::Unchanged);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(AssignAccelKey(group, nullptr, {'A', false, false, false}, hooks), AccelAssignResult::NoItem);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"请选择需要设置快捷键的项"});
}

TEST_F(AccelAssignTest, ANewHideKeyReplacesTheOldOneAndARefusalRestoresIt)
{
    CAcceleratorItem* boss = Item(3);
    EXPECT_EQ(AssignAccelKey(group, boss, {'K', false, true, true}, hooks), AccelAssignResult::Assigned);
    // The old key is released before the new one is requested under the same id 7. Modifiers 3 are
    // MOD_ALT 1 plus MOD_CONTROL 2, and 75 is 'K'.
    EXPECT_EQ(calls, (std::vector<std::string>{"unregister 7", "register 7 3 75"}));
    EXPECT_EQ(boss->m_wModifiers, MOD_CONTROL | MOD_ALT);
    EXPECT_EQ(boss->m_wKey, 'K');
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"热键设置成功！"});

    calls.clear();
    boxes.Clear();
    // From here the hook refuses each registration, including the one that puts the old key back.
    // The item must keep 'K' even so.
    refuse = true;
    EXPECT_EQ(AssignAccelKey(group, boss, {'J', true, false, false}, hooks), AccelAssignResult::Refused);
    // Shift+J is tried as 4 and 74, then the former 3 and 75 are registered again. The item's
    // stored values must therefore survive until the new key is accepted.
    EXPECT_EQ(calls, (std::vector<std::string>{"unregister 7", "register 7 4 74", "register 7 3 75"}));
    EXPECT_EQ(boss->m_wKey, 'K');
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"热键冲突,设置失败"});

    // Cleared: unregistered, no success claimed and no table rebuilt.
    calls.clear();
    boxes.Clear();
    boxes.Answer(IDYES);
    EXPECT_EQ(AssignAccelKey(group, boss, {}, hooks), AccelAssignResult::Cleared);
    EXPECT_EQ(calls, std::vector<std::string>{"unregister 7"});
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"是否清除当前快捷键"});
    EXPECT_EQ(boss->m_wKey, 0);

    // Without a main window nothing can be registered, and nothing is claimed.
    calls.clear();
    hooks.haveMainWindow = false;
    // The step before left the key at 0, so Ctrl+H would be a real change; Unchanged comes from
    // the missing window alone.
    EXPECT_EQ(AssignAccelKey(group, boss, {'H', false, true, false}, hooks), AccelAssignResult::Unchanged);
    EXPECT_TRUE(calls.empty());
}

TEST_F(AccelAssignTest, TheAssignmentIsWrittenToAccelDatAtOnce)
{
    // One remaining item keeps the expected file down to a single shortcut record.
    while (group.GetCount() > 1)
        group.DeleteAt(1);
    ASSERT_EQ(AssignAccelKey(group, Item(0), {'R', false, true, true}, hooks), AccelAssignResult::Assigned);
    std::ifstream in(Path(), std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<unsigned char> want;
    // Low byte first: 514 is 0x0202 and gives 02 02, while 100 through u32 gives 64 00 00 00.
    const auto u16 = [&want](uint16_t v) { want.push_back(v & 0xFF); want.push_back(v >> 8); };
    const auto u32 = [&u16](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    // The save time is set at run time, so the expected bytes take it from the group after the
    // assignment.
    u16(1); u16(3); u16(514); u16(1); u32(group.m_dwSaveTime); u32(1); // header
    // The length counts bytes, not characters: two characters of two bytes each.
    want.push_back(4); // "刷新" in GBK
    for (unsigned char c : {0xCB, 0xA2, 0xD0, 0xC2})
        want.push_back(c);
    u16(0); u16(0);                                 // pending key and flags
    u16(ACCEL_CONTEXT_GLOBAL); u16(FVIRTKEY | FCONTROL | FALT); u16('R'); // class, flags, key
    u16(0); u16(0); u16(1); u32(100); u32(0);       // second key, spare, id, command, spare
    u32(0);                                         // no quick tools
    // The time was copied from the group into want, so the byte comparison would also pass with a
    // time of 0; this check rules that out.
    EXPECT_NE(group.m_dwSaveTime, 0u);
    EXPECT_EQ(bytes, want);
}

} // namespace
