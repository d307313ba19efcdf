/*
 * Copies, resolves, saves and loads chart templates. An item holds pane objects and a weight
 * table, and a pane keeps its formulas as names. Load reads the file through Serialize and then
 * lets each pane turn its names into borrowed pointers through the tree; before that step the
 * pointers do not reflect the names just read. Save writes to whatever path the item last
 * received. The storing and reading halves of each Serialize must keep the same field order, since
 * nothing in the stream labels a field.
 */
#include "formula/FormulaTemplate.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "foundation/util/PathUtil.h"
#include "platform/core/Archive.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

QV_IMPLEMENT_DYNCREATE(CCommonFormulaObj, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CFormulaTemplObj, CCommonFormulaObj)
QV_IMPLEMENT_DYNCREATE(CFormulaTemplItem, CQVObjGroup)

namespace {

constexpr uint32_t kFormulaClasses = 4;
// Far above any weight a drag or a template gives (they sum to a few).
constexpr float kMaxWeight = 1000.0f;

// Never returns, so code after a range check can rely on the checked values.
[[noreturn]] void Damaged(CArchive& ar)
{
    throw CArchiveException(CArchiveException::badIndex, ar.FileName());
}

} // namespace

float BuiltinPaneWeight(int n, int i)
{
    if (i < 0 || i >= n)
        return 0.0f;
    if (i == 0)
        return 1.0f;
    // Here n is at least 2, as i lies between 1 and n - 1. For n = 3 the weights are 1.0, 0.23 and
    // 0.23, sum 1.46, so the first pane gets about 68 percent of the height.
    return n == 2 ? 0.3f : n == 3 ? 0.23f : n == 4 ? 0.22f : n == 5 ? 0.18f : 0.15f;
}

const char* TemplateExtension(bool intraday)
{
    return intraday ? "itd" : "itl";
}

// The pointer is shared, not cloned: both entries then borrow the same formula object.
void CCommonFormulaObj::CopyFrom(const CCommonFormulaObj& other)
{
    m_strName = other.m_strName;
    m_dwClass = other.m_dwClass;
    m_pFormula = other.m_pFormula;
}

void CFormulaTemplObj::CopyFrom(const CFormulaTemplObj& other)
{
    CCommonFormulaObj::CopyFrom(other);
    m_dwPane = other.m_dwPane;
    m_dwParamCount = other.m_dwParamCount;
    std::copy(std::begin(other.m_fParams), std::end(other.m_fParams), m_fParams);
    m_bPricePane = other.m_bPricePane;
    m_dwPriceValue = other.m_dwPriceValue;
    m_arrOverlayCodes = other.m_arrOverlayCodes;
    for (int i = 0; i < kExtraCount; ++i) {
        m_strExtraNames[i] = other.m_strExtraNames[i];
        m_pExtraFormulas[i] = other.m_pExtraFormulas[i];
    }
}

// The lookup takes the name by reference and overwrites it on failure, so a later Save no longer
// holds the lost name. A null tree turns every name into "N/A". Extra slot i belongs to class i +
// 1, as class 0 is the pane's main indicator.
void CFormulaTemplObj::ResolveFormulas(const CFormulaTree* tree)
{
    const auto find = [tree](std::string& name, int cls) -> CFormulaObject* {
        CFormulaObject* f = tree && name != kTemplateNoFormula ? tree->FindFormula(name, cls) : nullptr;
        if (!f)
            name = kTemplateNoFormula;
        return f;
    };
    m_pFormula = find(m_strName, static_cast<int>(m_dwClass));
    for (int i = 0; i < kExtraCount; ++i)
        m_pExtraFormulas[i] = find(m_strExtraNames[i], i + 1);
}

void CFormulaTemplObj::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        // An empty name counts as no formula too; the 0 flag then stands alone, without name,
        // class or values.
        const uint32_t hasFormula = m_strName != kTemplateNoFormula && !m_strName.empty() ? 1 : 0;
        ar << m_dwPane << hasFormula;
        if (hasFormula) {
            // All 16 values follow whatever the count says, so the reader can take a fixed number
            // of them.
            ar << m_strName << m_dwClass << std::min(m_dwParamCount, kMaxValues);
            for (float v : m_fParams)
                ar << v;
        }
        ar << m_bPricePane;
        if (m_bPricePane) {
            ar << m_dwPriceValue;
            for (const std::string& name : m_strExtraNames)
                ar << (name.empty() ? std::string(kTemplateNoFormula) : name);
            ar << static_cast<uint32_t>(m_arrOverlayCodes.size());
            for (const std::string& code : m_arrOverlayCodes)
                ar << code;
        }
        return;
    }
    uint32_t hasFormula = 0;
    ar >> m_dwPane >> hasFormula;
    if (m_dwPane >= CFormulaTemplItem::kMaxPanes || hasFormula > 1)
        Damaged(ar);
    // Reset first, so that an object read a second time does not keep its earlier formula when the
    // flag is 0.
    m_strName = kTemplateNoFormula;
    m_dwClass = 0;
    m_dwParamCount = 0;
    if (hasFormula) {
        ar >> m_strName >> m_dwClass >> m_dwParamCount;
        if (m_dwClass >= kFormulaClasses || m_dwParamCount > kMaxValues)
            Damaged(ar);
        for (float& v : m_fParams)
            ar >> v;
    }
    ar >> m_bPricePane;
    m_arrOverlayCodes.clear();
    if (!m_bPricePane)
        return;
    ar >> m_dwPriceValue;
    for (std::string& name : m_strExtraNames)
        ar >> name;
    uint32_t overlays = 0;
    ar >> overlays;
    // Every code takes at least its length byte.
    if (overlays > ar.RemainingBytes())
        Damaged(ar);
    // A damaged count of 4000000000 with 200 bytes left has thrown by now, so this never asks for
    // more strings than the file has bytes left.
    m_arrOverlayCodes.resize(overlays);
    for (std::string& code : m_arrOverlayCodes)
        ar >> code;
}

CFormulaTemplItem::CFormulaTemplItem()
{
    m_wKindId = QVKIND_FORMULATEMPL;
}

// other must be a different item, because the own panes are deleted before its panes are read. The
// file path is copied as well: saving the copy writes to the source's file unless the path is
// changed first.
void CFormulaTemplItem::CopyFrom(const CFormulaTemplItem& other)
{
    DeleteAll();
    for (int i = 0; i < other.GetCount(); ++i)
        AddPane()->CopyFrom(*other.GetPane(i));
    m_strName = other.m_strName;
    m_strScopeKey = other.m_strScopeKey;
    m_dwPaneCount = other.m_dwPaneCount;
    m_dwScope = other.m_dwScope;
    m_dwChartKind = other.m_dwChartKind;
    m_fWeights = other.m_fWeights;
    m_strFilePath = other.m_strFilePath;
}

void CFormulaTemplItem::Clear()
{
    DeleteAll();
    m_dwPaneCount = 0;
    m_fWeights.fill(0.0f);
}

// Matches the number stored in the pane, not its position in the group; with duplicates the first
// one wins.
CFormulaTemplObj* CFormulaTemplItem::FindPane(uint32_t pane) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetPane(i)->m_dwPane == pane)
            return GetPane(i);
    return nullptr;
}

CFormulaTemplObj* CFormulaTemplItem::AddPane()
{
    auto* pane = new CFormulaTemplObj;
    Add(pane);
    return pane;
}

// Folder "T", scope 1, key "K", name "A" and chart kind 0 give "T/K/A.itl". The stored path
// changes only on success, so test the result before calling Save, which would otherwise use the
// earlier path.
std::string CFormulaTemplItem::BuildFilePath(const std::string& folder)
{
    // Names are typed by the user or read from files: each must stay one
    // path component below the template folder.
    if (!IsValidFileName(m_strName) || (m_dwScope != 0 && !IsValidFileName(m_strScopeKey)))
        return {};
    std::string dir = folder;
    if (m_dwScope != 0)
        dir += "/" + m_strScopeKey;
    const std::string path = dir + "/" + m_strName + "." + TemplateExtension(m_dwChartKind != 0);
    // Tested before any folder is created, so a refused path leaves nothing on disk.
    if (!IsPathInside(folder, path))
        return {};
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec)
        return {};
    m_strFilePath = path;
    return path;
}

int CFormulaTemplItem::Save()
{
    if (m_strFilePath.empty())
        return 0;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(m_strFilePath).parent_path(), ec);
    SetModified(true);
    return SaveFile(m_strFilePath);
}

int CFormulaTemplItem::Load(const std::string& path, const CFormulaTree* tree)
{
    // Kept even when reading fails, so an item rebuilt afterwards can be saved to this path.
    m_strFilePath = path;
    if (!LoadFile(path))
        return 0;
    for (int i = 0; i < GetCount(); ++i)
        GetPane(i)->ResolveFormulas(tree);
    return 1;
}

void CFormulaTemplItem::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, true);
        const uint32_t hasKey = m_strScopeKey.empty() ? 0 : 1;
        ar << std::min(m_dwPaneCount, kMaxPanes) << m_dwScope << m_strName << m_dwChartKind << hasKey;
        if (hasKey)
            ar << m_strScopeKey;
        SerializeChildren(ar, [] { return new CFormulaTemplObj; });
        // All 9 weights are stored regardless of the pane count.
        for (float w : m_fWeights)
            ar << w;
        return;
    }
    // The old panes go first: if the header is not accepted, the item is left without panes but
    // keeps its earlier name, scope and weights.
    DeleteAll();
    if (!SerializeFileHeader(ar, true))
        return;
    if (m_dwCount > kMaxPanes)
        Damaged(ar);
    uint32_t hasKey = 0;
    ar >> m_dwPaneCount >> m_dwScope >> m_strName >> m_dwChartKind >> hasKey;
    if (m_dwPaneCount > kMaxPanes || m_dwScope > 2 || m_dwChartKind > 1 || hasKey > 1)
        Damaged(ar);
    m_strScopeKey.clear();
    if (hasKey)
        ar >> m_strScopeKey;
    SerializeChildren(ar, [] { return new CFormulaTemplObj; });
    for (float& w : m_fWeights) {
        ar >> w;
        // The layout divides by their sum and casts to pixels: only finite,
        // non-negative weights are taken (0 falls back to the default).
        if (!std::isfinite(w) || w < 0.0f || w > kMaxWeight)
            w = 0.0f;
    }
    m_bModified = 0;
}
