#pragma once
// One star field: which securities (or blocks) become points, what the two
// axes measure, the points with their values, and the axis ranges. Stored as
// User/starfield/<name>.stf (kind 523) and inside the star-field window's
// layout record, in the one form Serialize writes:
//
//   u16 subversion, u16 version, u16 kind 523, u16 state, u32 save time,
//   u32 child count 0, u32 name-empty flag, [text name when the flag is 0],
//   text range name, u16 point kind, u16 X statistic, u16 Y statistic,
//   u16 X axis kind, u16 Y axis kind, u32 auto refresh, u32 show tool bar,
//   u32 use current list, u16 X quote index, u16 Y quote index,
//   u16 X finance index, u16 Y finance index, X condition, Y condition.
//
// FLT_MIN marks a missing value throughout (a point not computed, a formula
// without a result, a range not yet taken).
//
// The definition lives on the GUI thread. Its points hold pointers to
// securities and blocks and are never handed to a worker: a computation
// takes a snapshot (StarFieldCalc.h) and its results come back by index.

#include "foundation/objmodel/QVObject.h"
#include "screening/Condition.h"
#include "securities/SecBlock.h"

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

class CSecBlockManager;
class CSecurities;

inline constexpr float kStarMissing = FLT_MIN;

enum EStarPointKind : uint16_t {
    STAR_POINTS_SECURITIES = 0,
    STAR_POINTS_BLOCKS = 1,
};

// Axis kinds of the securities point kind.
enum EStarSecAxis : uint16_t {
    STAR_SEC_PRICE = 0,
    STAR_SEC_VOLUME = 1,
    STAR_SEC_AMOUNT = 2,
    STAR_SEC_RISE = 3,
    STAR_SEC_SPEED = 4,
    STAR_SEC_TURNOVER = 5,
    STAR_SEC_VOLUME_RATIO = 6,
    STAR_SEC_FLOAT_SHARES = 7,
    STAR_SEC_TOTAL_SHARES = 8,
    STAR_SEC_FORMULA = 9,
    STAR_SEC_QUOTE_FIELD = 10,
    STAR_SEC_FINANCE = 11,
};

// Axis kinds of the blocks point kind: 0..7 the first eight items of the
// program's block-analysis list, then these.
enum EStarBlockAxis : uint16_t {
    STAR_BLK_FORMULA = 8,
    STAR_BLK_QUOTE_FIELD = 9,
    STAR_BLK_FINANCE = 10,
};

struct SStarPoint {
    std::string text;                 // a block's "rising/members"; empty for a security
    CSecurities* security = nullptr;  // securities kind
    CSecBlock* block = nullptr;       // blocks kind
    float x = kStarMissing;
    float y = kStarMissing;
    int32_t px = 0; // where the region drew it
    int32_t py = 0;
};

// The range of one axis over the values: the smallest and largest value
// (FLT_MIN taking part like any other); 10..1 when both stay FLT_MIN; a
// flat axis widened by 5 either side. No values: the range is left.
void TakeStarAxisRange(const std::vector<float>& values, float& maximum, float& minimum);

class CStarFieldObj : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CStarFieldObj)
public:
    CStarFieldObj();
    ~CStarFieldObj() override;
    CStarFieldObj(const CStarFieldObj&) = delete;
    CStarFieldObj& operator=(const CStarFieldObj&) = delete;

    // The folder of the .stf files (a trailing '/' added); set at start-up.
    static void SetFolder(const std::string& folder);
    static const std::string& GetFolder();
    // Whether a name can name a file of the folder: one plain path component
    // (no separator, not "." or "..", none of the characters no file name
    // takes). Names come from files and layouts others made, so any other
    // name stays a caption and is never made a path.
    static bool IsFileName(const std::string& name);
    // folder + name + ".stf"; empty for a name that is no file name.
    static std::string FilePathOf(const std::string& name);

    // The .stf form (see the top of this file). Reading takes nothing into
    // the definition unless the whole record was read; a file of another
    // kind is refused like a damaged one.
    void Serialize(CArchive& ar) override;
    // The stored settings, both conditions and the resolved range block;
    // not the points, the ranges or the file it was loaded from.
    void Copy(const CStarFieldObj& source);

    // 1 when read: an empty stored name then takes the file's title. A
    // damaged file is told and set aside by the archive (docs/stores.md).
    int LoadFromFile(const std::string& path);
    // 0 for an empty name or one that is no file name; else writes
    // FilePathOf(name) and remembers it as the definition's file.
    int SaveToFile();
    // The file the definition was last read from or written to; empty when none.
    const std::string& GetFilePath() const { return m_strFilePath; }

    // Rebuilds the points from the range: securities kind, the members of
    // the current list's block (use current list) or of the block named by
    // the range name; blocks kind, the blocks of the kind named by the range
    // name ("全部板块": every leaf block). No block: no points.
    void BuildPoints(const CSecBlockManager& blocks, CSecBlock* currentListBlock);

    // The caption of an axis (0 X, 1 Y); empty for an unknown kind or field.
    std::string GetAxisCaption(int axis) const;

    // Per axis accessors, 0 X and 1 Y.
    uint16_t AxisKind(int axis) const { return axis == 0 ? m_wXAxisKind : m_wYAxisKind; }
    uint16_t AxisStatistic(int axis) const { return axis == 0 ? m_wXStatistic : m_wYStatistic; }
    uint16_t AxisQuoteIndex(int axis) const { return axis == 0 ? m_wXQuoteIndex : m_wYQuoteIndex; }
    uint16_t AxisFinanceIndex(int axis) const { return axis == 0 ? m_wXFinanceIndex : m_wYFinanceIndex; }
    const CCondition& AxisCondition(int axis) const { return axis == 0 ? m_xCondition : m_yCondition; }
    float& AxisMaximum(int axis) { return axis == 0 ? m_fXMax : m_fYMax; }
    float& AxisMinimum(int axis) { return axis == 0 ? m_fXMin : m_fYMin; }

    std::string m_strName = "新建1";
    std::string m_strRangeName = "A股板块";
    uint16_t m_wPointKind = STAR_POINTS_SECURITIES;
    uint16_t m_wXStatistic = 0;
    uint16_t m_wYStatistic = 0;
    uint16_t m_wXAxisKind = STAR_SEC_PRICE;
    uint16_t m_wYAxisKind = STAR_SEC_RISE;
    uint16_t m_wXQuoteIndex = 0;
    uint16_t m_wYQuoteIndex = 0;
    uint16_t m_wXFinanceIndex = 0;
    uint16_t m_wYFinanceIndex = 0;
    CCondition m_xCondition;
    CCondition m_yCondition;
    uint32_t m_bAutoRefresh = 1;
    uint32_t m_bShowToolBar = 1;
    uint32_t m_bUseCurrentList = 0;

    CSecBlock* m_pRangeBlock = nullptr; // resolved by BuildPoints; not stored
    std::vector<SStarPoint> m_points;
    float m_fXMax = kStarMissing;
    float m_fYMax = kStarMissing;
    float m_fXMin = kStarMissing;
    float m_fYMin = kStarMissing;
    // Every leaf block when the blocks kind takes "全部板块".
    CSecBlock m_ownGroupBlock;

private:
    std::string m_strFilePath;
};
