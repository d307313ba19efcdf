/*
 * Keeps the conditions that belong to formula columns of named lists, each identified by list
 * name, column position and the formula its condition resolves to. AddEntry makes a default
 * condition for a column, and SyncWithList brings the entries in line with a list's current
 * columns. Formulas are looked up again through FindSource at each comparison, so the tree in
 * m_pTree must be the one the conditions refer to. The group owns its entries, and pointers handed
 * out last only until the entry is deleted.
 */
#include "screening/IndiSortGroup.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"

QV_IMPLEMENT_DYNCREATE(CIndiSortData, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CIndiSortGroup, CQVObjGroup)

void CIndiSortData::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring())
        ar << m_nColumn << m_strListName;
    else
        ar >> m_nColumn >> m_strListName;
    m_condition.Serialize(ar);
}

CIndiSortGroup::CIndiSortGroup()
{
    m_wKindId = QVKIND_INDISORT;
}

CIndiSortGroup::~CIndiSortGroup()
{
    DeleteAll();
}

void CIndiSortGroup::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        SerializeChildren(ar, [] { return nullptr; });
        return;
    }
    // Emptied before the header is checked, so that the early return below leaves no entries from
    // before the read.
    DeleteAll();
    if (!SerializeFileHeader(ar, true))
        return; // another kind of file: an empty group
    SerializeChildren(ar, [] { return new CIndiSortData; });
    // A definition whose formula is gone computes nothing: dropped.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (!GetEntry(i) || !IsFormulaConditionKind(GetEntry(i)->m_condition.m_nKind) ||
            !GetEntry(i)->m_condition.FindSource(m_pTree))
            DeleteAt(i);
}

CIndiSortData* CIndiSortGroup::FindEntry(const std::string& listName, int column,
                                         const std::string& formulaName) const
{
    for (int i = 0; i < GetCount(); ++i) {
        CIndiSortData* d = GetEntry(i);
        if (!d || d->m_strListName != listName || d->m_nColumn != column)
            continue;
        // An entry whose formula cannot be found matches no name, so it is passed over here.
        const CFormulaObject* f = d->m_condition.FindSource(m_pTree);
        if (f && f->m_strName == formulaName)
            return d;
    }
    return nullptr;
}

CIndiSortData* CIndiSortGroup::AddEntry(const std::string& listName, int column, const std::string& formulaName)
{
    if (listName.empty() || column < 0)
        return nullptr;
    // An existing entry is returned as it is, with its settings kept and the group not marked
    // modified; this also keeps the same list, column and formula from being entered twice.
    if (CIndiSortData* found = FindEntry(listName, column, formulaName))
        return found;
    // The group's own tree comes first; the shared one serves only when none is set. A formula
    // found in neither case adds nothing and gives null.
    const CFormulaTree* tree = m_pTree ? m_pTree : GetConditionFormulaTree();
    const CFormulaObject* f = tree ? tree->FindFormula(formulaName, 0) : nullptr;
    if (!f)
        return nullptr;
    auto* d = new CIndiSortData;
    d->m_strListName = listName;
    d->m_nColumn = column;
    d->m_condition.SetFormula(f, kConditionDefaultPeriod);
    Add(d);
    SetModified();
    return d;
}

namespace {

// The range is tested before the element is read, so stale or negative positions are simply not
// formula columns. Field ids 600 and 630 both count.
bool IsFormulaColumnAt(const std::vector<SIndiSortListColumn>& columns, int column)
{
    return column >= 0 && size_t(column) < columns.size() && columns[size_t(column)].fieldId >= 600 &&
           columns[size_t(column)].fieldId <= 630;
}

} // namespace

// Works in three passes: pending conditions are taken over into matching columns, pending ones for
// columns that are no longer formula columns are dropped, and entries that no longer fit their
// column are deleted. Pending conditions of other lists are left alone, and those whose column is
// still a formula column stay in the caller's vector even after being applied.
void CIndiSortGroup::SyncWithList(const std::string& listName, const std::vector<SIndiSortListColumn>& columns,
                                  std::vector<PendingColumnCondition>& pending, bool save)
{
    for (size_t c = 0; c < columns.size(); ++c) {
        if (!IsFormulaColumnAt(columns, int(c)))
            continue;
        const std::string& name = columns[c].formulaName;
        for (const PendingColumnCondition& e : pending) {
            if (e.listName != listName || e.column != c || !e.condition)
                continue;
            const CFormulaObject* f = e.condition->FindSource(m_pTree);
            if (!f || f->m_strName != name)
                continue; // a condition of another formula is not this column's
            CIndiSortData* d = FindEntry(listName, int(c), name);
            if (!d) {
                d = new CIndiSortData;
                d->m_strListName = listName;
                d->m_nColumn = int32_t(c);
                Add(d);
            }
            // Written over an entry found or just added. If several pending conditions fit the
            // same column, the last one in the vector stands.
            d->m_condition.Copy(*e.condition);
            SetModified();
        }
    }
    // Runs from the back, so that erasing an element does not shift those still to be visited.
    for (size_t i = pending.size(); i-- > 0;)
        if (pending[i].listName == listName && !IsFormulaColumnAt(columns, pending[i].column))
            pending.erase(pending.begin() + std::ptrdiff_t(i));
    // A definition also goes when its column now shows another formula (two
    // formula columns traded places): else the column would find the old one
    // first and compute the formula that moved away.
    for (int i = GetCount() - 1; i >= 0; --i) {
        const CIndiSortData* d = GetEntry(i);
        if (!d || d->m_strListName != listName)
            continue;
        bool stale = !IsFormulaColumnAt(columns, d->m_nColumn);
        if (!stale) {
            const std::string& shown = columns[size_t(d->m_nColumn)].formulaName;
            const CFormulaObject* f = d->m_condition.FindSource(m_pTree);
            // An empty formula name on the column is no proof of a change, so the entry stays. If
            // columns 2 and 3 showed A and B and now show B and A, the entry for column 2 with A
            // meets the name B and is deleted.
            stale = !shown.empty() && (!f || f->m_strName != shown);
        }
        if (stale) {
            DeleteAt(i);
            SetModified();
        }
    }
    // Saving depends on the caller's flag and a known path, not on whether anything changed above.
    if (save && !m_strFilePath.empty())
        SaveFile(m_strFilePath);
}
