#pragma once
// Window records: the stored settings of one region inside a sheet cell (and
// of the single region of some windows). The base record keeps the region's
// kind and list style; the per-kind records below add what their regions keep.
// Blocks and securities are kept by name and looked up when a region takes
// the record, so a name that is missing for a while (a block file not read
// yet) is kept and written back instead of vanishing from the layout.

#include "foundation/objmodel/QVObject.h"
#include "platform/core/WinTypes.h"
#include "shell/layout/WindowKinds.h"

#include <cstdint>
#include <string>

class CBaseChartRegion;
class CSecBlock;

class CSavePropObj : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CSavePropObj)
public:
    CSavePropObj();
    ~CSavePropObj() override;

    // u16 version, u16 subversion, u16 kind, u32 style.
    void Serialize(CArchive& ar) override;
    // Kind, style and region; subclasses copy their own members only from a
    // source whose kind carries them.
    virtual void CopyFrom(const CSavePropObj* source);
    BOOL IsReportListKind() const { return ::IsReportListKind(m_wWindowKind) ? TRUE : FALSE; }

    uint16_t m_wWindowKind = WK_NONE;
    // The sheet region's list style index (taken when 0 to 50).
    uint32_t m_dwStyle = 0;
    // The region that last took its settings from this record; not stored, not owned.
    CBaseChartRegion* m_pRegion = nullptr;
};

// Records that add nothing to the base; only their class differs.
#define QV_PLAIN_LAYOUT_RECORD(cls)                \
    class cls : public CSavePropObj {              \
        QV_DECLARE_DYNCREATE(cls)                  \
    };
QV_PLAIN_LAYOUT_RECORD(CMultiChartLytObj)
QV_PLAIN_LAYOUT_RECORD(CShortLineLytObj)
QV_PLAIN_LAYOUT_RECORD(CSubIndexLytObj)
QV_PLAIN_LAYOUT_RECORD(CSubRealLytObj)
QV_PLAIN_LAYOUT_RECORD(CSheetPanelLytObj)
QV_PLAIN_LAYOUT_RECORD(CFullTickLytObj)
QV_PLAIN_LAYOUT_RECORD(CSecPoolLytObj)
#undef QV_PLAIN_LAYOUT_RECORD

// A new record of the class for the kind, the kind stored in it; null above 42.
CSavePropObj* CreateLayoutProp(uint16_t kind);

// The stored form of "no block" or "no security" in a record.
inline constexpr const char* kNoNameInRecord = "N/A";
// Writes the name, or "N/A" for an empty one; reading gives "" for "N/A".
void StoreRecordName(CArchive& ar, const std::string& name);
std::string LoadRecordName(CArchive& ar);
// The block of that name in the program's block tree; null when there is
// none (or no tree).
CSecBlock* FindLayoutBlock(const std::string& name);
// The same, falling back to a block kind of that name.
CSecBlock* FindLayoutBlockOrKind(const std::string& name);
