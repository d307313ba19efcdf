/*
 * Keeps the quote-list styles and fills list pages with ordered, formatted rows. At construction
 * the style folder is read, then the built-in styles, into one list that FindStyle, AddStyle,
 * WriteStyleFile and DeleteStyle work on. File reading and writing share one parser document, so a
 * step that inspects it must follow directly on the one that filled it. For a page, LoadListData
 * collects the columns, OrderRows has BuildRowList sort the block's members, and LoadRowCells
 * formats the requested rows. The update counter set against a list's load stamp decides whether
 * changed cells may flash.
 */
#include "quotelists/ReportListCtrlManager.h"

#include "foundation/util/PathUtil.h"
#include "foundation/util/XmlFileUtil.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "quotelists/CellColorState.h"
#include "quotelists/FieldCatalog.h"
#include "quotelists/FormulaColumns.h"
#include "quotelists/RealDataCtrlManager.h"
#include "resources/StringTable.h"
#include "securities/FieldText.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/layout/LayoutNames.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

namespace {

CReportListCtrlManager* g_pManager = nullptr;

// Style files have the top element the program writes them with; any other
// is not a style file (and writing into it would put it aside).
constexpr const char kStyleFileTop[] = "Styles";

bool IsStyleFileTop(CXmlDoc& doc)
{
    // Reading the styles has moved the document's position, so the search goes back to the start.
    doc.ResetPos();
    return doc.FindElem(kStyleFileTop);
}

bool HasXmlSuffix(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return tail == ".xml";
}

} // namespace

bool IsValidStyleName(const std::string& name)
{
    return IsValidPageName(name);
}

// An empty result means no path, which WriteStyleFile treats as failure and DeleteStyle as no file
// to touch.
std::string StyleFilePathFor(const std::string& folder, const std::string& name)
{
    if (folder.empty() || !IsValidStyleName(name))
        return {};
    std::string path = folder;
    EnsureTrailingBackslash(path);
    path += name + ".xml";
    return IsPathInside(folder, path) ? path : std::string();
}

CReportListCtrlManager* CReportListCtrlManager::GetGlobal()
{
    return g_pManager;
}

void CReportListCtrlManager::SetGlobal(CReportListCtrlManager* manager)
{
    g_pManager = manager;
}

CReportListCtrlManager::CReportListCtrlManager(const std::string& styleFolder)
    : CReportListCtrlManager(styleFolder, GetFieldCatalog())
{
}

CReportListCtrlManager::CReportListCtrlManager(const std::string& styleFolder, const CFieldCatalog& catalog)
    : m_catalog(catalog), m_strStyleFolder(styleFolder)
{
    // LoadAllStyles joins this folder and a bare file name, so the separator must be there before
    // it runs.
    EnsureTrailingBackslash(m_strStyleFolder);
    LoadAllStyles();
}

bool CReportListCtrlManager::ReadStyleFile(const std::string& xmlText, StyleList& target,
                                           const std::string& sourceFile)
{
    return ReadStyleText(styleDoc, xmlText, target, m_catalog, sourceFile);
}

void CReportListCtrlManager::LoadAllStyles()
{
    // Pointers that FindStyle or AddStyle gave out earlier are dead after this.
    styles.clear();
    if (!m_strStyleFolder.empty()) {
        namespace fs = std::filesystem;
        std::vector<std::string> files;
        // ec ends the listing without a message when the folder cannot be read; sec is separate,
        // so one odd entry does not stop the rest. A regular file over the size limit is passed
        // over silently.
        std::error_code ec;
        // Whatever stands under a style file's name is listed, a folder or a
        // loop of links too, so that its damage is told.
        for (fs::directory_iterator it(m_strStyleFolder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            std::error_code sec;
            if (HasXmlSuffix(name) && (!it->is_regular_file(sec) || it->file_size(sec) <= kMaxStyleFileBytes))
                files.push_back(name);
        }
        // Name order, so which of two same-named styles wins does not depend on the folder.
        std::sort(files.begin(), files.end());
        for (const std::string& name : files)
            ReadUserStyleFile(m_strStyleFolder + name);
    }
    ReadStyleFile(BuiltInStyleText(), styles);
    // nextStyleId takes the ID at the back, so the order must put the highest there: a last ID of
    // 12 makes the next one 13, an empty list starts at 1.
    styles.sort(CompareStyleId);
    nextStyleId = styles.empty() ? 1 : styles.back().ID + 1u;
}

// Styles are read into a list of their own and joined to the shared one only after the file has
// passed the form and top-element tests, so a rejected file adds nothing. Those tests look at
// styleDoc and so must come after ReadStyleFile.
bool CReportListCtrlManager::ReadUserStyleFile(const std::string& path)
{
    std::string text;
    StyleList read;
    if (CXmlDoc::ReadTextFile(path, text) && ReadStyleFile(text, read, path) && styleDoc.IsWellFormed() &&
        IsStyleFileTop(styleDoc)) {
        // The first file of the folder to name a style wins.
        for (auto it = read.begin(); it != read.end();) {
            // splice moves the node into styles, after which ++it would walk that list instead of
            // read; the successor is fetched first.
            auto next = std::next(it);
            if (!FindStyleByName(it->Name, styles))
                styles.splice(styles.end(), read, it);
            it = next;
        }
        return true;
    }
    // Empty, not XML, cut short, not a style file, or a folder or a loop of
    // links in its place: told once and put aside; the built-in styles stand
    // in for it, and a style written later makes the file anew. A file that
    // is there but may not be read (permissions) is told and left alone.
    QVMessageBox(Format(LoadResString(63814).c_str(), GetFileNamePart(path).c_str()), MB_OK | MB_ICONWARNING);
    if (IsNeverReadableAsFile(path) || ::access(path.c_str(), R_OK) == 0)
        MoveFileAside(path);
    return false;
}

bool CReportListCtrlManager::LoadBuiltInStyles()
{
    if (builtInStyles.empty())
        ReadStyleFile(BuiltInStyleText(), builtInStyles);
    return true;
}

SReportListStyle* CReportListCtrlManager::FindStyle(const std::string& name)
{
    return FindStyleByName(name, styles);
}

// The name must be valid and not yet taken, else the result is null. The stored copy gets a fresh
// ID, and clearing sourceFile makes the first write derive its path from the name rather than go
// to the file of the style it was copied from.
SReportListStyle* CReportListCtrlManager::AddStyle(const SReportListStyle& style)
{
    if (!IsValidStyleName(style.Name) || FindStyle(style.Name))
        return nullptr;
    styles.push_back(style);
    SReportListStyle& added = styles.back();
    added.ID = static_cast<uint16_t>(nextStyleId++);
    added.sourceFile.clear();
    return &added;
}

bool CReportListCtrlManager::WriteStyleToFile(const SReportListStyle& style, const std::string& path)
{
    // A damaged file is moved aside and reported by the helper; the style is
    // then written into a fresh document. It never ends the program.
    CreateXmlFileIfMissing(path, styleDoc, "报价表样式", kStyleFileTop);
    WriteStyleElement(styleDoc, style);
    return styleDoc.Save(path);
}

// Writes back to the file the style came from, or to one named after it. sourceFile and modified
// change only once the save has succeeded, so a failure leaves the style's modified mark as it
// was.
bool CReportListCtrlManager::WriteStyleFile(SReportListStyle* style)
{
    if (!style)
        return false;
    std::string path = style->sourceFile;
    if (path.empty())
        path = StyleFilePathFor(m_strStyleFolder, style->Name);
    if (path.empty())
        return false;
    if (!WriteStyleToFile(*style, path))
        return false;
    style->sourceFile = path;
    style->modified = 0;
    return true;
}

// The file is dealt with before the list, so a failed read, save or removal returns false with the
// style still in memory.
bool CReportListCtrlManager::DeleteStyle(const std::string& name)
{
    SReportListStyle* style = FindStyle(name);
    if (!style)
        return false;
    std::string path = style->sourceFile;
    if (path.empty())
        path = StyleFilePathFor(m_strStyleFolder, name);
    if (!path.empty() && std::filesystem::exists(path)) {
        std::string text;
        if (!CXmlDoc::ReadTextFile(path, text))
            return false;
        styleDoc.SetDoc(text);
        int remaining = 0;
        const bool removed = RemoveStyleElement(styleDoc, name, remaining);
        // A file may hold several styles: removing one of three leaves 2 and the file is saved,
        // removing a lone one leaves 0 and the file is deleted.
        if (removed && remaining > 0) {
            if (!styleDoc.Save(path))
                return false;
        } else if (removed || style->sourceFile.empty()) {
            std::error_code ec;
            if (!std::filesystem::remove(path, ec) && ec)
                return false;
        }
    }
    for (auto it = styles.begin(); it != styles.end(); ++it)
        if (&*it == style) {
            styles.erase(it);
            break;
        }
    return true;
}

// The order is fixed: one entry per market, then system, self-selected and user blocks. Three
// markets put system blocks at index 3, self-selected at 4 and user blocks at 5; a null market
// adds no entry and shifts the later ones down.
void CReportListCtrlManager::RebuildTabList(CSecuritiesList* list, CSecBlockManager* blocks)
{
    if (!list)
        list = CSecuritiesList::GetGlobal();
    if (!blocks)
        blocks = CSecBlockManager::GetGlobal();
    tabLists.clear();
    if (list)
        for (int m = 0; m < list->GetMarketCount(); ++m)
            if (CSecMarket* market = list->GetMarketAt(m))
                tabLists.push_back(market->KindBlocks());
    if (blocks) {
        tabLists.push_back(blocks->GetSystemBlockList());
        tabLists.push_back(blocks->GetSelfSelectedList());
        std::vector<CSecBlock*> user;
        for (const CSecBlock& b : blocks->GetBlockList())
            if (!b.IsGroup() && b.HasFlags(BLOCK_FLAG_USER))
                user.push_back(const_cast<CSecBlock*>(&b));
        tabLists.push_back(std::move(user));
    }
    if (onTabListRebuilt)
        onTabListRebuilt();
}

// ---- list pages ------------------------------------------------------------

void CReportListCtrlManager::BuildRowList(CSecReportListInfoBase& info, std::vector<SListRowItem>& rows)
{
    const CSecBlock* block = info.GetListBlock();
    if (!block)
        return;
    // An unsorted self-selected block keeps its members' own order, numbered from 1: the first row
    // has value 0 and text "1".
    if (info.sortColumn == 0 && block->HasFlags(BLOCK_FLAG_SELF)) {
        const std::vector<CSecurities*>& members = block->Members();
        rows.reserve(rows.size() + members.size());
        for (size_t i = 0; i < members.size(); ++i)
            rows.push_back({members[i], static_cast<float>(i), std::to_string(i + 1)});
        return;
    }
    if (info.columns.empty())
        return;
    // sortColumn counts from 1, so 3 means index 2; 0 or below falls back to the first column.
    const size_t column = info.sortColumn > 0 ? static_cast<size_t>(info.sortColumn - 1) : 0;
    if (column >= info.columns.size())
        return;
    if (info.sortOrder != kSortAscending && info.sortOrder != kSortDescending)
        info.sortOrder = kSortAscending;
    const uint32_t fieldId = info.columns[column].fieldId;
    if (IsFormulaColumnField(fieldId) && info.formulaValues && !info.IsRangeStatistics()) {
        // The grid's own values, not the security's: two lists may hold
        // different formulas in one slot.
        std::vector<CSecurities*> ordered = block->Members();
        const int slot = int(fieldId) - kFormulaColumnFirstField;
        OrderByFormulaColumn(*info.formulaValues, slot, info.sortOrder == kSortAscending, ordered);
        rows.reserve(rows.size() + ordered.size());
        for (CSecurities* s : ordered) {
            const float v = info.formulaValues->Get(s, slot);
            const bool missing = IsFormulaColumnNoValue(v);
            rows.push_back({s, missing ? 0.0f : v, missing ? s->GetCode() : std::string()});
        }
        return;
    }
    SListSortRange range;
    if (info.IsRangeStatistics())
        range = {true, info.rangeStart, info.rangeEnd};
    info.sortKeys.Order(CRealDataCtrlManager::GetGlobal(), info.columns[column].fieldId, info.sortOrder, *block,
                        range, rows);
}

bool CReportListCtrlManager::OrderRows(CSecReportListInfoBase& info)
{
    const CSecBlock* block = info.GetListBlock();
    if (!block)
        return false;
    // The count comes from the block, not the rows: BuildRowList can return none, for example when
    // sortColumn lies past the last column, so loops must go by rows.size().
    info.rowCount = static_cast<uint32_t>(block->Members().size());
    std::vector<SListRowItem> rows;
    BuildRowList(info, rows);
    info.SetRows(std::move(rows));
    return true;
}

// Adds one cell per entry of info.columns, also for fields the catalog does not know, while
// LoadListData leaves those out of loadedColumns. Cells therefore match a loaded column by its
// column number: column 4 is cell 3, whatever its place in loadedColumns.
void CReportListCtrlManager::LoadRowCells(const CSecReportListInfoBase& info, CSecurities& security,
                                          SListRowCells& cells) const
{
    cells.clear();
    cells.reserve(info.columns.size());
    // A cell may flash once per update: with loadStamp 7 and updateCounter 8 the changed bit stays
    // for securities in the last update, and a second load at 8 strips it.
    const bool flashAllowed = info.loadStamp != updateCounter && security.IsInLastUpdate();
    const CRealDataCtrlManager& real = CRealDataCtrlManager::GetGlobal();
    for (const tagSListColXmlItem& col : info.columns) {
        SListCell cell;
        float value = 0;
        // Range statistics override the formula and realtime sources, so in that mode a formula
        // column goes through FormatFieldText too.
        if (IsFormulaColumnField(col.fieldId) && !info.IsRangeStatistics()) {
            cell.text = info.formulaValues ? FormulaColumnCellText(*info.formulaValues, &security,
                                                                   int(col.fieldId) - kFormulaColumnFirstField)
                                             : std::string();
        } else if (info.IsRangeStatistics()) {
            cell.text = FormatFieldText(security, col.fieldId, &value, &cell.state, false, info.rangeStart,
                                        info.rangeEnd);
        } else {
            const SFieldDefItem* def = m_catalog.FindFieldDef(col.fieldId);
            if (def && def->group == kFieldGroupRealtime && col.fieldId >= kFieldPrevClose) {
                std::string title;
                real.GetCell(&security, col.fieldId, title, cell.state, cell.text, &value);
            } else {
                FormatFinanceFieldText(security, cell.text, col.fieldId, &cell.state, &value, false);
            }
        }
        if (!flashAllowed)
            cell.state &= ~uint32_t(CELLSTATE_CHANGED);
        cells.push_back(std::move(cell));
    }
}

bool CReportListCtrlManager::LoadListData(CSecReportListInfoBase& info)
{
    // Cleared before any test, so a false result never leaves cells of an earlier load behind.
    info.loadedColumns.clear();
    info.loadedRows.clear();
    info.loadedCells.clear();
    if (info.columns.empty())
        return false;
    const bool quoteList = info.tabMode != 0 && info.quoteListWindow != 0;
    for (size_t i = 0; i < info.columns.size(); ++i) {
        const tagSListColXmlItem& col = info.columns[i];
        const SFieldDefItem* def = m_catalog.FindFieldDef(col.fieldId);
        if (!def)
            continue;
        SLoadedColumn lc;
        lc.column = static_cast<uint32_t>(i + 1);
        lc.fieldId = col.fieldId;
        // Points into info.columns, so it holds only until that vector changes.
        lc.styleColumn = &col;
        lc.caption = def->caption;
        if ((quoteList || info.formulaColumns) && IsFormulaColumnField(col.fieldId)) {
            std::string name = info.GetFormulaColumnName(i);
            if (!name.empty())
                lc.caption = std::move(name);
        }
        if (info.sortColumn == static_cast<int32_t>(lc.column)) {
            lc.sortMark = info.sortOrder == kSortAscending ? kSortAscending : kSortDescending;
            lc.caption += lc.sortMark == kSortAscending ? "↑" : "↓";
        }
        info.loadedColumns.push_back(std::move(lc));
    }
    CSecBlock* block = info.GetListBlock();
    if (!block)
        return false;
    info.rowCount = static_cast<uint32_t>(block->Members().size());
    if (info.rowCount == 0) {
        info.SetRows({});
        return true;
    }
    // firstRow counts from 1, and 0 means the same as 1. With 21 and rowsToLoad 20, the loop below
    // takes indexes 20 to 39, which are rows 21 to 40.
    if (info.firstRow > info.rowCount)
        return false;
    OrderRows(info);
    if (quoteList && onQuoteListBlockShown)
        onQuoteListBlockShown(block);
    const size_t first = info.firstRow > 0 ? info.firstRow - 1 : 0;
    for (size_t r = first; r < info.rows.size() && info.loadedRows.size() < info.rowsToLoad; ++r) {
        CSecurities* s = info.rows[r].security;
        info.loadedRows.push_back({static_cast<uint32_t>(r + 1), 0, s});
        info.loadedCells.emplace_back();
        LoadRowCells(info, *s, info.loadedCells.back());
    }
    // Stamped after the loop, since LoadRowCells compares the stamp; set earlier, it would strip
    // the changed bit from all rows.
    info.loadStamp = updateCounter;
    return true;
}

bool CReportListCtrlManager::LoadRowRange(CSecReportListInfoBase& info, uint32_t firstRow, uint32_t count)
{
    info.firstRow = firstRow;
    info.rowsToLoad = count;
    info.lastRow = count ? firstRow + count - 1 : firstRow;
    return LoadListData(info);
}

bool CReportListCtrlManager::LoadAllRowsForWorker(CSecReportListInfoBase& info, IListLoadProgress* progress)
{
    // The returns below go through done, so progress hears of the end on refusal and cancellation
    // as well as success.
    auto done = [&](bool loaded) {
        if (progress)
            progress->OnDone(loaded);
        return loaded;
    };
    info.loadedColumns.clear();
    info.loadedRows.clear();
    info.loadedCells.clear();
    if (info.columns.empty())
        return done(false);
    const std::vector<SListTabItem>& t = info.tabsInUse ? *info.tabsInUse : info.tabs;
    CSecBlock* block = info.currentTab >= 0 && static_cast<size_t>(info.currentTab) < t.size()
                           ? t[static_cast<size_t>(info.currentTab)].currentBlock
                           : nullptr;
    if (!block)
        return done(false);
    info.rowCount = static_cast<uint32_t>(block->Members().size());
    if (info.rowCount == 0)
        return done(true);
    if (info.firstRow > info.rowCount)
        return done(false);
    // tabMode is forced to 1 just for OrderRows, which finds its block through GetListBlock, and
    // is put back before the callbacks run.
    const uint32_t savedMode = info.tabMode;
    info.tabMode = 1;
    OrderRows(info);
    info.tabMode = savedMode;
    if (onQuoteListBlockShown)
        onQuoteListBlockShown(block);
    if (progress)
        progress->OnRange(block->GetSecurityCount(true));
    for (size_t r = 0; r < info.rows.size(); ++r) {
        CSecurities* s = info.rows[r].security;
        info.loadedRows.push_back({static_cast<uint32_t>(r + 1), 0, s});
        info.loadedCells.emplace_back();
        SListRowCells& cells = info.loadedCells.back();
        const bool flashAllowed = info.loadStamp != updateCounter && s->IsInLastUpdate();
        for (const tagSListColXmlItem& col : info.columns) {
            SListCell cell;
            float value = 0;
            cell.text = FormatFieldText(*s, col.fieldId, &value, &cell.state, false, info.rangeStart, info.rangeEnd);
            if (!flashAllowed)
                cell.state &= ~uint32_t(CELLSTATE_CHANGED);
            cells.push_back(std::move(cell));
        }
        // A false from OnRow stops the load: rows done so far stay in info, and loadStamp keeps
        // its old value.
        if (progress && !progress->OnRow(*s))
            return done(false);
    }
    info.loadStamp = updateCounter;
    return done(true);
}

// Steps through the list's own order when its block holds the security. Otherwise the neighbours
// come from the first kind block of the security's market that contains it, in ascending code
// order. The order is built afresh and info.rows stays untouched.
CSecurities* CReportListCtrlManager::GetAdjacentSecurity(CSecReportListInfoBase* info, CSecurities* security,
                                                         bool next)
{
    if (!info || !security)
        return nullptr;
    const CSecBlock* block = info->GetListBlock();
    if (!block)
        return nullptr;
    std::vector<SListRowItem> candidates;
    if (block->Contains(security)) {
        BuildRowList(*info, candidates);
    } else {
        const CSecBlock* kindBlock = nullptr;
        if (CSecMarket* market = security->GetMarket())
            for (const CSecBlock* b : market->KindBlocks())
                if (b && b->Contains(security)) {
                    kindBlock = b;
                    break;
                }
        if (!kindBlock)
            return nullptr;
        CRealDataCtrlManager::GetGlobal().SortSecurities(kFieldCode, kSortAscending, kindBlock, candidates, nullptr);
    }
    const auto it = std::find_if(candidates.begin(), candidates.end(),
                                 [&](const SListRowItem& r) { return r.security == security; });
    if (it == candidates.end())
        return nullptr;
    const size_t i = static_cast<size_t>(it - candidates.begin());
    const size_t n = candidates.size();
    // Wraps at both ends: of 5 rows, the one before index 0 is (0 + 5 - 1) % 5 = 4. Adding n first
    // keeps the unsigned index from going below zero, and a single row is its own neighbour.
    return candidates[next ? (i + 1) % n : (i + n - 1) % n].security;
}
