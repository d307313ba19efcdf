#include "alerts/AlertLightningSetup.h"

#include "platform/text/Format.h"

#include <cmath>

namespace {

int UsableDecimals(int decimals)
{
    return decimals >= 0 && decimals <= 4 ? decimals : 2;
}

std::unique_ptr<CAlertCondition> MakeOne(CSecurities* security, const SLightningQuote& quote,
                                         const SLightningChoice& choice, uint32_t kind, float threshold,
                                         float current, const std::string& name)
{
    auto condition = std::make_unique<CAlertCondition>();
    // A lightning alert fires once and does not take a new condition's
    // popup and sound defaults: only what the user ticked.
    uint32_t flags = ALERT_ONE_SHOT | ALERT_KEEP_MONITORING;
    if (choice.sound)
        flags |= ALERT_SOUND;
    if (choice.popup)
        flags |= ALERT_POPUP;
    if (choice.ticker)
        flags |= ALERT_TO_TICKER;
    condition->m_dwFlags = flags;
    condition->m_wKind = ALERT_KIND_LIGHTNING;
    condition->m_strName = name;
    condition->AddSecurity(security);
    condition->m_Blot.m_dwKind = kind;
    condition->m_Blot.m_fThreshold = threshold;
    condition->m_Blot.m_fBasePrice = quote.previousClose;
    condition->m_Blot.m_dwDirection = current < threshold ? 1 : 0;
    return condition;
}

} // namespace

float RoundPriceHalfAway(float value, int decimals)
{
    const double scale = std::pow(10.0, UsableDecimals(decimals));
    // Through the decimal text of the float: 10.125f is 10.12499..., which a
    // user typed as 10.125 and expects to round up.
    const double shown = std::stod(Format("%.7g", static_cast<double>(value)));
    return static_cast<float>(std::round(shown * scale) / scale);
}

std::string FormatLightningPrice(float value, int decimals)
{
    return Format("%.*f", UsableDecimals(decimals), static_cast<double>(value));
}

SLightningThresholds LightningDefaults(float callerPrice, const SLightningQuote& quote)
{
    SLightningThresholds t;
    t.price = RoundPriceHalfAway(callerPrice, quote.decimals);
    if (quote.previousClose > 0 && std::isfinite(quote.previousClose))
        t.rise = RoundPriceHalfAway((t.price - quote.previousClose) / quote.previousClose * 100.0f, 2);
    t.turnover = quote.turnoverRate <= 3.0f ? 3.0f : quote.turnoverRate * 2.0f;
    return t;
}

std::vector<std::unique_ptr<CAlertCondition>> MakeLightningAlerts(CSecurities* security, const SLightningQuote& quote,
                                                                  const SLightningChoice& choice)
{
    std::vector<std::unique_ptr<CAlertCondition>> made;
    if (!security)
        return made;
    const SLightningThresholds& t = choice.thresholds;
    if (choice.price)
        made.push_back(MakeOne(security, quote, choice, CBlotAlertItem::price, t.price, quote.lastPrice,
                               Format("闪电预警-价格(%s:%s)", quote.code.c_str(),
                                      FormatLightningPrice(t.price, quote.decimals).c_str())));
    if (choice.rise)
        made.push_back(MakeOne(security, quote, choice, CBlotAlertItem::rise, t.rise, quote.rise,
                               Format("闪电预警-幅度(%s:%.2f%%)", quote.code.c_str(), static_cast<double>(t.rise))));
    if (choice.turnover)
        made.push_back(MakeOne(security, quote, choice, CBlotAlertItem::turnover, t.turnover, quote.turnoverRate,
                               Format("闪电预警-换手(%s:%.2f%%)", quote.code.c_str(),
                                      static_cast<double>(t.turnover))));
    return made;
}
