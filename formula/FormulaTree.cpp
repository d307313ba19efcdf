/*
 * Keeps the program's formulas in one class object per formula kind, reads them from a system and
 * a user file, and writes to each file only the formulas that belong to it. m_bSystemMode tells
 * the reading, counting and writing methods which file is meant, so it has to be set before they
 * run, as Load and Save do. The often-used lists live in the host, or in a local map while there
 * is none. The classes own their formulas, so a pointer obtained from the tree is stale once
 * RemoveFormula has deleted its object.
 */
#include "formula/FormulaTree.h"

#include "foundation/util/FileUtil.h"
#include "foundation/util/TextHelpers.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaTreeHost.h"
#include "platform/core/Archive.h"
#include "platform/core/DataRoot.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/text/StringUtil.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

QV_IMPLEMENT_DYNCREATE(CFormulaTree, CQVObjGroup)

namespace {

constexpr unsigned kOtherGroupId = 62218; // "其它"
constexpr const char* kDefaultIndicatorList = "MA;VOL;MACD;KDJ;DDI;ARBR;DMI;CCI;OBV";
// Indexed by class, so the order must follow the class indexes.
const char* const kKindSuffix[4] = {"(指标)", "(选股)", "(交易系统)", "(五彩K线)"};

bool PathExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

CFormulaTree::CFormulaTree()
{
    m_wKindId = QVKIND_SYSFORMULA;
    // Created in index order because GetClass uses the class index as the position in the group;
    // inserting or reordering entries would mix up the kinds.
    for (uint32_t i = 0; i < kClassCount; ++i)
        m_arrObjects.push_back(new CFormulaClass(i));
    // These lists serve only while no host is set; GetOftenList and SetOftenList go to the host
    // otherwise.
    m_oftenLists["day"] = kDefaultIndicatorList;
    m_oftenLists["real"] = kDefaultIndicatorList;
    m_oftenLists["screenday"] = "";
    m_oftenLists["screenreal"] = "";
}

CFormulaTree::~CFormulaTree()
{
    FreeExtensionLibraries();
    DeleteAll();
}

std::string CFormulaTree::SystemFilePath() const
{
    return (m_strRoot.empty() ? GetDataRoot() : m_strRoot) + "/System/sysfml.dat";
}

std::string CFormulaTree::UserFilePath() const
{
    return (m_strRoot.empty() ? GetDataRoot() : m_strRoot) + "/User/userfml.dat";
}

CFormulaClass* CFormulaTree::GetClass(int classIndex) const
{
    if (classIndex < 0 || classIndex >= kClassCount)
        return nullptr;
    return GetAtAs<CFormulaClass>(classIndex);
}

// The system file comes first, and the first formula of a name within a class wins, so a user
// formula with the name of a loaded system formula is dropped. The result is 1 in every case; how
// each file fared is kept in m_fileState and reported to the host.
int CFormulaTree::Load()
{
    m_bSystemMode = 1;
    int systemResult = ReadFile(SystemFilePath());
    m_bSystemMode = 0;
    int userResult = ReadFile(UserFilePath());
    if (m_pHost)
        m_pHost->RecordFormulaFileResults(systemResult, userResult);
    return 1;
}

int CFormulaTree::Save()
{
    // Both flags are raised so that both files count as changed, and each is lowered only when its
    // own file was written. The result covers the user file alone; a failed system write shows as
    // m_bSysModified still being 1.
    m_bSysModified = 1;
    m_bUserModified = 1;
    m_bSystemMode = 1;
    m_wKindId = QVKIND_SYSFORMULA;
    if (WriteFile(SystemFilePath()))
        m_bSysModified = 0;
    m_bSystemMode = 0;
    m_wKindId = QVKIND_USERFORMULA;
    int userResult = WriteFile(UserFilePath());
    if (userResult)
        m_bUserModified = 0;
    m_bModified = 0;
    return userResult;
}

// Returns 0 only when the file cannot be opened. A damaged file also gives 1, so the file state
// has to be consulted to tell a full read from a partial one.
int CFormulaTree::ReadFile(const std::string& path)
{
    FormulaFileState& state = m_fileState[m_bSystemMode ? 1 : 0];
    CFile file;
    if (!file.Open(path, CFile::modeRead)) {
        // A file that exists but will not open counts as damaged, which makes WriteFile move it
        // aside later; a missing file leaves nothing to preserve.
        state = PathExists(path) ? FML_FILE_DAMAGED : FML_FILE_NOT_READ;
        return 0;
    }
    // Every file starts with adding enabled: a bad record in one file must
    // not cost the other file its formulas.
    m_bAddingEnabled = 1;
    // Raised only at the end of ReadFormulas, so an early return there, such as for a wrong file
    // kind, also marks the file as damaged.
    m_bReadWhole = false;
    {
        CArchive ar(&file, CArchive::load);
        try {
            Serialize(ar);
            ar.Close();
        } catch (const CArchiveException&) {
            // Formulas added before the exception stay in the tree; only the file state records
            // that the rest is missing.
            ar.Abort();
            m_bReadWhole = false;
        } catch (const CFileException&) {
            ar.Abort();
            m_bReadWhole = false;
        }
    }
    file.Abort();
    state = m_bReadWhole ? FML_FILE_READ : FML_FILE_DAMAGED;
    return 1;
}

uint32_t CFormulaTree::CountToWrite() const
{
    uint32_t n = 0;
    for (int c = 0; c < kClassCount; ++c) {
        CFormulaClass* cls = GetClass(c);
        for (int i = 0; i < cls->GetCount(); ++i) {
            const CFormulaObject* f = cls->GetFormula(i);
            // These conditions must stay the same as the skip test in WriteFormulas, or the header
            // would announce a different number of records than follows.
            if (f && (f->m_bSystem != 0) == (m_bSystemMode != 0) && f->m_bIncludeWhenSaving)
                ++n;
        }
    }
    return n;
}

int CFormulaTree::WriteFile(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    CSafeFile file;
    if (!file.Open(path))
        return 0;
    try {
        CArchive ar(&file, CArchive::store);
        try {
            Serialize(ar);
            ar.Close();
        } catch (...) {
            // Aborts the archive on any exception and passes it on. The outer handlers turn file
            // and archive exceptions into a 0 result; other kinds leave the method.
            ar.Abort();
            throw;
        }
        FormulaFileState& state = m_fileState[m_bSystemMode ? 1 : 0];
        // Reached only once the new content has been serialized without an exception. If the
        // damaged file cannot be moved aside, the write is given up and not committed over it.
        if (state == FML_FILE_DAMAGED && PathExists(path)) {
            // Keep what could not be read: it may hold formulas the user wants back.
            if (!MoveFileAside(path))
                return 0;
        }
        file.Commit();
        // The file on disk is now one this tree wrote, so the next save need not move it aside.
        state = FML_FILE_READ;
    } catch (const CFileException&) {
        return 0;
    } catch (const CArchiveException&) {
        return 0;
    }
    return 1;
}

void CFormulaTree::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteFormulas(ar);
        return;
    }
    ReadFormulas(ar);
}

void CFormulaTree::WriteFormulas(CArchive& ar)
{
    const uint32_t expected = m_bSystemMode ? m_dwSysCount : m_dwUserCount;
    if (m_bSystemMode ? m_bSysModified : m_bUserModified)
        m_bModified = 1;
    // The header gets the number actually written (the formulas left out of
    // saving are not counted), the same the count patch at offset 12 gives.
    m_wKindId = m_bSystemMode ? QVKIND_SYSFORMULA : QVKIND_USERFORMULA;
    m_dwHeaderCount = CountToWrite();
    // Compares with the running count, which includes formulas left out of saving: 5 user formulas
    // with 1 excluded give a header count of 4 and set this flag.
    m_bCountMismatch = m_dwHeaderCount != expected ? 1 : 0;
    SerializeFileHeader(ar, false);
    uint32_t written = 0;
    for (uint32_t c = 0; c < kClassCount; ++c) {
        CFormulaClass* cls = GetClass(static_cast<int>(c));
        for (int i = 0; i < cls->GetCount(); ++i) {
            CFormulaObject* f = cls->GetFormula(i);
            if (!f || (f->m_bSystem != 0) != (m_bSystemMode != 0) || !f->m_bIncludeWhenSaving)
                continue;
            // The class index precedes each record because the reader has to create an object of
            // the right kind before it can read the rest.
            ar << c;
            f->Serialize(ar);
            ++written;
        }
    }
    m_dwWrittenCount = written;
}

void CFormulaTree::ReadFormulas(CArchive& ar)
{
    SerializeFileHeader(ar, false);
    if (m_wKindId != QVKIND_SYSFORMULA && m_wKindId != QVKIND_USERFORMULA)
        return; // a file of another kind adds nothing (and counts as not read whole)
    const std::string otherGroup = LoadResString(kOtherGroupId);
    for (uint32_t n = 0; n < m_dwCount; ++n) {
        uint32_t kind;
        ar >> kind;
        // Held by a unique_ptr so that an exception while reading the record frees the half-read
        // formula.
        std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(kind));
        if (!f) {
            // The record's length is unknown, so nothing after it can be read.
            m_bAddingEnabled = 0;
            return;
        }
        f->Serialize(ar);
        CFormulaClass* cls = GetClass(static_cast<int>(kind));
        // Keeps each loaded formula's group present in its class's group list. This happens before
        // the duplicate test, so the group of a formula that is then dropped is listed too.
        if (f->m_strGroup.empty())
            f->m_strGroup = otherGroup;
        if (cls->IndexOfGroup(f->m_strGroup) < 0)
            cls->m_arrGroups.push_back(f->m_strGroup);
        // Ownership passes to the class only if AddFormula returns non-null; on null the object is
        // still ours to delete.
        CFormulaObject* raw = f.release();
        if (!AddFormula(raw, static_cast<int>(kind), false, false))
            delete raw; // the first formula of a name wins
    }
    m_bReadWhole = true;
}

void CFormulaTree::CountAdded(const CFormulaObject* formula, int delta)
{
    // A negative delta relies on unsigned wrap-around: -1 becomes 4294967295, and adding that to 5
    // gives 4.
    m_dwFormulaCount += static_cast<uint32_t>(delta);
    if (formula->m_bSystem)
        m_dwSysCount += static_cast<uint32_t>(delta);
    else
        m_dwUserCount += static_cast<uint32_t>(delta);
}

CFormulaObject* CFormulaTree::FindFormula(const std::string& name, int classIndex) const
{
    CFormulaClass* cls = GetClass(classIndex);
    return cls ? cls->FindFormula(name) : nullptr;
}

// Names are compared within one class only. On a match the result is null, or with replace the
// existing object, which takes over the contents so that pointers to it stay valid; the caller
// keeps the argument in both cases. Without a match the class takes a clone when copy is set, else
// the argument itself, which the caller must then no longer delete.
CFormulaObject* CFormulaTree::AddFormula(CFormulaObject* formula, int classIndex, bool replace, bool copy)
{
    if (!formula)
        return nullptr;
    CFormulaClass* cls = GetClass(classIndex);
    if (!cls)
        return nullptr;
    m_pCurrentClass = cls;
    for (int i = 0; i < cls->GetCount(); ++i) {
        CFormulaObject* existing = cls->GetFormula(i);
        if (existing && existing->m_strName == formula->m_strName) {
            if (!replace)
                return nullptr;
            // The caller may pass the tree's own object back, which needs no copying.
            if (existing != formula)
                existing->CopyFrom(*formula);
            return existing;
        }
    }
    CFormulaObject* added = formula;
    if (copy) {
        added = CFormulaObject::CreateOfKind(*formula, static_cast<uint16_t>(formula->GetKind()));
        if (!added)
            return nullptr;
    }
    cls->Add(added);
    CountAdded(added, 1);
    m_pCurrentFormula = added;
    return added;
}

int CFormulaTree::RemoveFormula(CFormulaObject* formula, int classIndex)
{
    CFormulaClass* cls = GetClass(classIndex);
    if (!formula || !cls || cls->IndexOf(formula) < 0)
        return 0;
    if (formula->m_bInDayList) {
        SetCommonListMember(formula, false, 0, true);
        SetCommonListMember(formula, false, 1, true);
    }
    // Read before the deletion, because the counters below still need it.
    const bool system = formula->m_bSystem != 0;
    cls->RemoveAndDelete(formula);
    m_dwFormulaCount -= 1;
    if (system)
        m_dwSysCount -= 1;
    else
        m_dwUserCount -= 1;
    // Compares the address only; the object no longer exists here.
    if (m_pCurrentFormula == formula)
        m_pCurrentFormula = nullptr;
    return 1;
}

int CFormulaTree::Contains(const CFormulaObject* formula) const
{
    for (int c = 0; c < kClassCount; ++c)
        if (GetClass(c)->IndexOf(formula) >= 0)
            return 1;
    return 0;
}

// 0 marks both files, 1 the system file, 2 the user file; other values do nothing.
void CFormulaTree::SetModified(int which)
{
    if (which == 0 || which == 1)
        m_bSysModified = 1;
    if (which == 0 || which == 2)
        m_bUserModified = 1;
}

void CFormulaTree::SetModifiedFor(const CFormulaObject* formula)
{
    if (formula)
        SetModified(formula->m_bSystem ? 1 : 2);
}

// Gives 0 for an unknown class or a name already listed. WriteFormulas stores formulas, not group
// lists, so a group reaches the files only through a formula that carries its name.
int CFormulaTree::AddGroup(const std::string& name, int classIndex)
{
    CFormulaClass* cls = GetClass(classIndex);
    if (!cls || cls->IndexOfGroup(name) >= 0)
        return 0;
    cls->m_arrGroups.push_back(name);
    return 1;
}

int CFormulaTree::IndexOfGroup(const std::string& name, int classIndex) const
{
    CFormulaClass* cls = GetClass(classIndex);
    return cls ? cls->IndexOfGroup(name) : -1;
}

// Each formula stores its group's name, so the list entry and the members must change together.
// Only the files of changed formulas are marked. The result is 1 even when no group had the old
// name.
int CFormulaTree::RenameGroup(const std::string& newName, const std::string& oldName, int classIndex)
{
    CFormulaClass* cls = GetClass(classIndex);
    if (!cls)
        return 0;
    int at = cls->IndexOfGroup(oldName);
    if (at >= 0)
        cls->m_arrGroups[static_cast<size_t>(at)] = newName;
    for (int i = 0; i < cls->GetCount(); ++i) {
        CFormulaObject* f = cls->GetFormula(i);
        if (f && f->m_strGroup == oldName) {
            f->m_strGroup = newName;
            SetModifiedFor(f);
        }
    }
    return 1;
}

int CFormulaTree::RemoveGroup(const std::string& oldName, int classIndex, const std::string& targetGroup)
{
    CFormulaClass* cls = GetClass(classIndex);
    if (!cls)
        return 0;
    // Walks backwards because RemoveFormula shortens the class: after deleting index 2 the former
    // index 3 moves to 2, and an upward walk would step over it.
    for (int i = cls->GetCount() - 1; i >= 0; --i) {
        CFormulaObject* f = cls->GetFormula(i);
        if (!f || f->m_strGroup != oldName)
            continue;
        // An empty target deletes the group's formulas; otherwise they move to the target, whose
        // name is not added to the group list here.
        if (targetGroup.empty())
            RemoveFormula(f, classIndex);
        else
            f->m_strGroup = targetGroup;
    }
    int at = cls->IndexOfGroup(oldName);
    if (at >= 0)
        cls->m_arrGroups.erase(cls->m_arrGroups.begin() + at);
    // Members may come from either file and are not tracked one by one, so both are marked.
    SetModified(0);
    return 1;
}

// With no host, an unknown key gives an empty string.
std::string CFormulaTree::GetOftenList(const std::string& key) const
{
    if (m_pHost)
        return m_pHost->GetOftenFormulaList(key);
    auto it = m_oftenLists.find(key);
    return it == m_oftenLists.end() ? std::string() : it->second;
}

void CFormulaTree::SetOftenList(const std::string& key, const std::string& names)
{
    if (m_pHost)
        m_pHost->SetOftenFormulaList(key, names);
    else
        m_oftenLists[key] = names;
}

// list 0 means the day list, any other value the intraday one. Kinds other than indicator and
// screening have no key, so only their flag changes. Without save the flag is set and the edited
// names are thrown away.
void CFormulaTree::SetCommonListMember(CFormulaObject* formula, bool add, int list, bool save)
{
    if (!formula)
        return;
    const uint32_t kind = formula->GetKind();
    const char* key = nullptr;
    if (kind == FML_KIND_INDICATOR)
        key = list == 0 ? "day" : "real";
    else if (kind == FML_KIND_SCREENING)
        key = list == 0 ? "screenday" : "screenreal";
    (list == 0 ? formula->m_bInDayList : formula->m_bInIntradayList) = add ? 1 : 0;

    std::vector<std::string> names;
    if (key) {
        SplitString(GetOftenList(key), names, ";");
        // Keeps names unique: adding KDJ to "MA;VOL" puts it at the end, and adding it again
        // changes nothing.
        auto it = std::find(names.begin(), names.end(), formula->m_strName);
        if (add && it == names.end())
            names.push_back(formula->m_strName);
        else if (!add && it != names.end())
            names.erase(it);
    }
    if (!save)
        return;
    SetModifiedFor(formula);
    if (key) {
        std::string text;
        JoinStringArray(text, names, ";");
        SetOftenList(key, text);
    }
    if (m_pHost)
        m_pHost->OnOftenFormulaListsChanged();
}

// Appends to items without clearing it. letter must be upper case, since only the shortcut's first
// character is converted: 'M' finds the shortcuts "ma" and "MA", while 'm' finds neither.
void CFormulaTree::AddKeyboardItems(char letter, std::vector<FormulaKeyboardItem>& items) const
{
    for (int c = 0; c < kClassCount; ++c) {
        CFormulaClass* cls = GetClass(c);
        for (int i = 0; i < cls->GetCount(); ++i) {
            const CFormulaObject* f = cls->GetFormula(i);
            if (!f || f->m_strShortcut.empty())
                continue;
            char first = f->m_strShortcut[0];
            if (first >= 'a' && first <= 'z')
                first = static_cast<char>(first - 'a' + 'A');
            if (first != letter)
                continue;
            FormulaKeyboardItem item;
            item.m_strCaption = f->m_strShortcut + "  " + f->m_strName + kKindSuffix[c];
            item.m_dwData = static_cast<uint32_t>(c);
            items.push_back(item);
        }
    }
}

int CFormulaTree::ShowInActiveChart(const std::string& name, int classIndex)
{
    CFormulaObject* f = FindFormula(name, classIndex);
    if (!f || !m_pHost)
        return 0;
    return m_pHost->ShowFormulaInActiveChart(f);
}

CFormulaObject* CFormulaTree::GetNeighbour(const CFormulaObject* formula, bool backwards) const
{
    if (!formula)
        return nullptr;
    CFormulaClass* cls = GetClass(static_cast<int>(formula->GetKind()));
    if (!cls)
        return nullptr;
    const int at = cls->IndexOf(formula);
    if (at < 0)
        return nullptr;
    const int n = cls->GetCount();
    // Wraps at both ends: with 5 formulas, going back from 0 gives (0 + 5 - 1) % 5 = 4, and adding
    // n keeps the value from turning negative. A lone formula is its own neighbour. n cannot be 0,
    // as the formula was found.
    return cls->GetFormula(backwards ? (at + n - 1) % n : (at + 1) % n);
}

// The handle is used after the lock is released, so it is good only until FreeExtensionLibraries
// runs.
void* CFormulaTree::FindExtensionLibrary(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_libraryLock);
    for (size_t i = 0; i < m_arrLibraryNames.size(); ++i)
        if (m_arrLibraryNames[i] == name)
            return m_arrLibraryHandles[i];
    return nullptr;
}

void CFormulaTree::AddExtensionLibrary(const std::string& name, void* handle, LibraryCloser closer)
{
    std::lock_guard<std::mutex> lock(m_libraryLock);
    // Name, handle and closer share one index across the three lists, so they must grow and be
    // cleared together under the lock. A repeated name is not refused; lookups return the earliest
    // entry.
    m_arrLibraryNames.push_back(name);
    m_arrLibraryHandles.push_back(handle);
    m_arrLibraryClosers.push_back(closer);
}

void CFormulaTree::FreeExtensionLibraries()
{
    std::lock_guard<std::mutex> lock(m_libraryLock);
    // An entry without a closer or handle is dropped without a call. Clearing the lists afterwards
    // keeps a second call, such as the destructor's, from closing a handle twice.
    for (size_t i = 0; i < m_arrLibraryHandles.size(); ++i)
        if (m_arrLibraryClosers[i] && m_arrLibraryHandles[i])
            m_arrLibraryClosers[i](m_arrLibraryHandles[i]);
    m_arrLibraryNames.clear();
    m_arrLibraryHandles.clear();
    m_arrLibraryClosers.clear();
}
