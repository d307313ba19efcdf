/*
 * Builds the lists of often-used formulas and the chart templates, for daily and intraday charts
 * separately, and turns them into tab captions. LoadAll is the entry point: it fills the common
 * lists, the system and default templates and then the template files found in the folder.
 * Formulas are looked up by name in m_pTree, so the tree has to be set and filled first, or the
 * lists stay empty. For tabs, SetupTabs chooses the templates that apply to a security, and
 * TabTemplate maps a tab index back to one of them.
 */
#include "formula/FormulaTemplManager.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/PathUtil.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/util/TextHelpers.h"
#include "securities/SecKindInfo.h"
#include "securities/Securities.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

QV_IMPLEMENT_DYNCREATE(CCommonFmlGroup, CQVObjGroup)
QV_IMPLEMENT_DYNCREATE(CFormulaTemplGroup, CQVObjGroup)

namespace {

constexpr int kIndicatorClass = 0;
constexpr uint32_t kScreeningClass = 1;
// The often-used indicators when the user has none.
constexpr const char* kBuiltinCommon = "ARBR;BIAS;CCI;CR;DMI;KD;KDJ;MACD;OBV;PSY;RSI;WR;MA;VOL;DDI";

std::vector<std::string> Names(const std::string& list)
{
    std::vector<std::string> names;
    SplitString(list, names, ";");
    // Doubled or trailing separators leave empty names, which are dropped: MA;;VOL; gives MA and
    // VOL.
    names.erase(std::remove(names.begin(), names.end(), std::string()), names.end());
    return names;
}

CFormulaTemplManager* g_manager = nullptr;

} // namespace

CFormulaTemplManager* GetFormulaTemplManager()
{
    return g_manager;
}

void SetFormulaTemplManager(CFormulaTemplManager* manager)
{
    g_manager = manager;
}

void CCommonFmlGroup::CopyFrom(const CCommonFmlGroup& other)
{
    // The own entries go first, so other has to be a different group.
    DeleteAll();
    for (int i = 0; i < other.GetCount(); ++i) {
        auto* entry = new CCommonFormulaObj;
        entry->CopyFrom(*other.Entry(i));
        Add(entry);
    }
}

void CCommonFmlGroup::AddEntry(CFormulaObject* formula, uint32_t formulaClass)
{
    auto* entry = new CCommonFormulaObj;
    // The name is copied beside the pointer, so SetupTabs and FindTemplate need only the entry and
    // not the formula.
    entry->m_strName = formula->m_strName;
    entry->m_dwClass = formulaClass;
    entry->m_pFormula = formula;
    Add(entry);
}

std::vector<std::string> CCommonFmlGroup::SetupTabs() const
{
    std::vector<std::string> captions;
    for (int i = 0; i < GetCount(); ++i) {
        const CCommonFormulaObj* entry = Entry(i);
        // The suffix marks screening formulas. Entries made by FillCommon are of the indicator
        // class and go without it.
        captions.push_back(entry->m_strName + (entry->m_dwClass == kScreeningClass ? "(选股)" : ""));
    }
    return captions;
}

void CFormulaTemplGroup::CopyFrom(const CFormulaTemplGroup& other)
{
    // The visible list points into the items, so it is emptied before they are deleted. It stays
    // empty until BuildVisibleList runs for a security.
    m_visible.clear();
    DeleteAll();
    for (int i = 0; i < other.GetCount(); ++i) {
        auto* item = new CFormulaTemplItem;
        item->CopyFrom(*other.Item(i));
        Add(item);
    }
    m_nSelected = 0;
}

CFormulaTemplItem* CFormulaTemplGroup::FindByName(const std::string& name) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (Item(i)->m_strName == name)
            return Item(i);
    return nullptr;
}

// Deletes the template's file as well, since LoadAll would otherwise bring the template back. A
// file that cannot be removed is passed over and the item still goes. An item of another group is
// left alone.
void CFormulaTemplGroup::RemoveTemplate(CFormulaTemplItem* item)
{
    if (IndexOf(item) < 0)
        return;
    // Done while the item still exists, so that no tab keeps a pointer to it.
    m_visible.erase(std::remove(m_visible.begin(), m_visible.end(), item), m_visible.end());
    if (!item->GetFilePath().empty()) {
        std::error_code ec;
        std::filesystem::remove(item->GetFilePath(), ec);
    }
    RemoveAndDelete(item);
}

void CFormulaTemplGroup::BuildVisibleList(const CSecurities* security)
{
    m_visible.clear();
    if (!security)
        return;
    const SSecKindInfo* kind = security->GetKindInfo();
    const std::string code = security->GetFullCode();
    for (int i = 0; i < GetCount(); ++i) {
        CFormulaTemplItem* item = Item(i);
        // Scope 0 applies to every security, scope 1 to those whose kind name equals the key, and
        // scope 2 to the one with that full code. Any other scope is never shown.
        const bool applies = item->m_dwScope == 0 || (item->m_dwScope == 1 && kind && item->m_strScopeKey == kind->name) ||
                             (item->m_dwScope == 2 && item->m_strScopeKey == code);
        if (applies)
            m_visible.push_back(item);
    }
}

int CFormulaTemplGroup::TemplateTabCount() const
{
    return std::min(static_cast<int>(m_visible.size()), kMaxTemplateTabs);
}

std::vector<std::string> CFormulaTemplGroup::SetupTabs(const CSecurities* security)
{
    BuildVisibleList(security);
    std::vector<std::string> captions;
    for (int i = 0; i < TemplateTabCount(); ++i)
        captions.push_back(m_visible[size_t(i)]->m_strName);
    // The save tab always comes last, after at most kMaxTemplateTabs templates. With 3 templates
    // the captions number 4, and TabTemplate(3) returns null for the save tab.
    captions.push_back(kSaveTabCaption);
    return captions;
}

CFormulaTemplItem* CFormulaTemplGroup::TabTemplate(int tab) const
{
    if (tab < 0 || tab >= TemplateTabCount())
        return nullptr;
    CFormulaTemplItem* item = m_visible[size_t(tab)];
    // The list may be older than the group: LoadAll deletes the items without rebuilding it. Only
    // an item still in the group is returned.
    return IndexOf(item) >= 0 ? item : nullptr;
}

void CFormulaTemplManager::LoadAll()
{
    LoadCommonFormulas(true);
    m_klineSystem.DeleteAll();
    m_realSystem.DeleteAll();
    for (bool intraday : {false, true}) {
        auto* item = new CFormulaTemplItem;
        BuildDefaultTemplate(*item, intraday);
        SystemTemplates(intraday).Add(item);
    }
    // Comes before the folder test, so the default templates exist even when there is no template
    // folder.
    LoadDefaultTemplates();

    m_klineTemplates.DeleteAll();
    m_realTemplates.DeleteAll();
    namespace fs = std::filesystem;
    std::error_code ec;
    if (m_strFolder.empty() || !fs::is_directory(m_strFolder, ec))
        return;
    // Sorted, so that the tabs come in the same order on every start.
    std::vector<fs::path> files, folders;
    for (const fs::directory_entry& e : fs::directory_iterator(m_strFolder, ec))
        (e.is_directory(ec) ? folders : files).push_back(e.path());
    for (const fs::path& folder : folders) {
        // Its files are read by LoadDefaultTemplates through fixed paths; loading them here would
        // show them a second time as ordinary templates. Other subfolders are searched one level
        // deep.
        if (folder.filename() == "default")
            continue;
        for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
            if (!e.is_directory(ec))
                files.push_back(e.path());
    }
    // Whole paths are compared, so files of the folder itself and of its subfolders are sorted
    // together.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        LoadTemplateFile(file.string());
}

// The extension alone decides between the daily and the intraday group, and files with any other
// are ignored. The item is freed if loading fails; otherwise the group takes it over.
void CFormulaTemplManager::LoadTemplateFile(const std::string& path)
{
    const std::string ext = GetFileExtension(GetPathLastComponent(path));
    if (ext != TemplateExtension(false) && ext != TemplateExtension(true))
        return;
    auto item = std::make_unique<CFormulaTemplItem>();
    if (!item->Load(path, m_pTree))
        return;
    Templates(ext == TemplateExtension(true)).Add(item.release());
}

void CFormulaTemplManager::FillCommon(CCommonFmlGroup& group, const std::string& names, bool intraday)
{
    for (const std::string& name : Names(names)) {
        CFormulaObject* formula = m_pTree ? m_pTree->FindFormula(name, kIndicatorClass) : nullptr;
        // Names the tree does not know are skipped, so a group can be shorter than its list.
        if (!formula)
            continue;
        (intraday ? formula->m_bInIntradayList : formula->m_bInDayList) = 1;
        group.AddEntry(formula, kIndicatorClass);
    }
}

void CFormulaTemplManager::LoadCommonFormulas(bool useBuiltins)
{
    m_klineCommon.DeleteAll();
    m_realCommon.DeleteAll();
    if (!m_pTree)
        return;
    FillCommon(m_klineCommon, m_pTree->GetOftenList("day"), false);
    // Tests the entries found, not the text of the list, so a list of unknown names falls back as
    // well. The intraday list has no such fallback and may stay empty.
    if (m_klineCommon.GetCount() == 0 && useBuiltins)
        FillCommon(m_klineCommon, kBuiltinCommon, false);
    FillCommon(m_realCommon, m_pTree->GetOftenList("real"), true);
}

void CFormulaTemplManager::BuildDefaultTemplate(CFormulaTemplItem& item, bool intraday) const
{
    item.Clear();
    std::vector<std::string> names = Names(m_pTree ? m_pTree->GetOftenList(intraday ? "real" : "day") : "");
    // A list too short to fill all panes is replaced as a whole, not topped up from the built-in
    // one.
    if (names.size() < CFormulaTemplItem::kMaxPanes)
        names = Names(kBuiltinDefaultList);
    for (size_t i = 0; i < names.size() && i < CFormulaTemplItem::kMaxPanes; ++i) {
        CFormulaObject* formula = m_pTree ? m_pTree->FindFormula(names[i], kIndicatorClass) : nullptr;
        if (!formula)
            continue;
        CFormulaTemplObj* pane = item.AddPane();
        // The number is the position in the name list, so an unknown second name leaves pane
        // numbers 0, 2 and so on.
        pane->m_dwPane = static_cast<uint32_t>(i);
        pane->m_strName = formula->m_strName;
        pane->m_pFormula = formula;
        // Held to 16, the size of the formula's m_params, which the loop below reads.
        pane->m_dwParamCount = static_cast<uint32_t>(std::clamp(formula->GetParamCount(), 0, 16));
        for (uint32_t k = 0; k < pane->m_dwParamCount; ++k)
            pane->m_fParams[k] = formula->m_params[k].m_fDefault;
        if (i == 0) {
            pane->m_bPricePane = 1;
            pane->m_dwPriceValue = 1;
        }
    }
    const int wanted = static_cast<int>(
        GetMirrorSetting(intraday ? SET_INTRADAY_INDICATOR_PANES : SET_KCHART_INDICATOR_PANES));
    // With 4 panes a setting of 0 gives 1 and a setting of 9 gives 4. The inner max keeps the
    // upper bound at 1 for an empty template, as std::clamp needs bounds in order; the pane count
    // is then set to 0 below.
    const int count = std::clamp(wanted, 1, std::max(1, item.GetCount()));
    item.m_dwPaneCount = static_cast<uint32_t>(item.IsEmpty() ? 0 : count);
    item.m_strName = "默认";
    item.m_dwScope = 0;
    item.m_dwChartKind = intraday ? 1 : 0;
    if (count >= 2)
        for (int i = 0; i < static_cast<int>(CFormulaTemplItem::kMaxPanes); ++i)
            item.m_fWeights[size_t(i)] = BuiltinPaneWeight(count, i);
}

std::string CFormulaTemplManager::DefaultTemplatePath(bool intraday) const
{
    return m_strFolder + "/default/" + (intraday ? "real." : "day.") + TemplateExtension(intraday);
}

void CFormulaTemplManager::LoadDefaultTemplates()
{
    for (bool intraday : {true, false}) {
        CFormulaTemplItem& item = DefaultTemplate(intraday);
        item.Clear();
        // A missing, unreadable or empty file leads to the built default, which begins with Clear
        // and so drops anything half loaded.
        if (m_strFolder.empty() || !item.Load(DefaultTemplatePath(intraday), m_pTree) || item.IsEmpty())
            BuildDefaultTemplate(item, intraday);
        // Set for a built template too, so that saving it creates the default file.
        item.SetFilePath(DefaultTemplatePath(intraday));
    }
}

// Changes the item's path for good: later saves of the same item also go to the default file.
// Without a folder nothing is saved and the result is 0.
int CFormulaTemplManager::SaveDefaultTemplate(CFormulaTemplItem& item, bool intraday)
{
    if (m_strFolder.empty())
        return 0;
    item.SetFilePath(DefaultTemplatePath(intraday));
    return item.Save();
}

// Searches the often-used formulas, not the template groups, and returns the first entry of that
// name.
CCommonFormulaObj* CFormulaTemplManager::FindTemplate(const std::string& name, bool intraday) const
{
    const CCommonFmlGroup& group = intraday ? m_realCommon : m_klineCommon;
    for (int i = 0; i < group.GetCount(); ++i)
        if (group.Entry(i)->m_strName == name)
            return group.Entry(i);
    return nullptr;
}
