/*
 * Carries an alert condition into an edit record and back, with the checks made in between.
 * LoadAlertCondEdit copies the condition out, CheckAlertCondEdit names the first problem found,
 * and ApplyAlertCondEdit writes the record over the condition. Applying does not repeat the
 * checks, so a caller should apply only after AlertCondProblem::None. The record points to the
 * securities and does not copy them, so they must live until it has been applied.
 */
#include "alerts/AlertCondEdit.h"

#include "alerts/AlertSys.h"
#include "securities/SecBlock.h"

#include <algorithm>

namespace {

// The option checks of the dialog; every other bit is dropped on OK.
constexpr uint32_t kCheckedFlags = ALERT_TO_BLOCK | ALERT_KEEP_MONITORING | ALERT_SOUND | ALERT_POPUP |
                                   ALERT_TO_TICKER | ALERT_TIME_WINDOW | ALERT_ALWAYS_EVALUATE | ALERT_DISABLED;

} // namespace

SAlertCondEdit LoadAlertCondEdit(const CAlertCondition& c)
{
    SAlertCondEdit e;
    e.kind = c.m_wKind;
    e.period = c.m_wPeriod;
    e.periodEnabled = c.m_wKind == ALERT_KIND_SCREENING;
    e.name = c.m_strName;
    e.soundFile = c.m_strSoundFile;
    e.sourceName = c.m_strSourceName;
    e.formula = c.m_pFormula;
    // Price, rise and sprite conditions need no outside source; the formula kinds have one only
    // while their formula pointer is set, and a composite only when its flag says so.
    switch (c.m_wKind) {
    case ALERT_KIND_PRICE:
    case ALERT_KIND_RISE:
    case ALERT_KIND_SPRITE: e.hasSource = true; break;
    case ALERT_KIND_SCREENING:
    case ALERT_KIND_TRADING_SYSTEM: e.hasSource = c.m_pFormula != nullptr; break;
    case ALERT_KIND_COMPOSITE: e.hasSource = c.m_bHasComposite; break;
    default: break;
    }
    e.spriteKind = c.m_dwSpriteKind;
    e.spriteSelected = c.m_dwSpriteKind < kNoSpriteKind;
    for (int i = 0; i < c.GetCount(); ++i)
        if (CSecurities* s = c.GetItem(i)->m_pSecurity)
            e.securities.push_back(s);
    e.monitorBlock = c.m_bMonitorBlock != 0;
    e.monitoredBlock = c.m_pMonitorBlock;
    e.outputBlock = c.m_pOutputBlock;
    e.sellAlertT0 = c.m_bSellAlertT0 != 0;
    e.flags = c.m_dwFlags & kCheckedFlags;
    // The count is held within the parameter array, so code looping up to it stays inside.
    e.paramCount = std::clamp(c.m_nParamCount, 0, kMaxAlertParams);
    e.params = c.m_fParams;
    return e;
}

// The checks run in a fixed order and the first failure is the answer. The edited condition may
// keep its own name; with a null `edited`, any holder of the name is a conflict.
AlertCondProblem CheckAlertCondEdit(const SAlertCondEdit& e, const CAlertSys& alerts, const CAlertCondition* edited)
{
    if (e.name.empty())
        return AlertCondProblem::NoName;
    // Two conditions of one name could not be told apart in the list or the file.
    if (const CAlertCondition* holder = alerts.FindCondition(e.name); holder && holder != edited)
        return AlertCondProblem::NameTaken;
    if (e.securities.empty())
        return AlertCondProblem::NoSecurity;
    if (e.kind == ALERT_KIND_NONE || e.kind > ALERT_KIND_SPRITE || !e.hasSource ||
        ((e.kind == ALERT_KIND_SCREENING || e.kind == ALERT_KIND_TRADING_SYSTEM) && !e.formula))
        return AlertCondProblem::NoSource;
    if (e.kind == ALERT_KIND_SPRITE && !e.spriteSelected)
        return AlertCondProblem::NoSpriteKind;
    return AlertCondProblem::None;
}

bool AlertPeriodIsCostly(const SAlertCondEdit& e)
{
    // Only an enabled period counts: code 7 is costly and 8 is not, but with the period disabled
    // neither is.
    return e.periodEnabled && (e.period <= 7 || e.period == 14 || e.period == 15);
}

// The formula and composite kinds put the source's name before a fixed suffix: "KDJ" as a
// screening gives "KDJ选股". Kinds not listed get an empty name.
std::string ProposedAlertName(uint16_t kind, const std::string& sourceName, const std::string& spriteCaption)
{
    switch (kind) {
    case ALERT_KIND_PRICE: return "价格";
    case ALERT_KIND_RISE: return "涨幅";
    case ALERT_KIND_SCREENING: return sourceName + "选股";
    case ALERT_KIND_TRADING_SYSTEM: return sourceName + "系统";
    case ALERT_KIND_COMPOSITE: return sourceName + "组合";
    case ALERT_KIND_SPRITE: return spriteCaption;
    default: return {};
    }
}

void ApplyAlertCondEdit(const SAlertCondEdit& e, CAlertCondition& c)
{
    c.m_wKind = e.kind;
    c.m_wPeriod = e.period;
    c.m_bMonitorBlock = e.monitorBlock ? 1 : 0;
    c.m_bSellAlertT0 = e.sellAlertT0 ? 1 : 0;
    // Without block monitoring both the pointer and the name are cleared, so no earlier block
    // stays behind in either.
    c.m_pMonitorBlock = e.monitorBlock ? e.monitoredBlock : nullptr;
    c.m_strMonitorBlockName = e.monitorBlock && e.monitoredBlock ? e.monitoredBlock->GetName() : std::string();
    c.m_pOutputBlock = e.outputBlock;
    // The stored name changes only when output to a block is checked and a block is chosen;
    // otherwise the earlier name stays, though the pointer above is replaced.
    if ((e.flags & ALERT_TO_BLOCK) && e.outputBlock)
        c.m_strOutputBlockName = e.outputBlock->GetName();
    // The time window's hours stay; only its check comes from the dialog.
    c.m_dwFlags = e.flags & kCheckedFlags;
    // The watched items are rebuilt from the record. A stamp of 0 is never today, so the next
    // check pass does not skip a security as already evaluated.
    c.DeleteAll();
    for (CSecurities* s : e.securities)
        c.AddSecurity(s)->m_tLastEvaluation = 0;
    if (e.kind == ALERT_KIND_COMPOSITE) {
        c.m_bHasComposite = true;
        c.m_strSourceName = e.sourceName;
        c.m_nParamCount = 0;
    } else {
        if (e.kind == ALERT_KIND_SCREENING || e.kind == ALERT_KIND_TRADING_SYSTEM) {
            c.m_pFormula = e.formula;
            c.m_strSourceName = e.sourceName;
        }
        if (e.kind == ALERT_KIND_SPRITE)
            c.m_dwSpriteKind = e.spriteKind;
        // Clamped again, since the record may have changed after loading.
        c.m_nParamCount = std::clamp(e.paramCount, 0, kMaxAlertParams);
        c.m_fParams = e.params;
    }
    c.m_bUnresolved = false;
    c.m_strSoundFile = e.soundFile;
    c.m_strName = e.name;
}
