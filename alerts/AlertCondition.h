#pragma once
// One alert condition: what it tests (its kind and parameters), the
// securities it watches (one CAlertMonitorItem each, in insertion order) and
// where its alerts go. Conditions of kinds 1 to 7 are the children of the
// alert system; lightning alerts (kind 8) are conditions too, kept apart and
// never stored.
//
// A condition read from alert.dat whose formula, composite condition or
// drawing cannot be found is kept "unresolved": it keeps every stored field
// (so the next save writes it back as it was) and the check pass skips it
// until its source comes back. Items whose security is unknown keep their
// full code the same way.

#include "foundation/objmodel/QVObject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CFormulaObject;
class CSecBlock;
class CSecurities;
class IAlertTrendLine;

enum AlertKind : uint16_t {
    ALERT_KIND_NONE = 0,
    ALERT_KIND_PRICE = 1,
    ALERT_KIND_RISE = 2,
    ALERT_KIND_SCREENING = 3,
    ALERT_KIND_TRADING_SYSTEM = 4,
    ALERT_KIND_COMPOSITE = 5,
    ALERT_KIND_SPRITE = 6,
    ALERT_KIND_TREND_LINE = 7,
    ALERT_KIND_LIGHTNING = 8,
};

enum AlertFlag : uint32_t {
    ALERT_POPUP = 0x0002,
    ALERT_SOUND = 0x0004,
    ALERT_KEEP_MONITORING = 0x0008,
    ALERT_TO_BLOCK = 0x0010,
    ALERT_TIME_WINDOW = 0x0020,
    ALERT_ALWAYS_EVALUATE = 0x0040,
    ALERT_DISABLED = 0x0080,
    ALERT_TO_TICKER = 0x0100,
    ALERT_ONE_SHOT = 0x0200,
};

constexpr uint32_t kDefaultAlertFlags = ALERT_POPUP | ALERT_SOUND | ALERT_ALWAYS_EVALUATE;
constexpr int kMaxAlertParams = 16;
constexpr uint32_t kNoSpriteKind = 16;

// The caption of a kind ("价格预警" .. "闪电预警"); empty for other kinds.
std::string AlertKindCaption(uint16_t kind);

// The record of a lightning alert: one threshold on one security.
struct CBlotAlertItem {
    enum Kind : uint32_t { price = 0, rise = 1, turnover = 2 };
    uint32_t m_dwKind = price;
    uint32_t m_dwDirection = 1; // non-zero: at or above the threshold; 0: at or below
    float m_fThreshold = 0;
    float m_fBasePrice = 0;     // what a rise is measured from
};

// One watched security of a condition.
class CAlertMonitorItem : public CQVArchiveObj {
public:
    CAlertMonitorItem() = default;
    explicit CAlertMonitorItem(CSecurities* security);
    void CopyFrom(const CAlertMonitorItem& other);
    // The full code: the security's, else the one read for an unknown security.
    std::string FullCode() const;

    CSecurities* m_pSecurity = nullptr; // not owned; null for a code no market knows
    std::string m_strFullCode;          // kept for a security not found at load
    uint32_t m_dwReserved = 0;
    uint32_t m_tLastEvaluation = 0;     // seconds since 1970; 0 = never
};

class CAlertCondition : public CQVObjGroup {
public:
    CAlertCondition();
    ~CAlertCondition() override;
    CAlertCondition(const CAlertCondition&) = delete;
    CAlertCondition& operator=(const CAlertCondition&) = delete;

    CAlertMonitorItem* GetItem(int index) const { return GetAtAs<CAlertMonitorItem>(index); }
    // The item of the security, appended when there is none; null for null.
    CAlertMonitorItem* AddSecurity(CSecurities* security);
    // The members of the block (and of its child blocks, appending) become
    // the watched securities; false for a null block. Without append, a block
    // with as many members as there are items (no child blocks, at least one)
    // changes nothing.
    bool SetSecuritiesFromBlock(const CSecBlock* block, bool withChildBlocks, bool append);
    // Every stored field, the links, the window, the alert count, the sprite
    // kind and copies of the items.
    void CopyFrom(const CAlertCondition& other);

    bool HasFlags(uint32_t bits) const { return (m_dwFlags & bits) == bits; }
    // Skipped by the check pass: disabled by the user, or a source that is
    // not there (formula, composite condition, drawing).
    bool IsInert() const { return HasFlags(ALERT_DISABLED) || m_bUnresolved; }
    float Param(int index) const;
    // The first watched security, or null.
    CSecurities* FirstSecurity() const;

    // m_pPassFormula := a fresh copy of m_pFormula (GUI thread, no pass running).
    void TakeFormulaCopy();
    // m_passLine := the drawing's security and anchors now (GUI thread, no pass running).
    void TakeTrendLineCopy();

    // Lightning alerts are tested by the realtime dispatch after each batch:
    // true when the kind-8 condition's one security has reached its threshold.
    // A security without a trade (a last price below FLT_MIN) never has.
    static bool TestLightning(const CAlertCondition* condition);

    // The condition record of alert.dat (items resolved by the caller).
    void Serialize(CArchive& ar) override;

    uint16_t m_wKind = ALERT_KIND_NONE;
    uint16_t m_wPeriod = 8;
    uint32_t m_dwFlags = kDefaultAlertFlags;
    uint32_t m_dwAnalysisMarks = 0; // not stored
    std::string m_strSourceName;
    std::string m_strMonitorBlockName;
    std::string m_strName;
    std::string m_strSoundFile;
    std::string m_strOutputBlockName;
    int32_t m_nParamCount = 0;
    std::array<float, kMaxAlertParams> m_fParams{};
    CFormulaObject* m_pFormula = nullptr;   // kinds 3, 4; not owned; GUI thread only
    // What the check pass runs instead of m_pFormula: a copy of the formula
    // (its code and parameters) taken on the GUI thread before each pass, so
    // that deleting or editing the formula while a pass runs reaches no
    // worker. Nobody changes it once taken; null without a formula.
    std::shared_ptr<CFormulaObject> m_pPassFormula;
    bool m_bHasComposite = false;           // kind 5: its composite condition was found
    // Kind 5: the test the check pass runs, with its own copies of the
    // composite condition and its formulas (taken before each pass).
    std::function<bool(CSecurities&)> m_passComposite;
    IAlertTrendLine* m_pDrawing = nullptr;  // kind 7; not owned; null once the drawing is gone; GUI thread only
    // The line as the check pass reads it: taken with the formula copy
    // before each pass, since the user may drag or delete the drawing while
    // the pass runs.
    struct STrendLineCopy {
        CSecurities* security = nullptr; // null: no line
        uint32_t times[2] = {0, 0};
        float prices[2] = {0, 0};
    } m_passLine;
    CBlotAlertItem m_Blot;                  // stored only for kind 8
    CSecBlock* m_pMonitorBlock = nullptr;   // not owned
    CSecBlock* m_pOutputBlock = nullptr;    // not owned
    uint32_t m_bMonitorBlock = 0;
    uint32_t m_dwMark = 0;
    uint32_t m_bRestoreOutputBlock = 0;
    uint32_t m_bSellAlertT0 = 0;
    uint32_t m_bFired = 0;
    uint32_t m_dwDeleteResultsAnswer = 0;
    int32_t m_nAlertCount = 0;              // since the program started; not stored
    uint32_t m_dwSpriteKind = kNoSpriteKind;
    uint32_t m_dwReserved = 0;
    int32_t m_nWindowStart = 0;             // hour x 10000 + minute x 100 + second
    int32_t m_nWindowEnd = 0;               // below 1: no end
    // Read from a file but its formula, composite condition or drawing is
    // missing: kept and written back, never evaluated.
    bool m_bUnresolved = false;
};
