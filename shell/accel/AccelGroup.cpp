/*
 * Keeps the shortcut list and what is derived from it. Load reads the file or falls back to the
 * defaults, then rebuilds the tables; Serialize also carries the quick tool bar, which shares the
 * file. The tables are copies, so after a change to the list BuildTables has to run before Table
 * shows it. Hot keys bypass the tables and go from the global list's items straight to the hot key
 * service.
 */
#include "shell/accel/AccelGroup.h"

#include "platform/core/Archive.h"
#include "platform/core/DataRoot.h"
#include "shell/accel/AccelToolGroup.h"
#include "shell/accel/HotKeyService.h"

#include <filesystem>
#include <memory>

QV_IMPLEMENT_DYNCREATE(CAccelGroup, CQVObjGroup)

namespace {
CAccelGroup* g_accelGroup = nullptr;
}

CAccelGroup* GetAccelGroup() { return g_accelGroup; }
void SetAccelGroup(CAccelGroup* group) { g_accelGroup = group; }

CAccelGroup::CAccelGroup()
{
    m_wKindId = QVKIND_ACCEL;
    m_wMinVersion = kMinVersion;
}

CAccelGroup::~CAccelGroup()
{
    DeleteAll();
    FreeTables();
}

std::string CAccelGroup::FilePath() const
{
    return (m_strRoot.empty() ? GetDataRoot() : m_strRoot) + "/User/accel.dat";
}

CAccelToolGroup* CAccelGroup::ToolGroup() const { return m_pTools ? m_pTools : GetAccelToolGroup(); }

BOOL CAccelGroup::Load()
{
    m_wVersion = 0; // whatever the file says, or nothing when there is no file
    const int loaded = LoadFile(FilePath());
    BOOL result = loaded;
    // Versions 0 and 1 are replaced by the defaults, tool bar included. A version 2 file keeps its
    // shortcuts, but Serialize returns before the tool bar, so the tool group stays as it was.
    if (!loaded || m_wVersion < 2) {
        DeleteAll();
        result = CreateDefaults();
        if (CAccelToolGroup* tools = ToolGroup())
            tools->CreateDefaults();
    }
    // From here on the list counts as version 3, whether it came from an older file or from the
    // defaults.
    m_wVersion = kMinVersion;
    BuildTables();
    return result;
}

BOOL CAccelGroup::Save()
{
    // The error code keeps a folder that can't be made from throwing; the failure then shows only
    // in the result of SaveFile.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(FilePath()).parent_path(), ec);
    m_save.Saved();
    return SaveFile(FilePath());
}

// Only appends, so Load empties the list first; otherwise the defaults would be added behind the
// existing items.
int CAccelGroup::CreateDefaults()
{
    for (const CAcceleratorItem& item : DefaultAccelerators())
        Add(new CAcceleratorItem(item));
    SetModified();
    return 1;
}

// Pointers handed out by Table are invalid after this, and so after each BuildTables too.
void CAccelGroup::FreeTables()
{
    for (auto& table : m_tables) {
        table.clear();
        table.shrink_to_fit();
    }
}

void CAccelGroup::BuildTables()
{
    FreeTables();
    // Counting first lets each table reserve its size once. Items with contexts 0, 2 and 0 give
    // counts of 2, 0 and 1; an item with context 3 or above goes into no table.
    size_t counts[kTableContexts] = {};
    for (int i = 0; i < GetCount(); ++i)
        if (const CAcceleratorItem* item = GetItem(i); item && item->m_wContext < kTableContexts)
            ++counts[item->m_wContext];
    for (int c = 0; c < kTableContexts; ++c)
        m_tables[c].reserve(counts[c]);
    // List order: where two items of one context share a keystroke, the earlier one wins.
    for (int i = 0; i < GetCount(); ++i) {
        const CAcceleratorItem* item = GetItem(i);
        if (!item || item->m_wContext >= kTableContexts)
            continue;
        ACCEL entry;
        // Only the low 8 bits of the modifiers and the low 16 of the command are kept: modifiers
        // 0x0113 give fVirt 0x13.
        entry.fVirt = static_cast<uint8_t>(item->m_wModifiers & 0xFF);
        entry.key = item->m_wKey;
        entry.cmd = static_cast<uint16_t>(KeyCommandOf(*item) & 0xFFFF);
        m_tables[item->m_wContext].push_back(entry);
    }
}

const ACCEL* CAccelGroup::Table(int context) const
{
    // An empty table also gives null, since data() of an empty vector need not be null.
    if (context < 0 || context >= kTableContexts || m_tables[context].empty())
        return nullptr;
    return m_tables[context].data();
}

int CAccelGroup::TableCount(int context) const
{
    if (context < 0 || context >= kTableContexts)
        return 0;
    return static_cast<int>(m_tables[context].size());
}

BOOL CAccelGroup::FindKeyConflict(uint16_t context, int mode, const std::string& caption, uint16_t a,
                                  uint16_t b) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const CAcceleratorItem* item = GetItem(i);
        if (!item || item->m_strCaption == caption)
            continue;
        // Mode 0 compares the full modifiers, not just the low byte that goes into the tables.
        const bool same = mode == 0 ? (item->m_wModifiers == a && item->m_wKey == b) : item->m_wSecondKey == a;
        // When the given context is the global one, only global items can match, so the same
        // keystroke in a narrower context is not reported.
        if (same && (item->m_wContext == ACCEL_CONTEXT_GLOBAL || item->m_wContext == context))
            return TRUE;
    }
    return FALSE;
}

namespace {

// Runs the service's call on every item of the context that has a keystroke
// (every item when unregistering: a key cleared in the item since it was
// registered must still go); a refused call clears the item's working copy
// (not reported: the item keeps its keystroke).
template <typename Call>
BOOL forEachHotKey(CWnd* window, uint16_t context, bool registering, Call call)
{
    if (!window)
        return FALSE;
    CAccelGroup* group = GetAccelGroup();
    // Without a list there is nothing to do, which is not an error; FALSE is kept for the null
    // window.
    if (!group)
        return TRUE;
    IHotKeyService* service = GetHotKeyService();
    for (int i = 0; i < group->GetCount(); ++i) {
        CAcceleratorItem* item = group->GetItem(i);
        if (!item || item->m_wContext != context)
            continue;
        if (!registering) {
            if (service)
                call(*service, *item);
            continue;
        }
        if (item->m_wModifiers == 0 && item->m_wKey == 0)
            continue;
        // With no service, every item that has a keystroke counts as refused and loses its pending
        // key.
        if (!service || !call(*service, *item)) {
            item->m_wPendingKey = 0;
            item->m_wPendingModifiers = 0;
        }
    }
    return TRUE;
}

} // namespace

BOOL CAccelGroup::RegisterHotKeys(CWnd* window, uint16_t context)
{
    return forEachHotKey(window, context, true, [window](IHotKeyService& service, const CAcceleratorItem& item) {
        return service.RegisterHotKey(window, item.m_wId, item.m_wModifiers, item.m_wKey);
    });
}

BOOL CAccelGroup::UnregisterHotKeys(CWnd* window, uint16_t context)
{
    return forEachHotKey(window, context, false, [window](IHotKeyService& service, const CAcceleratorItem& item) {
        // The id is the only link to the earlier registration, so an item's m_wId must not change
        // while its hot key is registered.
        return service.UnregisterHotKey(window, item.m_wId);
    });
}

void CAccelGroup::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    CAccelToolGroup* tools = ToolGroup();
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, true);
        SerializeChildren(ar, [] { return new CAcceleratorItem; });
        if (tools) {
            tools->Serialize(ar);
        } else {
            // Keeps the layout the same without a tool group: a count of 0 reads back as a bar
            // with no buttons.
            ar << uint32_t(0);
        }
        return;
    }
    if (!SerializeFileHeader(ar, true))
        return; // another kind of file: the list stays as it was
    DeleteAll();
    SerializeChildren(ar, [] { return new CAcceleratorItem; });
    if (m_wVersion < kMinVersion) {
        SetModified(); // written again in the current form
        return;
    }
    if (tools) {
        tools->Serialize(ar);
    } else {
        // Reads the tool bar into a temporary group, so the archive is still consumed to the end
        // of its records.
        CAccelToolGroup discard;
        discard.Serialize(ar);
    }
}
