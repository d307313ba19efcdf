#pragma once
// The one layout tree of the program: the layout schemes found under the
// layout root, and the global PUBLIC pages of the quote-list, block-analysis,
// star-field and pool windows. Start-up calls Load once the markets are known;
// SaveAll writes only pages that changed, each atomically: soon after the
// tree is marked changed (SetModified), and at exit.
//
//   {root}PUBLIC/{title}.lyt              global pages
//   {root}{scheme}/PUBLIC/{page}.lyt      a scheme's pages for every market
//   {root}{scheme}/{market}/{page}.lyt    a scheme's pages for one market

#include "platform/core/WinTypes.h"
#include "platform/save/PendingSave.h"
#include "shell/layout/LayoutScheme.h"

#include <memory>
#include <string>
#include <vector>

class CSecuritiesList;

class CLayoutTree {
public:
    // String ids of the default global pages' titles and the default scheme's pages.
    enum : unsigned {
        IDS_PAGE_QUOTE_LIST = 63037,  // "动态显示牌"
        IDS_PAGE_SECTOR = 63039,      // "板块分析"
        IDS_PAGE_STAR_FIELD = 63054,  // "星空图窗口"
        IDS_PAGE_POOL = 63057,        // "股票池窗口"
        IDS_DEFAULT_SCHEME = 63080,   // "默认方案"
        IDS_PAGE_INTRADAY = 63081,    // "分时走势"
        IDS_PAGE_TECHNICAL = 63082,   // "技术分析"
        IDS_PAGE_FULL_SCREEN = 63481, // "全屏"
        IDS_PAGE_BASE_INFO = 62912,   // "基本资料"
    };

    // root: the layout folder (a '/' is added when missing); marketCodes: the
    // codes of the master list's markets in list order.
    CLayoutTree(const std::string& root, std::vector<std::string> marketCodes);
    ~CLayoutTree();
    CLayoutTree(const CLayoutTree&) = delete;
    CLayoutTree& operator=(const CLayoutTree&) = delete;

    // The program's tree, set by the shell at start-up.
    static CLayoutTree* GetGlobal();
    static void SetGlobal(CLayoutTree* tree);
    // The codes of a list's markets, in list order.
    static std::vector<std::string> MarketCodesOf(const CSecuritiesList& list);

    BOOL Load();
    BOOL SaveAll();

    CLayoutSchemeGroup* FindScheme(const std::string& name) const;
    CMarketLayoutScheme* FindMarketScheme(const std::string& scheme, const std::string& marketCode) const;
    CLayoutItemGroup* FindPage(const std::string& scheme, const std::string& marketCode, const std::string& name) const;
    CLayoutItemGroup* FindPublicPage(const std::string& title) const;

    // 1 when a scheme of a valid, unused name was made with at least one
    // written copy of the given pages; 0 otherwise.
    int CreateScheme(const std::string& name, const std::vector<const CLayoutItemGroup*>& pages);
    // 1 when the scheme was there: its folder is deleted with its pages.
    int DeleteScheme(const std::string& name);
    // 1 when the layout folder was deleted (the model is then emptied); 0 otherwise.
    int RestoreDefaults();

    void LoadPublic();
    void SavePublic();
    void CreateDefaultPublicPages();
    void CreateDefaultScheme();

    const std::string& GetRoot() const { return m_strRoot; }
    const std::vector<std::unique_ptr<CLayoutSchemeGroup>>& Schemes() const { return m_arrSchemes; }
    const LayoutPageList& PublicPages() const { return m_arrPublicPages; }
    bool IsModified() const { return m_bModified; }
    void SetModified(bool modified = true)
    {
        m_bModified = modified;
        if (modified)
            m_save.MarkChanged();
    }

private:
    std::string PublicFolder() const { return m_strRoot + kPublicFolderName + "/"; }
    std::unique_ptr<CLayoutItemGroup> NewGlobalPage(const std::string& title) const;

    std::string m_strRoot;
    std::vector<std::string> m_arrMarketCodes;
    std::vector<std::unique_ptr<CLayoutSchemeGroup>> m_arrSchemes;
    LayoutPageList m_arrPublicPages;
    bool m_bModified = false;
    CPendingSave m_save{[this] { SaveAll(); }};
};
