#pragma once
// The user's named composite conditions, in the order they were made,
// stored in fmlccd.dat in the user folder.
//
// A user's change (SetModified) is written soon after. The store is
// written at exit only when its file was read whole (or was
// not there), or when the user changed it since: a file that could not be
// read is never replaced by an empty store. Each save keeps the file it
// replaces as fmlccd.dat.bak.

#include "foundation/objmodel/QVObject.h"
#include "platform/save/PendingSave.h"
#include "screening/ComposeCondition.h"

#include <string>

class CConditionTreeCtl : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CConditionTreeCtl)
public:
    static constexpr const char* kFileName = "fmlccd.dat";

    CConditionTreeCtl();
    ~CConditionTreeCtl() override;
    CConditionTreeCtl(const CConditionTreeCtl&) = delete;
    CConditionTreeCtl& operator=(const CConditionTreeCtl&) = delete;

    // The user folder (ending in '/') the file lives in.
    void SetFolder(const std::string& userFolder) { m_strFolder = userFolder; }
    std::string FilePath() const { return m_strFolder + kFileName; }

    // Reads the file; 1 when read whole. A missing file leaves the store
    // empty and counts as read.
    int Load();
    // Writes the file (keeping the old one as .bak); 1 when written.
    int Save();
    // The exit's save: only after a good load or a change; 1 when nothing
    // needed writing or the write succeeded.
    int SaveAtExit();
    bool WasLoadedWhole() const { return m_bLoadedWhole; }
    // A user's change: modified, and the file written soon after; false
    // only clears the flag.
    void SetModified(bool modified = true)
    {
        CQVObjGroup::SetModified(modified);
        if (modified)
            m_save.MarkChanged();
    }

    // Header (kind 503, count), then each composite condition.
    void Serialize(CArchive& ar) override;

    // The first composite condition of exactly that name; null when none.
    CComposeCondition* FindByName(const std::string& name) const;
    CComposeCondition* GetCondition(int index) const { return GetAtAs<CComposeCondition>(index); }

private:
    std::string m_strFolder;
    bool m_bLoadedWhole = false;
    CPendingSave m_save{[this] {
        if (IsModified())
            Save();
    }};
};
