#pragma once
// The list styles and the list pages. The manager loads every style at
// start-up (the user style folder, then the built-in styles, which a user
// style of the same name overrides), finds them by name, writes a changed
// style back into the file it came from and deletes a style from its file.
// It keeps the tab list of block groups the quote lists offer and the
// realtime update counter that the list loads use for the change highlight,
// and it loads a list's page: the block's securities in list order and the
// texts and colour states of the rows asked for.
//
// Style names come from files copied between machines and from typing: a
// style is only ever written to the file it was read from, or (a new or
// built-in style) to <folder>/<name>.xml when the name is a safe single file
// name (IsValidStyleName); nothing else is written or deleted.
//
// Everything runs on the GUI thread except LoadAllRowsForWorker.

#include "foundation/xml/XmlDoc.h"
#include "quotelists/ReportListStyleXml.h"
#include "quotelists/SecReportListInfoBase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CFieldCatalog;
class CRealDataCtrlManager;
class CSecBlock;
class CSecBlockManager;
class CSecuritiesList;
class CSecurities;

// True for a style name that can be its own file name: the rule of page names
// (valid UTF-8 that GBK holds, at most 120 GBK bytes, no control character,
// none of " * / : < > ? \ |, no blank, tab or '.' at either end).
bool IsValidStyleName(const std::string& name);
// folder + name + ".xml" for a valid name inside the folder; empty otherwise.
std::string StyleFilePathFor(const std::string& folder, const std::string& name);

// Style files larger than this are not read.
constexpr size_t kMaxStyleFileBytes = 4u << 20;

// What a load of every row reports while it runs (on the worker thread).
class IListLoadProgress {
public:
    virtual ~IListLoadProgress() = default;
    virtual void OnRange(int total) {}
    // A row was loaded; false stops the load.
    virtual bool OnRow(CSecurities& security) { return true; }
    virtual void OnDone(bool loaded) {}
};

class CReportListCtrlManager {
public:
    // Loads every style of the folder (path with or without a trailing '/';
    // empty: only the built-in styles). The tab list is rebuilt by RebuildTabList.
    explicit CReportListCtrlManager(const std::string& styleFolder = std::string());
    CReportListCtrlManager(const std::string& styleFolder, const CFieldCatalog& catalog);
    virtual ~CReportListCtrlManager() = default;
    CReportListCtrlManager(const CReportListCtrlManager&) = delete;
    CReportListCtrlManager& operator=(const CReportListCtrlManager&) = delete;

    // The program's manager (set by the shell), or null.
    static CReportListCtrlManager* GetGlobal();
    static void SetGlobal(CReportListCtrlManager* manager);

    // ---- styles
    bool ReadStyleFile(const std::string& xmlText, StyleList& target, const std::string& sourceFile = std::string());
    // Every *.xml of the folder in name order, then the built-in text; sorted
    // by ID (stable); nextStyleId = last ID + 1.
    void LoadAllStyles();
    // Pristine built-in styles into builtInStyles, once.
    bool LoadBuiltInStyles();
    SReportListStyle* FindStyle(const std::string& name);
    // Adds a new style (a new page): it takes nextStyleId, which then grows
    // by 1. Null when the name is not a valid style name or is taken.
    SReportListStyle* AddStyle(const SReportListStyle& style);
    // Writes the style into its file (see the file comment) and clears its
    // modified flag. False when nothing could be written; a damaged file is
    // moved aside (name + ".bad") and reported first.
    bool WriteStyleFile(SReportListStyle* style);
    // Removes the style of that name from its file (the file goes when it
    // held no other style) and from the list. False when no style has the
    // name or its file could not be changed.
    bool DeleteStyle(const std::string& name);
    static bool CompareStyleId(const SReportListStyle& a, const SReportListStyle& b) { return a.ID < b.ID; }
    const std::string& GetStyleFolder() const { return m_strStyleFolder; }

    // ---- tabs
    // Per market its kind blocks, then the generated, self-selected and user
    // blocks of the block manager; then onTabListRebuilt. The globals when null.
    void RebuildTabList(CSecuritiesList* list = nullptr, CSecBlockManager* blocks = nullptr);

    // ---- list pages
    // Loads the page info.firstRow .. + info.rowsToLoad (the list order is
    // rebuilt first). FALSE without style columns, without a block, or when
    // the first row lies beyond the row count.
    bool LoadListData(CSecReportListInfoBase& info);
    // LoadListData of the rows [firstRow, firstRow + count) only (1-based):
    // what a view asks for its visible rows.
    bool LoadRowRange(CSecReportListInfoBase& info, uint32_t firstRow, uint32_t count);
    // Every row of the current tab's block with range-statistics cells, for a
    // worker; progress may be null. Stops early when OnRow returns false.
    bool LoadAllRowsForWorker(CSecReportListInfoBase& info, IListLoadProgress* progress);
    // Appends the block's securities in list order.
    void BuildRowList(CSecReportListInfoBase& info, std::vector<SListRowItem>& rows);
    // Rebuilds info.rows (BuildRowList) and info.rowCount; false without a block.
    bool OrderRows(CSecReportListInfoBase& info);
    // The cells of one row as a list shows them, with the change flag kept
    // only for a security of the latest update when the list's stamp is old.
    void LoadRowCells(const CSecReportListInfoBase& info, CSecurities& security, SListRowCells& cells) const;
    // The next (previous) security in the list's order, wrapping at the ends;
    // for a security outside the list's block, in code order of its market-kind block.
    CSecurities* GetAdjacentSecurity(CSecReportListInfoBase* info, CSecurities* security, bool next);

    // ---- fields
    std::vector<std::vector<CSecBlock*>> tabLists;
    // Grows by 1 for every batch of quotes written (QuoteListChanges.h has the listener).
    uint32_t updateCounter = 0;
    StyleList styles;
    StyleList builtInStyles;
    CXmlDoc styleDoc;
    uint32_t nextStyleId = 0;

    // The quote list region shows a block (the shared document records it).
    std::function<void(CSecBlock*)> onQuoteListBlockShown;
    // The tab list was rebuilt: the quote lists rebuild their tabs.
    std::function<void()> onTabListRebuilt;

private:
    // Adds the styles of one file of the style folder; a damaged file gives
    // none, is told once and put aside (false).
    bool ReadUserStyleFile(const std::string& path);
    bool WriteStyleToFile(const SReportListStyle& style, const std::string& path);

    const CFieldCatalog& m_catalog;
    std::string m_strStyleFolder; // ends with '/' unless empty
};
