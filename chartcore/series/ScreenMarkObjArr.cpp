/*
 * Places a 16-pixel mark at the bars whose value says success or failure, finds the mark under a
 * point and writes its tip. Marks need the candle series for pixels and the bars from BindBars for
 * prices, while SetCondition supplies the direction, the target and the texts. HitTest asks MarkAt
 * about one bar after another; GetValueText works from the value itself and the bars that follow.
 */
#include "chartcore/series/ScreenMarkObjArr.h"

#include "chartcore/series/CandleLineObjArr.h"
#include "formula/core/BarPrice.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/BarHelpers.h"
#include "foundation/util/SettingMirror.h"
#include "platform/text/Format.h"
#include "securities/SecKindInfo.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cmath>

CScreenMarkObjArr::CScreenMarkObjArr(IChartSeriesOwner* owner) : CPositionObjArr(owner) {}

void CScreenMarkObjArr::SetCondition(const IScreenMarkRun& run) { m_terms = run.Terms(); }

// Keeps the record pointers, not copies, so the records must stay alive and in place until the
// next binding.
void CScreenMarkObjArr::BindBars(const std::vector<void*>* records)
{
    m_bars.clear();
    if (!records)
        return;
    m_bars.reserve(records->size());
    for (void* r : *records)
        m_bars.push_back(static_cast<SHisData*>(r));
}

bool CScreenMarkObjArr::MarkAt(int i, SScreenMark* mark) const
{
    if (!m_pCandles || !m_pCandles->HasAxes() || !HasValues() || i < 0 || i >= GetCount() ||
        i >= static_cast<int>(m_bars.size()))
        return false;
    const float v = ValueAt(i);
    if (v != kScreenMarkSuccess && v != kScreenMarkFailure)
        return false;
    const SHisData& bar = *m_bars[size_t(i)];
    mark->x = m_pCandles->LinearX(static_cast<float>(i)) + 1;
    // A short mark stands over the high, its box ending there, so that it
    // never covers the bar it belongs to.
    mark->y = m_terms.direction == 0 ? m_pCandles->FullY(bar.low) : m_pCandles->FullY(bar.high) - kMarkSize;
    mark->success = v == kScreenMarkSuccess;
    return true;
}

int CScreenMarkObjArr::HitTest(int x, int y) const
{
    if (!m_pCandles)
        return -1;
    // An index past the bars is harmless here because MarkAt refuses it. Where boxes overlap, the
    // lowest index wins.
    for (int i = std::max(m_pCandles->m_nFirstVisible, 0); i <= m_pCandles->m_nLastVisible; ++i) {
        SScreenMark m;
        if (MarkAt(i, &m) && x >= m.x && x <= m.x + kMarkSize && y >= m.y && y <= m.y + kMarkSize)
            return i;
    }
    return -1;
}

std::string CScreenMarkObjArr::GetValueText(int i) const
{
    const int n = static_cast<int>(m_bars.size());
    if (!m_pCandles || n < 1 || i < 0 || i >= n || !HasValues() || i >= GetCount() || !(ValueAt(i) > 0))
        return std::string();
    const int kind = static_cast<int>(GetMirrorSetting(SET_SCREEN_ENTRY_PRICE));
    // Price kinds from 5 up belong to the next bar, so their window opens one bar later. With i =
    // 10 and a target period of 5 it covers bars 11 to 15, or 12 to 16 for those kinds.
    const int s = kind >= 5 ? i + 2 : i + 1;
    const int e = s + m_terms.targetPeriod - 1;
    // A window running past the last bar gives no tip at all; e < s catches a target period below
    // 1.
    if (e >= n || e < s)
        return std::string();
    std::string text;
    if (m_terms.conditionKind == 5)
        text += "组合条件" + m_terms.compositeName + "\r\n";
    else if (!m_terms.conditionText.empty())
        text += m_terms.conditionText + "\r\n";
    text += ValueAt(i) == kScreenMarkFailure ? "失败信号\r\n" : "成功信号\r\n";
    if (!m_pSecurity)
        return text;
    const double entry = GetBarPriceOfKind(m_bars, i, kind);
    text += Format("目标周期: %d\r\n", m_terms.targetPeriod);
    text += Format("目标收益: %.2f%%\r\n", m_terms.targetProfit);
    const int decimals = m_pSecurity->GetKindInfo() ? m_pSecurity->GetKindInfo()->decimals : 2;
    text += "介入价格: " + Format(Format("%%.%df", decimals).c_str(), entry) + "\r\n";
    // A bar without a price has no return to show.
    if (entry > 0) {
        float high = 0, low = 0;
        GetHighLowRange(&m_bars, high, low, s, e);
        // Entry 10 with a high of 11.5 gives a long mark 15.00%; entry 10 with a low of 9 gives a
        // short one 10.00%.
        const double best = m_terms.direction == 0 ? (high - entry) / entry : (entry - low) / entry;
        text += Format("最大收益: %.2f%%\r\n", best * 100.0);
    }
    return text;
}
