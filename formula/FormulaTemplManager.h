#pragma once
// The program's indicator templates and its two lists of often-used
// indicators (K-line and intraday), which chart windows show as tabs under
// the chart; and the two default templates that carry each chart kind's pane
// set from one run of the program to the next ("default/day.itl",
// "default/real.itd" in the template folder). Chart windows copy the groups
// and keep their own copies. GUI thread only.

#include "formula/FormulaTemplate.h"

#include <string>
#include <vector>

class CSecurities;

// The often-used formulas of one chart kind.
class CCommonFmlGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CCommonFmlGroup)
public:
    CCommonFmlGroup() = default;
    ~CCommonFmlGroup() override { DeleteAll(); }
    void CopyFrom(const CCommonFmlGroup& other);
    CCommonFormulaObj* Entry(int i) const { return GetAtAs<CCommonFormulaObj>(i); }
    void AddEntry(CFormulaObject* formula, uint32_t formulaClass);
    // The captions of the strip's tabs, one per entry: the formula's name,
    // with "(选股)" after a screening formula's.
    std::vector<std::string> SetupTabs() const;
};

// Templates of one chart kind.
class CFormulaTemplGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CFormulaTemplGroup)
public:
    CFormulaTemplGroup() = default;
    ~CFormulaTemplGroup() override { DeleteAll(); }
    void CopyFrom(const CFormulaTemplGroup& other);
    CFormulaTemplItem* Item(int i) const { return GetAtAs<CFormulaTemplItem>(i); }
    CFormulaTemplItem* FindByName(const std::string& name) const;
    // Deletes the item's file and the item.
    void RemoveTemplate(CFormulaTemplItem* item);
    // The tab shown first (after a change of security).
    void SelectDefaultTab() { m_nSelected = 0; }
    void SelectTab(int tab) { m_nSelected = tab; }
    int SelectedTab() const { return m_nSelected; }

    // ---- the strip's tabs
    // At most this many templates get a tab; the last tab saves the chart's
    // panes as a new template.
    static constexpr int kMaxTemplateTabs = 12;
    static constexpr const char* kSaveTabCaption = "存为模板";
    // The items that apply to the security, in group order: every item of
    // scope 0, of scope 1 whose key is the name of the security's kind, and
    // of scope 2 whose key is its full code. Without a security: none.
    void BuildVisibleList(const CSecurities* security);
    const std::vector<CFormulaTemplItem*>& VisibleList() const { return m_visible; }
    // Builds the visible list and gives the tab captions: the names of its
    // first 12 items, then "存为模板".
    std::vector<std::string> SetupTabs(const CSecurities* security);
    // The template of tab i of the last set-up; null for the save tab, an
    // index outside the tabs, or an item no longer in the group.
    CFormulaTemplItem* TabTemplate(int tab) const;
    // The template of the selected tab (null as TabTemplate).
    CFormulaTemplItem* SelectedTemplate() const { return TabTemplate(m_nSelected); }
    int TemplateTabCount() const;

private:
    int m_nSelected = 0;
    std::vector<CFormulaTemplItem*> m_visible; // borrowed from the group
};

class CFormulaTemplManager {
public:
    // The built-in pane list of the default templates.
    static constexpr const char* kBuiltinDefaultList = "MA;VOL;MACD;KDJ;DDI;ARBR;DMI;CCI;OBV";

    void SetFormulaTree(CFormulaTree* tree) { m_pTree = tree; }
    // The user's template folder (…/inditempl).
    void SetFolder(const std::string& folder) { m_strFolder = folder; }
    const std::string& Folder() const { return m_strFolder; }

    // The often-used lists, the built-in and the saved default templates, and
    // every template file of the folder (and of its sub-folders but "default").
    void LoadAll();
    // The often-used lists from the tree's "day" and "real" lists; names the
    // tree lacks are dropped; an empty K-line list takes the built-in names
    // when useBuiltins is set.
    void LoadCommonFormulas(bool useBuiltins);
    // The default template of a chart kind built from the often-used list
    // (or the built-in list when it has fewer than 9 names), showing as many
    // panes as the chart kind's pane-count setting asks.
    void BuildDefaultTemplate(CFormulaTemplItem& item, bool intraday) const;
    // The saved default files; a missing or unreadable one is built.
    void LoadDefaultTemplates();
    // Writes item as the default of its chart kind; 1 when written.
    int SaveDefaultTemplate(CFormulaTemplItem& item, bool intraday);
    std::string DefaultTemplatePath(bool intraday) const;
    // The often-used entry of that formula name, null when none.
    CCommonFormulaObj* FindTemplate(const std::string& name, bool intraday) const;

    CFormulaTemplGroup& Templates(bool intraday) { return intraday ? m_realTemplates : m_klineTemplates; }
    // The built-in templates: their first item's names pad a chart's lists to 9.
    CFormulaTemplGroup& SystemTemplates(bool intraday) { return intraday ? m_realSystem : m_klineSystem; }
    CCommonFmlGroup& CommonFormulas(bool intraday) { return intraday ? m_realCommon : m_klineCommon; }
    CFormulaTemplItem& DefaultTemplate(bool intraday) { return intraday ? m_realDefault : m_klineDefault; }

private:
    void LoadTemplateFile(const std::string& path);
    void FillCommon(CCommonFmlGroup& group, const std::string& names, bool intraday);

    CFormulaTree* m_pTree = nullptr;
    std::string m_strFolder;
    CFormulaTemplGroup m_klineTemplates, m_realTemplates;
    CFormulaTemplGroup m_klineSystem, m_realSystem;
    CCommonFmlGroup m_klineCommon, m_realCommon;
    CFormulaTemplItem m_klineDefault, m_realDefault;
};

// The program's manager; null until start-up sets one.
CFormulaTemplManager* GetFormulaTemplManager();
void SetFormulaTemplManager(CFormulaTemplManager* manager);
