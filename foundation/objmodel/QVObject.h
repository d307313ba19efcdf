#pragma once
// The persistent object model. Every stored object of the program derives from
// CQVArchiveObj (or CQVObjGroup); a whole file is one archive of one top-level
// object, written and read in one pass by SaveFile and LoadFile. Files carry no
// magic number and no class records, only the version words and the 16-byte
// file header (subversion, version, kind id, state, save time, count).

#include "platform/core/RuntimeClass.h"

#include <cstdint>
#include <string>
#include <vector>

class CArchive;

// The root of the program's own class tree; holds no data and stores nothing.
class CQVObject : public CObject {
    QV_DECLARE_DYNCREATE(CQVObject)
public:
    CQVObject() = default;
    ~CQVObject() override = default;
};

// File kind ids: each top-level file class sets its own in its constructor.
enum QVFileKind : uint16_t {
    QVKIND_DEFAULT = 500,
    QVKIND_SYSFORMULA = 501,
    QVKIND_USERFORMULA = 502,
    QVKIND_CONDITIONTREE = 503,
    QVKIND_CONDITIONGROUP = 504,
    QVKIND_EXTDEFDATA = 505,
    QVKIND_ALERTSYS = 506,
    QVKIND_PATTERNMATCH = 507,
    QVKIND_PAINTOBJLIST = 508,
    QVKIND_USERNOTE = 509,
    QVKIND_COLORSCHEME = 512,
    QVKIND_FMLPARAM = 513,
    QVKIND_ACCEL = 514,
    QVKIND_FORECAST = 515,
    QVKIND_MARKETGROUP = 516,
    QVKIND_LOCATEANA = 519,
    QVKIND_BLKANA = 520,
    QVKIND_LAYOUTITEMGROUP = 521,
    QVKIND_WORKSPACE = 522,
    QVKIND_STARFIELD = 523,
    QVKIND_CORRANA = 524,
    QVKIND_CORRANATBL = 525,
    QVKIND_SECUPOOL = 526,
    QVKIND_CUSTOMINDEX = 527,
    QVKIND_FORMULATEMPL = 528,
    QVKIND_CORRTEMPL = 529,
    QVKIND_TEMPLBIND = 530,
    QVKIND_WEBURLTREE = 533,
    QVKIND_SELFDEFDATA = 534,
    QVKIND_INDISORT = 536,
    QVKIND_CTPUSERMANAGER = 537,
    QVKIND_TRADESYSSET = 538,
};

class CQVArchiveObj : public CQVObject {
    QV_DECLARE_DYNCREATE(CQVArchiveObj)
public:
    CQVArchiveObj() = default;
    ~CQVArchiveObj() override = default;

    // Storing: with the versioned flag set, raises the version to the minimum
    // version and writes u16 version, u16 subversion. Loading: reads them and
    // refuses (CArchiveException badClass) a stored version lower than the one
    // the object held. With the flag clear nothing is written or read.
    void Serialize(CArchive& ar) override;

    // Reads the whole file into the object. 1 when read; 0 otherwise:
    // - missing: silently, the object keeps its defaults;
    // - there but not readable (permissions, an I/O error): told, and the file
    //   is kept: the next save there moves it aside (".bad") before writing;
    // - an older version the object refuses: told, and asked whether to put
    //   the file aside now (else the next save does);
    // - damaged (empty, cut short, a file of another kind, holding what no
    //   reader can take, a folder or a loop of links in its place): told once,
    //   and put aside at once; the owner then makes and writes its defaults.
    // What was read before the damage stays in the object, except its version
    // words and header fields, which get back what they held before; a file
    // of another kind leaves it empty (see IsForeignFile).
    virtual int LoadFile(const std::string& path);
    // Writes the whole object to a temporary file and renames it over path.
    // 1 when written (modified flag cleared); 0 otherwise (state word 0 on a
    // write error, modified flag kept, the old file left whole).
    virtual int SaveFile(const std::string& path);

    // The 16-byte file header, called by top-level file classes at the start of
    // their Serialize (after the base call). Storing: count from GetHeaderCount(),
    // version raised to the minimum, save time set when modified, six fields
    // written. Loading: six fields read, and taken only when all six were read
    // and the kind passed; when checkKind is set and the stored kind differs
    // from the class's own, the object keeps its header, its count is cleared,
    // it is marked as having read a foreign file, and false is returned: the
    // caller must stop reading.
    bool SerializeFileHeader(CArchive& ar, bool checkKind);
    // The count the header records; groups give their child count.
    virtual uint32_t GetHeaderCount() const { return m_dwCount; }

    bool IsModified() const { return m_bModified != 0; }
    void SetModified(bool modified = true) { m_bModified = modified ? 1 : 0; }
    // True when the last LoadFile met a file of another kind.
    bool IsForeignFile() const { return m_bForeignFile; }

    uint16_t m_wSubVersion = 1;
    uint16_t m_wVersion = 1;
    uint16_t m_wKindId = QVKIND_DEFAULT;
    uint16_t m_wState = 1;
    uint32_t m_dwCount = 0;
    uint32_t m_dwSaveTime = 0;
    uint32_t m_bModified = 0;
    uint16_t m_wMinVersion = 1;
    uint32_t m_bVersioned = 1;

private:
    // A path whose content this object did not take in (foreign kind, or a
    // failed read the user chose to keep): the next save there first moves
    // the old file aside, so it is never silently replaced.
    std::string m_strProtectedPath;
    bool m_bForeignFile = false;
};

// An archive object holding an ordered list of children. Its own destructor
// frees only the list; whether the children are owned is the derived class's
// decision (most call DeleteAll from their destructors).
class CQVObjGroup : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CQVObjGroup)
public:
    CQVObjGroup();
    ~CQVObjGroup() override = default;

    // Null slots are not written, so they are not counted either.
    uint32_t GetHeaderCount() const override;

    int Add(CQVObject* child);
    int GetCount() const { return static_cast<int>(m_arrObjects.size()); }
    CQVObject* GetAt(int index) const;
    int IndexOf(const CQVObject* child) const;
    int InsertAt(int index, CQVObject* child);
    int Remove(CQVObject* child);
    int RemoveAndDelete(CQVObject* child);
    int RemoveAt(int index);
    int DeleteAt(int index);
    int DeleteAll();

    // Typed access for derived groups.
    template <typename T>
    T* GetAtAs(int index) const { return static_cast<T*>(GetAt(index)); }

    // Writes every child with its own Serialize (storing), or creates
    // m_dwCount children with make(), lets each read itself and adds it
    // (loading; a count larger than the bytes left throws badIndex first). A
    // child that fails to read is deleted before the exception goes on.
    template <typename Make>
    void SerializeChildren(CArchive& ar, Make make);

    const std::vector<CQVObject*>& Objects() const { return m_arrObjects; }

protected:
    std::vector<CQVObject*> m_arrObjects;
};

// Search, erase and delete on a bare vector kept outside a group. 1 when found.
int DeleteFromObjectVector(std::vector<CQVObject*>* objects, CQVObject* object);

#include "platform/core/Archive.h"

#include <memory>

template <typename Make>
void CQVObjGroup::SerializeChildren(CArchive& ar, Make make)
{
    if (ar.IsStoring()) {
        for (CQVObject* child : m_arrObjects)
            if (child)
                child->Serialize(ar);
        return;
    }
    // Reading is not an edit: the modified flag stays as it was.
    const uint32_t modified = m_bModified;
    // Every stored child takes at least one byte: a count the rest of the
    // file cannot hold is damage, not a reason to make that many objects.
    if (m_dwCount > ar.RemainingBytes())
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    for (uint32_t i = 0; i < m_dwCount; ++i) {
        std::unique_ptr<CQVObject> child(make());
        if (!child)
            throw CArchiveException(CArchiveException::badClass, ar.FileName());
        child->Serialize(ar);
        Add(child.release());
    }
    m_bModified = modified;
}
