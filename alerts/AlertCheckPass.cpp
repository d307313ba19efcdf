// The check pass: every condition over every watched security, on a worker.
// The worker reads quotes and stamps the items under the engine's lock and
// only collects its alerts; the GUI thread takes them in (results, output
// blocks, one-shot removals, notices) when the pass reports.

#include "alerts/AlertSys.h"

#include "alerts/AlertKindTests.h"
#include "alerts/AlertTrendLine.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/FieldIds.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"

#include <cfloat>
#include <set>
#include <unordered_map>

namespace {

constexpr uint32_t kRisePercentField = 42;
constexpr unsigned kNoticeTitle = 63626;
constexpr unsigned kNoticeText = 63627;

bool Stopped(const SAlertPassInputs& inputs)
{
    return inputs.running && !inputs.running->load(std::memory_order_acquire);
}

std::string HourMinute(uint32_t time)
{
    const ChinaDateTime t = ToChinaTime(time);
    return Format("%02d:%02d", t.hour, t.minute);
}

} // namespace

// What one pass builds once: the radar events by security, so a sprite
// condition looks only at its security's events.
struct CAlertSys::SPassState {
    bool eventsIndexed = false;
    std::unordered_map<const CSecurities*, std::vector<SAlertRadarEvent>> eventsOf;
    const std::vector<SAlertRadarEvent> none{};

    const std::vector<SAlertRadarEvent>& EventsOf(const CSecurities* security, const SAlertPassInputs& inputs)
    {
        if (!eventsIndexed) {
            for (const SAlertRadarEvent& e : inputs.radarEvents)
                eventsOf[e.security].push_back(e);
            eventsIndexed = true;
        }
        auto it = eventsOf.find(security);
        return it == eventsOf.end() ? none : it->second;
    }
};

bool CAlertSys::TestTrendLine(const CAlertCondition& condition, IAlertBarTests* bars) const
{
    // The pass's copy of the line, never the drawing.
    const CAlertCondition::STrendLineCopy& line = condition.m_passLine;
    CSecurities* security = line.security;
    if (!security || !bars)
        return false;
    std::vector<uint32_t> times;
    std::vector<float> closes;
    if (!bars->LoadCloses(*security, condition.m_wPeriod, &times, &closes))
        return false;
    return TestTrendLineCross(times, closes, line.times[0], line.prices[0], line.times[1], line.prices[1],
                              condition.m_wPeriod);
}

bool CAlertSys::TestByKind(CAlertCondition& condition, CSecurities& security, float price,
                           const SAlertPassInputs& inputs, SPassState& pass, bool* skipRest)
{
    switch (condition.m_wKind) {
    case ALERT_KIND_PRICE: return TestPriceAlert(price, condition.Param(0), condition.Param(1));
    case ALERT_KIND_RISE:
        return TestRiseAlert(security.GetRealFieldValue(kRisePercentField), condition.Param(0), condition.Param(1));
    case ALERT_KIND_SCREENING:
    case ALERT_KIND_TRADING_SYSTEM:
        return inputs.barTests && inputs.barTests->TestFormula(condition, security, skipRest);
    case ALERT_KIND_COMPOSITE: return inputs.barTests && inputs.barTests->TestComposite(condition, security);
    case ALERT_KIND_SPRITE:
        return TestShortLineSprite(pass.EventsOf(&security, inputs), inputs.radarEvents.size(), &security,
                                   static_cast<uint16_t>(condition.m_dwSpriteKind), condition.Param(0),
                                   condition.Param(1), inputs.now);
    case ALERT_KIND_TREND_LINE: return TestTrendLine(condition, inputs.barTests);
    default: return false; // no kind chosen; lightning alerts are tested by the realtime dispatch
    }
}

int CAlertSys::CheckAll(const SAlertPassInputs& inputs, SAlertPassReport* report)
{
    *report = SAlertPassReport{};
    std::lock_guard<std::mutex> hold(m_lock);
    const bool firstPass = m_bFirstPass.load() != 0;
    // Nothing new since the last pass: nothing to look at.
    if (!m_bUninterrupted.load() && !firstPass && m_tPassTime > inputs.lastQuoteTime)
        return 0;
    m_bBlockOutput = 0;
    m_tPassTime = inputs.now;
    ++m_nPassCount;
    report->ran = true;
    report->passTime = inputs.now;
    report->clearOutputBlockFirst = inputs.clearOutputBlockFirst;
    const int timeOfDay = ChinaTimeOfDay(inputs.now);
    SPassState pass;
    int total = 0;
    if (inputs.barTests)
        inputs.barTests->CancelWhen(inputs.cancel);
    for (int c = 0; c < GetCount() && !Stopped(inputs); ++c) {
        CAlertCondition& condition = *GetCondition(c);
        if (condition.HasFlags(ALERT_TIME_WINDOW) &&
            IsOutsideTimeWindow(timeOfDay, condition.m_nWindowStart, condition.m_nWindowEnd))
            continue;
        if (condition.IsInert())
            continue;
        if (inputs.conditionBegins)
            inputs.conditionBegins(&condition);
        int alerts = 0;
        for (int i = 0; i < condition.GetCount() && !Stopped(inputs); ++i) {
            CAlertMonitorItem& item = *condition.GetItem(i);
            // The whole date, not only the day of the month: a stamp of
            // 5 March is not "today" on 5 April.
            const bool sameDay = IsSameChinaDay(item.m_tLastEvaluation, inputs.now);
            if (sameDay && !condition.HasFlags(ALERT_KEEP_MONITORING))
                continue;
            // A code no market knows this run is kept, not evaluated.
            CSecurities* security = item.m_pSecurity;
            if (!security)
                continue;
            const float price = security->GetRealFieldValue(kLastPriceField);
            // Without a trade nothing can alert; stamping the item would
            // keep it from being looked at again today, so a pass before the
            // open would silence the condition for the whole day.
            if (!(price >= FLT_MIN))
                continue;
            if (!(condition.HasFlags(ALERT_ALWAYS_EVALUATE) || firstPass ||
                  item.m_tLastEvaluation <= security->GetLastUpdateTime()))
                continue;
            const uint32_t evaluatedBefore = item.m_tLastEvaluation;
            item.m_tLastEvaluation = inputs.now;
            ++report->evaluated;
            bool skipRest = false;
            const bool hit = TestByKind(condition, *security, price, inputs, pass, &skipRest);
            if (inputs.cancel && inputs.cancel->load(std::memory_order_acquire)) {
                // Cut short: the next pass looks at it again.
                item.m_tLastEvaluation = evaluatedBefore;
                --report->evaluated;
                break;
            }
            if (hit && price > FLT_MIN && !sameDay) {
                SAlertHit h;
                h.condition = &condition;
                h.conditionName = condition.m_strName;
                h.security = security;
                h.price = price;
                h.time = inputs.now;
                h.firstOfCondition = alerts == 0;
                report->hits.push_back(std::move(h));
                ++alerts;
                ++condition.m_nAlertCount;
                if (condition.HasFlags(ALERT_ONE_SHOT))
                    condition.m_bFired = 1;
            } else if (!hit && sameDay && condition.HasFlags(ALERT_KEEP_MONITORING)) {
                item.m_tLastEvaluation = 0; // the next hit alerts again
            }
            if (skipRest)
                break;
        }
        total += alerts;
        if (alerts > 0 && condition.HasFlags(ALERT_POPUP)) {
            SAlertNotice notice;
            notice.title = LoadResString(kNoticeTitle);
            notice.text = Format(LoadResString(kNoticeText).c_str(), HourMinute(inputs.now).c_str(), alerts,
                                 condition.m_strName.c_str());
            notice.kind = 2;
            notice.condition = &condition;
            report->notices.push_back(std::move(notice));
        }
    }
    const uint32_t end = static_cast<uint32_t>(CurrentTimeSeconds());
    m_nLastSeconds = end > inputs.now ? end - inputs.now : 0;
    m_nTotalSeconds += m_nLastSeconds;
    m_nAverageSeconds = m_nTotalSeconds / m_nPassCount;
    m_bFirstPass = 0;
    return total;
}

int CAlertSys::ApplyPassReport(const SAlertPassReport& report)
{
    if (!report.ran)
        return 0;
    int added = 0;
    std::set<CAlertCondition*> fired;
    for (const SAlertHit& hit : report.hits) {
        // The condition may have been removed since the pass ended.
        CAlertCondition* condition = ContainsCondition(hit.condition) && hit.condition->m_strName == hit.conditionName
                                         ? hit.condition
                                         : nullptr;
        AddResult(condition, hit.security, hit.price, hit.time)->m_strConditionName = hit.conditionName;
        ++added;
        if (!condition)
            continue;
        if (condition->HasFlags(ALERT_TO_BLOCK) && !condition->m_strOutputBlockName.empty() && m_links.findBlock) {
            // Found again by name: the user may have deleted the block.
            if (CSecBlock* block = m_links.findBlock(condition->m_strOutputBlockName)) {
                if (report.clearOutputBlockFirst && hit.firstOfCondition)
                    block->Clear(false);
                block->AddSecurity(hit.security, true);
                m_bBlockOutput = 1;
            }
        }
        if (condition->m_bFired)
            fired.insert(condition);
    }
    for (CAlertCondition* condition : fired)
        RemoveCondition(condition, false);
    if (report.evaluated > 0 || added > 0)
        CQVObjGroup::SetModified(); // the pass's own: not a user's change
    return added;
}
