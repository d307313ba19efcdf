/*
 * Stands between the quote lists and the stored group of formula columns. Loading reads the group
 * and installs one store object, through which the lists look up, replace and synchronise their
 * columns; what changes is written by a pending save or at exit. The group is only borrowed, so it
 * must outlive the store.
 */
#include "screening/IndiSortStoreInstall.h"

#include "formula/FormulaObject.h"
#include "platform/save/PendingSave.h"
#include "quotelists/FormulaColumnStore.h"
#include "screening/IndiSortGroup.h"

#include <algorithm>
#include <memory>

namespace {

class CIndiSortColumnStore : public IFormulaColumnStore {
public:
    CIndiSortColumnStore(CIndiSortGroup& group, std::string path) : m_group(group), m_path(std::move(path)) {}

    bool FindColumn(const std::string& styleName, int column, SFormulaColumnDef& out) const override
    {
        const CIndiSortData* d = Find(styleName, column);
        if (!d)
            return false;
        const CCondition& c = d->m_condition;
        out.formulaName = c.m_strName;
        out.line = c.m_test.m_wLineIndex;
        out.period = c.m_wPeriod;
        // The stored count is held to the array's size: -1 copies nothing, and a count above
        // kConditionParamCount copies just that many.
        out.params.assign(c.m_fParams, c.m_fParams + std::clamp(c.m_nParamCount, 0, kConditionParamCount));
        return true;
    }
    void StoreColumn(const std::string& styleName, int column, const SFormulaColumnDef& def) override
    {
        // The column's old definition goes, whatever its formula.
        if (CIndiSortData* old = Find(styleName, column))
            m_group.RemoveAndDelete(old);
        CIndiSortData* d = m_group.AddEntry(styleName, column, def.formulaName);
        if (!d)
            return;
        Apply(d->m_condition, def);
        // Apply writes straight into the condition, so the group has to be marked by hand; Save
        // skips a group that is not modified.
        m_group.SetModified();
        m_save.MarkChanged();
    }
    void SyncColumns(const std::string& styleName, const std::vector<uint32_t>& fields,
                     const std::vector<SFormulaColumnEntry>& entries) override
    {
        std::vector<SIndiSortListColumn> columns(fields.size());
        std::vector<PendingColumnCondition> pending;
        for (size_t c = 0; c < fields.size(); ++c)
            columns[c].fieldId = fields[c];
        for (const SFormulaColumnEntry& e : entries) {
            // An entry counts only while its column still shows the same field. With fields {600,
            // 5}, an entry for column 1 with field 601 is skipped.
            if (e.styleName != styleName || e.column >= columns.size() || columns[e.column].fieldId != e.fieldId)
                continue;
            columns[e.column].formulaName = e.def.formulaName;
            CIndiSortData* made = m_group.AddEntry(styleName, e.column, e.def.formulaName);
            if (!made)
                continue; // the formula is gone: nothing to store
            // SyncWithList takes ownership of pending conditions, so it gets a copy with the
            // list's values and the group keeps its own object.
            auto condition = std::make_unique<CCondition>(made->m_condition);
            Apply(*condition, e.def);
            pending.push_back({styleName, e.column, std::move(condition)});
        }
        // No direct write here: the file goes through m_save like the other changes.
        m_group.SyncWithList(styleName, columns, pending, false);
        if (m_group.IsModified())
            m_save.MarkChanged();
    }
    void Save()
    {
        m_save.Saved();
        if (m_group.IsModified())
            m_group.SaveFile(m_path);
    }

private:
    static void Apply(CCondition& condition, const SFormulaColumnDef& def)
    {
        condition.m_wPeriod = def.period;
        condition.m_test.m_wLineIndex = uint16_t(std::max(def.line, 0));
        if (!def.params.empty())
            condition.SetParams(int(def.params.size()), def.params.data());
    }
    CIndiSortData* Find(const std::string& styleName, int column) const
    {
        for (int i = 0; i < m_group.GetCount(); ++i)
            if (CIndiSortData* d = m_group.GetEntry(i); d && d->m_strListName == styleName && d->m_nColumn == column)
                return d;
        return nullptr;
    }
    CIndiSortGroup& m_group;
    std::string m_path;
    // A column's formula stored by the user is written soon after.
    CPendingSave m_save{[this] { Save(); }};
};

CIndiSortColumnStore* g_store = nullptr;

} // namespace

void LoadIndiSortStore(CIndiSortGroup& group, const std::string& userFolder)
{
    // A store from an earlier load is saved and taken out before the file is read again.
    SaveIndiSortStoreAtExit();
    const std::string path = userFolder + "isort.dat";
    // What a damaged file gave before its damage is not taken: no stored
    // formula columns, the default.
    if (group.LoadFile(path) != 1) {
        // Emptying the group must not count as a change, or the next save would write the empty
        // group over the file.
        group.DeleteAll();
        group.SetModified(false);
    }
    g_store = new CIndiSortColumnStore(group, path);
    SetFormulaColumnStore(g_store);
}

void SaveIndiSortStoreAtExit()
{
    if (!g_store)
        return;
    // Taken out before it is deleted, so the lists are never left with a dangling store.
    SetFormulaColumnStore(nullptr);
    g_store->Save();
    delete g_store;
    g_store = nullptr;
}
