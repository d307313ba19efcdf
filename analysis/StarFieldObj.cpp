/*
 * Keeps one star-field definition: its stored form, its .stf file, the points of its range and the
 * captions of its axes. LoadFromFile and SaveToFile go through the base class's file calls, and
 * Serialize defines the record, whose read and write halves must stay in step field for field.
 * SetFolder has to run before SaveToFile, because all definitions share one folder string and an
 * empty one yields no path. Loading or copying leaves the points as they were, so BuildPoints must
 * run again before they match the new settings.
 */
#include "analysis/StarFieldObj.h"

#include "foundation/util/PathUtil.h"
#include "platform/core/Archive.h"
#include "resources/StringTable.h"
#include "securities/FieldIds.h"
#include "securities/FieldItemTables.h"
#include "securities/FieldText.h"
#include "securities/SecBlockManager.h"

#include <filesystem>

QV_IMPLEMENT_DYNCREATE(CStarFieldObj, CQVArchiveObj)

namespace {

// Function-local, so the string is built on first use, whatever order other statics start in.
std::string& Folder()
{
    static std::string folder;
    return folder;
}

// Caption ids are base plus kind: securities kind 3 loads string 63103, blocks kind 3 loads 63030.
constexpr unsigned kSecAxisCaption = 63100;   // + kind, kinds 0..8
constexpr unsigned kBlockAxisCaption = 63027; // + kind, kinds 0..7

std::string FieldCaption(uint32_t fieldId)
{
    SFieldDefInfo info;
    IFieldTextServices* services = GetFieldTextServices();
    if (fieldId == 0 || !services || !services->FindFieldDef(fieldId, info))
        return {};
    return info.caption;
}

} // namespace

void TakeStarAxisRange(const std::vector<float>& values, float& maximum, float& minimum)
{
    if (values.empty())
        return;
    // Seeding from the first value rather than from 0 keeps an all-negative axis right: -8, -3
    // gives -3 and -8, not 0 and -8.
    maximum = minimum = values[0];
    for (size_t i = 1; i < values.size(); ++i) {
        if (values[i] > maximum)
            maximum = values[i];
        if (values[i] < minimum)
            minimum = values[i];
    }
    if (maximum == kStarMissing && minimum == kStarMissing) {
        maximum = 10;
        minimum = 1;
    }
    // Only a difference under FLT_MIN counts as flat: 7, 7 becomes 12 and 2. The 10 and 1 set
    // above differ by 9 and pass unchanged.
    if (maximum - minimum < kStarMissing) {
        maximum += 5;
        minimum -= 5;
    }
}

CStarFieldObj::CStarFieldObj()
{
    m_wKindId = QVKIND_STARFIELD;
    // The definition writes its own header; the base's version words would
    // come before it and no .stf file holds them.
    m_bVersioned = 0;
    m_ownGroupBlock.SetFlags(BLOCK_FLAG_GROUP);
}

CStarFieldObj::~CStarFieldObj() = default;

void CStarFieldObj::SetFolder(const std::string& folder)
{
    Folder() = folder;
    // The empty test guards back(), which is undefined on an empty string, and keeps an unset
    // folder empty instead of turning it into the root.
    if (!Folder().empty() && Folder().back() != '/')
        Folder() += '/';
}

const std::string& CStarFieldObj::GetFolder()
{
    return Folder();
}

bool CStarFieldObj::IsFileName(const std::string& name)
{
    // A zero byte would end the path early in C file calls, so the file opened would not be the
    // one named.
    return name != "." && name != ".." && name.find('\0') == std::string::npos && IsValidFileName(name) != 0;
}

std::string CStarFieldObj::FilePathOf(const std::string& name)
{
    if (Folder().empty() || !IsFileName(name))
        return {};
    return Folder() + name + ".stf";
}

void CStarFieldObj::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        // Reading refuses a record that counts children, so the count is cleared before the header
        // goes out.
        m_dwCount = 0;
        SerializeFileHeader(ar, false);
        ar << uint32_t(m_strName.empty() ? 1 : 0);
        if (!m_strName.empty())
            ar << m_strName;
        // Order and widths are the file format: after the range name come five 16-bit words, three
        // 32-bit flags and four 16-bit indexes, matching the arrays the read half fills.
        ar << m_strRangeName << m_wPointKind << m_wXStatistic << m_wYStatistic << m_wXAxisKind << m_wYAxisKind
           << m_bAutoRefresh << m_bShowToolBar << m_bUseCurrentList << m_wXQuoteIndex << m_wYQuoteIndex
           << m_wXFinanceIndex << m_wYFinanceIndex;
        m_xCondition.Serialize(ar);
        m_yCondition.Serialize(ar);
        return;
    }

    // A record of another kind holds nothing of ours, and inside a layout
    // the records after it could not be found: damage, not an empty read.
    if (!SerializeFileHeader(ar, true))
        throw CArchiveException(CArchiveException::badSchema, ar.FileName());
    // A definition has no children: a file that counts some is none of ours.
    if (m_dwCount != 0)
        throw CArchiveException(CArchiveException::badSchema, ar.FileName());
    // Into locals first: a record cut short must leave the definition as it
    // was, not half of another's.
    uint32_t nameEmpty = 0;
    std::string name = m_strName, rangeName;
    uint16_t words[5] = {};
    uint32_t flags[3] = {};
    uint16_t indexes[4] = {};
    ar >> nameEmpty;
    // A nonzero flag means no name text follows; reading one anyway would swallow the range name
    // and shift the rest.
    if (nameEmpty == 0)
        ar >> name;
    ar >> rangeName;
    for (uint16_t& w : words)
        ar >> w;
    for (uint32_t& f : flags)
        ar >> f;
    for (uint16_t& w : indexes)
        ar >> w;
    CCondition x, y;
    x.Serialize(ar);
    y.Serialize(ar);

    // Every archive read lies above, so from here the settings change together.
    m_strName = name;
    m_strRangeName = rangeName;
    m_wPointKind = words[0];
    m_wXStatistic = words[1];
    m_wYStatistic = words[2];
    m_wXAxisKind = words[3];
    m_wYAxisKind = words[4];
    m_bAutoRefresh = flags[0];
    m_bShowToolBar = flags[1];
    m_bUseCurrentList = flags[2];
    m_wXQuoteIndex = indexes[0];
    m_wYQuoteIndex = indexes[1];
    m_wXFinanceIndex = indexes[2];
    m_wYFinanceIndex = indexes[3];
    m_xCondition.Copy(x);
    m_yCondition.Copy(y);
}

void CStarFieldObj::Copy(const CStarFieldObj& source)
{
    if (&source == this)
        return;
    m_strName = source.m_strName;
    m_strRangeName = source.m_strRangeName;
    m_wPointKind = source.m_wPointKind;
    m_wXStatistic = source.m_wXStatistic;
    m_wYStatistic = source.m_wYStatistic;
    m_wXAxisKind = source.m_wXAxisKind;
    m_wYAxisKind = source.m_wYAxisKind;
    m_wXQuoteIndex = source.m_wXQuoteIndex;
    m_wYQuoteIndex = source.m_wYQuoteIndex;
    m_wXFinanceIndex = source.m_wXFinanceIndex;
    m_wYFinanceIndex = source.m_wYFinanceIndex;
    m_xCondition.Copy(source.m_xCondition);
    m_yCondition.Copy(source.m_yCondition);
    m_bAutoRefresh = source.m_bAutoRefresh;
    m_bShowToolBar = source.m_bShowToolBar;
    m_bUseCurrentList = source.m_bUseCurrentList;
    m_pRangeBlock = source.m_pRangeBlock;
}

int CStarFieldObj::LoadFromFile(const std::string& path)
{
    if (LoadFile(path) != 1 || IsForeignFile())
        return 0;
    if (m_strName.empty())
        m_strName = std::filesystem::path(path).stem().string();
    // Set only after a good read, so a failed load keeps the path remembered earlier.
    m_strFilePath = path;
    return 1;
}

int CStarFieldObj::SaveToFile()
{
    const std::string path = FilePathOf(m_strName);
    if (path.empty())
        return 0;
    std::error_code ec;
    // The error code form does not throw; a folder that could not be made shows in SaveFile's
    // result instead.
    std::filesystem::create_directories(GetFolder(), ec);
    if (SaveFile(path) != 1)
        return 0;
    m_strFilePath = path;
    return 1;
}

void CStarFieldObj::BuildPoints(const CSecBlockManager& blocks, CSecBlock* currentListBlock)
{
    // Cleared before the range is resolved, so an early return leaves no points of an earlier
    // range.
    m_points.clear();
    m_pRangeBlock = nullptr;
    if (m_wPointKind == STAR_POINTS_SECURITIES) {
        m_pRangeBlock = m_bUseCurrentList ? currentListBlock : blocks.FindBlock(m_strRangeName);
        if (!m_pRangeBlock)
            return;
        m_points.reserve(m_pRangeBlock->Members().size());
        for (CSecurities* s : m_pRangeBlock->Members()) {
            SStarPoint p;
            p.security = s;
            m_points.push_back(p);
        }
        return;
    }
    if (m_wPointKind == STAR_POINTS_BLOCKS) {
        m_pRangeBlock = blocks.GetBlocksOfKind(m_strRangeName, &m_ownGroupBlock);
        if (!m_pRangeBlock)
            return;
        m_points.reserve(m_pRangeBlock->Children().size());
        for (CSecBlock* b : m_pRangeBlock->Children()) {
            SStarPoint p;
            p.block = b;
            p.text = "0/0";
            m_points.push_back(p);
        }
    }
}

std::string CStarFieldObj::GetAxisCaption(int axis) const
{
    // The same number means different things per point kind: 9 is a formula for securities and a
    // quote field for blocks, so the point kind is tested first.
    const uint16_t kind = AxisKind(axis);
    if (m_wPointKind == STAR_POINTS_SECURITIES) {
        if (kind <= STAR_SEC_TOTAL_SHARES)
            return LoadResString(kSecAxisCaption + kind);
        if (kind == STAR_SEC_FORMULA)
            return AxisCondition(axis).m_strName;
        if (kind == STAR_SEC_QUOTE_FIELD)
            return FieldCaption(DynaInfoItemToFieldId(AxisQuoteIndex(axis) + 3));
        // Without the bound, an index read from a record could run past the last finance field and
        // name some other id.
        if (kind == STAR_SEC_FINANCE && AxisFinanceIndex(axis) < kFinanceValueFieldCount)
            return FieldCaption(kFinanceValueFirstField + AxisFinanceIndex(axis));
        return {};
    }
    if (m_wPointKind == STAR_POINTS_BLOCKS) {
        if (kind < STAR_BLK_FORMULA)
            return LoadResString(kBlockAxisCaption + kind);
        if (kind == STAR_BLK_FORMULA)
            return AxisCondition(axis).m_strName;
        if (kind == STAR_BLK_QUOTE_FIELD)
            return FieldCaption(DynaInfoItemToFieldId(AxisQuoteIndex(axis) + 3));
        if (kind == STAR_BLK_FINANCE && AxisFinanceIndex(axis) < kFinanceValueFieldCount)
            return FieldCaption(kFinanceValueFirstField + AxisFinanceIndex(axis));
    }
    return {};
}
