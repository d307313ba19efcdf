/*
 * Keeps the settings and the latest result of a correlation analysis, and the tables saved from
 * it, one file per security in a common folder. MakeJob copies the settings into a job; the cells
 * computed from it come back through TakeResult, which builds rows that point into the flat cell
 * array, and Cell reads through those rows. SaveTable filters one column of a finished result into
 * a security's table and writes it, and LoadTables reads such files back. Changing the range marks
 * the result invalid, so a new one must be taken before a table can be saved.
 */
#include "analysis/CorrAnaObj.h"

#include "analysis/CorrTemplObj.h"
#include "formula/FormulaObject.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "screening/SecurityVectors.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace {

constexpr const char* kTableExtension = ".cor";
constexpr const char* kSettingsFile = "default.dat";

// An empty folder stays empty, so that paths remain relative; a slash added to it would turn them
// into paths from the root.
std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

SCorrFormulaColumn FormulaColumnOf(const CCondition& c, const CFormulaTree* tree)
{
    SCorrFormulaColumn column;
    column.formula = c.FindSource(tree);
    if (column.formula) {
        // The clamp keeps the copy inside the condition's parameter array, whatever count the
        // formula reports; a negative count gives no parameters.
        const int n = std::clamp(column.formula->GetParamCount(), 0, kConditionParamCount);
        column.params.assign(c.m_fParams, c.m_fParams + n);
    }
    column.line = c.m_test.m_wLineIndex;
    return column;
}

} // namespace

CCorrAnaTbl::CCorrAnaTbl(CSecurities* base, std::string folder, const CSecuritiesList* list)
    : m_pBase(base), m_strFolder(WithSlash(std::move(folder))), m_pList(list)
{
    m_wKindId = QVKIND_CORRANATBL;
    m_bVersioned = 0;
}

// The security's code becomes the file name, so a code unfit for one gives an empty path. Load,
// Save and RemoveFile take an empty path as "no file" and do nothing.
std::string CCorrAnaTbl::FilePath() const
{
    if (!m_pBase || !IsSafeStoreFileTitle(m_pBase->GetFullCode()))
        return {};
    return m_strFolder + m_pBase->GetFullCode() + kTableExtension;
}

void CCorrAnaTbl::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        for (const SCorrAnaTblEntry& e : m_entries)
            ar << (e.security ? e.security->GetFullCode() : std::string()) << e.value;
        return;
    }
    m_entries.clear();
    if (!SerializeFileHeader(ar, true))
        return;
    // With 23 bytes left, at most 4 entries of 5 bytes can follow; a larger count is refused
    // before the loop starts.
    const uint32_t count = m_dwCount;
    if (count > ar.RemainingBytes() / 5) // every entry holds at least a length byte and a float
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    for (uint32_t i = 0; i < count; ++i) {
        const std::string code = ar.ReadString();
        float value = 0;
        // The value is read before the code is looked up, so an entry with an unknown code is
        // dropped and the next one is still read from its right place.
        ar >> value;
        if (CSecurities* s = m_pList ? m_pList->FindSecurity(code) : nullptr)
            m_entries.push_back({s, value});
    }
}

int CCorrAnaTbl::Load()
{
    const std::string path = FilePath();
    return !path.empty() && LoadFile(path) && !IsForeignFile() ? 1 : 0;
}

int CCorrAnaTbl::Save()
{
    const std::string path = FilePath();
    // A table without entries is not written and an older file stays as it is; SaveTable removes
    // that file itself.
    if (path.empty() || m_entries.empty())
        return 0;
    std::error_code ec;
    std::filesystem::create_directories(m_strFolder, ec);
    SetModified();
    return SaveFile(path);
}

void CCorrAnaTbl::RemoveFile() const
{
    const std::string path = FilePath();
    if (!path.empty())
        CFile::Remove(path);
}

CCorrAnaObj::CCorrAnaObj(std::string folder, const CSecuritiesList* list, const CFormulaTree* tree)
    : m_tmDate(uint32_t(std::time(nullptr))), m_strFolder(WithSlash(std::move(folder))), m_pList(list), m_pTree(tree)
{
    m_wKindId = QVKIND_CORRANA;
    m_bVersioned = 0;
}

CCorrAnaObj::~CCorrAnaObj() = default;

const CSecuritiesList* CCorrAnaObj::List() const
{
    // The global list is asked for at each call and not stored; callers also allow for a null
    // result.
    return m_pList ? m_pList : CSecuritiesList::GetGlobal();
}

void CCorrAnaObj::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        ar << m_wMode << m_wPeriod << m_dwExRights << m_bUseDate << m_tmDate;
        ar << uint32_t(m_pBase ? 1 : 0);
        if (m_pBase)
            ar << m_pBase->GetFullCode();
        m_cross.Serialize(ar);
        // The count goes ahead of the columns, so this loop and the writing loop must use the same
        // test: with 4 columns, one of them without a formula, 3 is written and 3 columns follow.
        uint32_t n = 0;
        for (const auto& c : m_columns)
            n += c && c->FindSource(m_pTree) ? 1 : 0;
        ar << n;
        for (const auto& c : m_columns)
            if (c && c->FindSource(m_pTree))
                c->Serialize(ar);
        // The same function stores and reads the list through a non-const reference, so storing
        // hands it a copy and leaves m_range alone.
        std::vector<CSecurities*> range = m_range;
        SerializeSecurityList(ar, range, List());
        return;
    }
    if (!SerializeFileHeader(ar, true))
        return;
    ar >> m_wMode >> m_wPeriod >> m_dwExRights >> m_bUseDate >> m_tmDate;
    uint32_t hasBase = 0;
    ar >> hasBase;
    m_pBase = nullptr;
    if (hasBase == 1) {
        // The code is read even without a list to look it up in, since the fields after it have to
        // stay in step. An unknown code leaves no base.
        const std::string code = ar.ReadString();
        m_pBase = List() ? List()->FindSecurity(code) : nullptr;
    }
    m_cross.Serialize(ar);
    uint32_t n = 0;
    ar >> n;
    if (n > ar.RemainingBytes())
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    DeleteColumns();
    for (uint32_t i = 0; i < n; ++i) {
        auto c = std::make_unique<CCondition>();
        c->Serialize(ar);
        // A column whose formula is gone is dropped.
        if (c->FindSource(m_pTree))
            m_columns.push_back(std::move(c));
    }
    std::vector<CSecurities*> range;
    SerializeSecurityList(ar, range, List());
    // Going through SetRange also invalidates a result computed for the former range.
    SetRange(std::move(range));
    if (m_wMode > 1)
        m_wMode = 0;
}

int CCorrAnaObj::LoadSettings()
{
    return LoadFile(m_strFolder + kSettingsFile);
}

int CCorrAnaObj::SaveSettings()
{
    std::error_code ec;
    std::filesystem::create_directories(m_strFolder, ec);
    SetModified();
    return SaveFile(m_strFolder + kSettingsFile);
}

int CCorrAnaObj::LoadTables()
{
    namespace fs = std::filesystem;
    std::vector<std::string> titles;
    std::error_code ec;
    // A missing folder sets ec, which ends the loop at once and leaves no tables; that is not
    // treated as an error.
    for (fs::directory_iterator it(m_strFolder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == kTableExtension && it->is_regular_file(ec))
            titles.push_back(it->path().stem().string());
    // Directory order is unspecified; sorting gives the tables the same order at each load.
    std::sort(titles.begin(), titles.end());
    for (const std::string& code : titles) {
        CSecurities* s = List() ? List()->FindSecurity(code) : nullptr;
        // Files of unknown securities stay on disk unread, and a table already in memory is not
        // replaced by its file.
        if (!s || FindTable(s))
            continue;
        auto table = std::make_unique<CCorrAnaTbl>(s, m_strFolder, List());
        if (table->Load())
            m_tables.push_back(std::move(table));
    }
    return 1;
}

CCorrAnaTbl* CCorrAnaObj::FindTable(const CSecurities* security) const
{
    for (const auto& t : m_tables)
        if (t->m_pBase == security)
            return t.get();
    return nullptr;
}

void CCorrAnaObj::DeleteColumns()
{
    m_columns.clear();
}

void CCorrAnaObj::SetRange(std::vector<CSecurities*> range)
{
    m_range = std::move(range);
    m_dwComputed = 0;
    m_bValid = 0;
}

// Range and parameters are copied, while securities and formulas stay borrowed pointers that must
// outlive the run. The threads, running and done members keep their defaults for the caller to
// set.
SCorrAnaJob CCorrAnaObj::MakeJob() const
{
    SCorrAnaJob job;
    job.mode = m_wMode;
    job.period = m_wPeriod;
    job.adjust = m_dwExRights;
    job.useDate = m_bUseDate != 0;
    job.date = m_tmDate;
    job.base = m_pBase;
    job.range = m_range;
    for (const auto& c : m_columns)
        if (c)
            job.columns.push_back(FormulaColumnOf(*c, m_pTree));
    // A column whose formula went meanwhile gives no values, the others still do.
    job.columns.erase(std::remove_if(job.columns.begin(), job.columns.end(),
                                     [](const SCorrFormulaColumn& s) { return !s.formula; }),
                      job.columns.end());
    job.cross = FormulaColumnOf(m_cross, m_pTree);
    job.load = StoreCorrBarLoader();
    return job;
}

void CCorrAnaObj::TakeResult(int mode, std::vector<float> cells, bool finished)
{
    m_result = std::move(cells);
    // The cell count must fit the range and columns as they are now: 10 securities and 3 columns
    // need 30 cells, and a result of 20 is replaced by 30 empty ones.
    const size_t perRow = mode == 1 ? m_range.size() : m_columns.size();
    if (m_result.size() != m_range.size() * perRow)
        m_result.assign(m_range.size() * perRow, kCorrNoValue);
    BuildRows(mode);
    m_dwComputed = uint32_t(perRow);
    // A stopped run's cells can still be read through Cell, but SaveTable refuses them.
    m_bValid = finished ? 1 : 0;
}

int CCorrAnaObj::CellsPerRow() const
{
    return m_range.empty() ? 0 : int(m_result.size() / m_range.size());
}

void CCorrAnaObj::BuildRows(int mode)
{
    const size_t perRow = mode == 1 ? m_range.size() : m_columns.size();
    m_rows.resize(m_range.size());
    for (size_t i = 0; i < m_range.size(); ++i) {
        m_rows[i].security = m_range[i];
        // The offset of the row's first cell, or -1 if the cells do not cover the row: with 3 per
        // row, row 2 starts at 6 and needs 9 cells. As the row carries its offset, its values are
        // found whatever its position.
        m_rows[i].cell = (i + 1) * perRow <= m_result.size() && perRow ? int(i * perRow) : -1;
    }
}

float CCorrAnaObj::Cell(const SCorrAnaRow& row, int column) const
{
    if (row.cell < 0 || column < 0 || column >= CellsPerRow() || size_t(row.cell + column) >= m_result.size())
        return kCorrNoValue;
    return m_result[size_t(row.cell + column)];
}

void CCorrAnaObj::ClearColumn(int column, bool clearValues)
{
    if (!m_bValid)
        return;
    // Here the values stay readable, but with no column counted as computed SaveTable refuses them
    // all, not just the given column.
    if (!clearValues) {
        m_dwComputed = 0;
        return;
    }
    for (const SCorrAnaRow& row : m_rows)
        if (row.cell >= 0 && column >= 0 && column < CellsPerRow())
            m_result[size_t(row.cell + column)] = kCorrNoValue;
}

int CCorrAnaObj::SaveTable(CSecurities* security, int column, int test, float low, float high)
{
    m_dwSaved = 0;
    if (!security || !m_bValid || column < 0 || uint32_t(column) >= m_dwComputed)
        return 0;
    CCorrAnaTbl* table = FindTable(security);
    if (!table) {
        m_tables.push_back(std::make_unique<CCorrAnaTbl>(security, m_strFolder, List()));
        table = m_tables.back().get();
    }
    table->m_entries.clear();
    for (const SCorrAnaRow& row : m_rows) {
        if (row.security == security || row.cell < 0)
            continue;
        const float v = Cell(row, column);
        if (v == kCorrNoValue)
            continue;
        // The limits themselves are kept only by test 2: from 0.5 to 0.8 it keeps both 0.5 and
        // 0.8, while test 0 with low 0.5 drops 0.5. Another test number keeps nothing.
        const bool keep = test == 0 ? v > low : test == 1 ? v < low : test == 2 && low <= v && v <= high;
        if (keep) {
            table->m_entries.push_back({row.security, v});
            ++m_dwSaved;
        }
    }
    if (!table->m_entries.empty()) {
        std::stable_sort(table->m_entries.begin(), table->m_entries.end(),
                         [](const SCorrAnaTblEntry& a, const SCorrAnaTblEntry& b) { return a.value < b.value; });
        if (table->Save())
            return 1;
    } else {
        // An empty result leaves no old table behind to be read as this one.
        table->RemoveFile();
    }
    // Reached when nothing was kept or the save failed, so memory holds no table that was not
    // written. The search is sure to succeed, as table was found in or added to m_tables above;
    // the pointer is dead afterwards.
    m_tables.erase(std::find_if(m_tables.begin(), m_tables.end(),
                                [table](const auto& t) { return t.get() == table; }));
    return 0;
}
