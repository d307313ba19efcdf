#pragma once
// The program's keyboard shortcuts: one list of CAcceleratorItem, loaded at
// start-up from User/accel.dat (followed in that file by the quick tool bar)
// and written soon after a change (SetModified), and at exit when changed. From it come three accelerator tables, one
// for the whole program, one for quote lists and one for charts, and the
// program-wide hot keys.

#include "platform/save/PendingSave.h"
#include "shell/accel/AcceleratorItem.h"

#include <string>
#include <vector>

class CAccelToolGroup;
class CWnd;

class CAccelGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CAccelGroup)
public:
    static constexpr uint16_t kMinVersion = 3;
    static constexpr int kTableContexts = 3;

    CAccelGroup();
    ~CAccelGroup() override;
    CAccelGroup(const CAccelGroup&) = delete;
    CAccelGroup& operator=(const CAccelGroup&) = delete;

    // The folder that holds User/ (the data root by default).
    void SetRootFolder(const std::string& folder) { m_strRoot = folder; }
    std::string FilePath() const;
    // The quick tool bar stored after the shortcuts (the program's global one by default).
    void SetToolGroup(CAccelToolGroup* tools) { m_pTools = tools; }
    CAccelToolGroup* ToolGroup() const;

    CAcceleratorItem* GetItem(int index) const { return GetAtAs<CAcceleratorItem>(index); }

    BOOL Load();
    BOOL Save();
    // A shortcut or the quick tool bar changed: modified, and accel.dat
    // written soon after; false only clears the flag.
    void SetModified(bool modified = true)
    {
        CQVObjGroup::SetModified(modified);
        if (modified)
            m_save.MarkChanged();
    }
    int CreateDefaults();
    void BuildTables();
    void FreeTables();
    // The table of context 0, 1 or 2 (null and 0 for any other).
    const ACCEL* Table(int context) const;
    int TableCount(int context) const;

    // Mode 0: an item whose keystroke is a (modifiers) and b (key); any other
    // mode: an item whose second key is a. Items with the given caption (the
    // one being edited) are skipped; only global items and those of the given
    // context count. TRUE at the first such item.
    BOOL FindKeyConflict(uint16_t context, int mode, const std::string& caption, uint16_t a, uint16_t b) const;

    // The hot keys of the global list's items of that context; FALSE for a null window.
    static BOOL RegisterHotKeys(CWnd* window, uint16_t context);
    static BOOL UnregisterHotKeys(CWnd* window, uint16_t context);

    void Serialize(CArchive& ar) override;

private:
    std::string m_strRoot;
    CAccelToolGroup* m_pTools = nullptr;
    CPendingSave m_save{[this] {
        if (IsModified())
            Save();
    }};
    std::vector<ACCEL> m_tables[kTableContexts];
};

// The program's list (made at start-up, see the application object).
CAccelGroup* GetAccelGroup();
void SetAccelGroup(CAccelGroup* group);
