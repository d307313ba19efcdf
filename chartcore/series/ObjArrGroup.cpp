/*
 * Holds a formula's output series and reference lines and derives the value axis range from them.
 * CalcValueRange gathers the extremes of the series into the stored range, and ApplyValueRange
 * hands that range, or the span of the reference lines, to the axis, so the first has to run
 * before the second for fresh numbers. Parameter values are kept beside the series, and their
 * title text is built on request and cached.
 */
#include "chartcore/series/ObjArrGroup.h"

#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/ChartObjArrFactory.h"
#include "formula/FormulaObject.h"
#include "foundation/util/NumberFormat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

CObjArrGroup::CObjArrGroup(IChartSeriesOwner* owner) : m_pOwner(owner) {}

CObjArrGroup::~CObjArrGroup()
{
    ClearObjArrs();
}

CChartObjArr* CObjArrGroup::CreateObjArr(int style, SChartDataList* list)
{
    return CreateChartObjArr(style, list, m_pOwner);
}

BOOL CObjArrGroup::SetRefLines(std::vector<float> values)
{
    // An empty list leaves the former lines in place.
    if (values.empty())
        return FALSE;
    m_bHasRefValues = TRUE;
    m_arrRefValues.clear();
    m_fLowestRef = m_fHighestRef = values.front();
    for (float v : values) {
        m_fLowestRef = std::min(m_fLowestRef, v);
        m_fHighestRef = std::max(m_fHighestRef, v);
        m_arrRefValues.push_back(v);
    }
    if (m_pValueAxis)
        m_pValueAxis->SetRefValues(std::move(values));
    return TRUE;
}

BOOL CObjArrGroup::CalcValueRange()
{
    if (m_arrObjArrs.empty())
        return FALSE;
    // The start values are inverted so that the first series with a range sets both ends.
    m_fRangeMax = -FLT_MAX;
    m_fRangeMin = FLT_MAX;
    float runningMax = -FLT_MAX, runningMin = FLT_MAX;
    BOOL found = FALSE;
    for (CChartObjArr* series : m_arrObjArrs) {
        if (!series)
            continue;
        series->CalcVisibleRange();
        // The running pair is not reset between series, and the stored range takes it in only when
        // the call reports TRUE.
        if (series->GetValueRange(&runningMax, &runningMin)) {
            found = TRUE;
            m_fRangeMax = std::max(m_fRangeMax, runningMax);
            m_fRangeMin = std::min(m_fRangeMin, runningMin);
        }
    }
    return found;
}

void CObjArrGroup::ApplyValueRange()
{
    float maximum = m_fRangeMax, minimum = m_fRangeMin;
    if (m_bHasRefValues && !m_arrRefValues.empty() && m_pFormula &&
        (m_pFormula->m_dwDisplayFlags & kFormulaLimitsAxis)) {
        maximum = m_fHighestRef;
        minimum = m_fLowestRef;
    }
    // A flat range is given some height: a series constant at 5 gets an axis from 4 to 6.
    if (maximum - minimum <= FLT_MIN) {
        if (std::fabs(maximum) < FLT_MAX) {
            minimum -= 1;
            maximum += 1;
        } else if (maximum >= FLT_MAX) {
            minimum -= 1;
        } else {
            maximum += 1;
        }
    }
    if (m_pValueAxis)
        m_pValueAxis->SetValueRange(maximum, minimum, TRUE, FALSE);
}

void CObjArrGroup::ClearObjArrs()
{
    for (CChartObjArr*& series : m_arrObjArrs) {
        // Series flagged as not owned, such as the drawing-function ones, belong to a pool
        // elsewhere; deleting them here would leave that pool with dead pointers.
        if (series && !series->m_bNotOwned)
            delete series;
        series = nullptr;
    }
    m_arrObjArrs.clear();
}

void CObjArrGroup::ResetParamValues()
{
    if (!m_pFormula)
        return;
    const int n = std::clamp(m_nParamCount, 0, kMaxParams);
    for (int i = 0; i < n; ++i)
        m_fParamValues[i] = m_pFormula->m_params[i].m_fDefault;
}

void CObjArrGroup::SetParamValues(const float* values)
{
    if (!values) {
        ResetParamValues();
        return;
    }
    // The caller must supply at least this many floats; the clamp keeps the copy within the 16
    // slots.
    const int n = std::clamp(m_nParamCount, 0, kMaxParams);
    std::copy(values, values + n, m_fParamValues);
}

const std::string& CObjArrGroup::ParamText() const
{
    const int n = std::clamp(m_nParamCount, 0, kMaxParams);
    // Comparing bits lets a NaN match itself, while 0 and -0 count as different. The initial
    // state, count 0 with empty text, already answers a formula without parameters.
    if (n == m_nParamTextCount && std::memcmp(m_fParamValues, m_fParamTextValues, sizeof(float) * size_t(n)) == 0)
        return m_strParamText;
    std::string text;
    if (n > 0) {
        text = "(";
        for (int i = 0; i < n; ++i) {
            if (i)
                text += ",";
            text += FormatValueByPrecision(m_fParamValues[i], false);
        }
        text += ")";
    }
    m_strParamText = std::move(text);
    m_nParamTextCount = n;
    std::copy(m_fParamValues, m_fParamValues + n, m_fParamTextValues);
    return m_strParamText;
}

BOOL CObjArrGroup::FindObjArr(const CChartObjArr* series, int& index) const
{
    const auto it = std::find(m_arrObjArrs.begin(), m_arrObjArrs.end(), series);
    // The index is left untouched when the series is not in the group.
    if (it == m_arrObjArrs.end())
        return FALSE;
    index = static_cast<int>(it - m_arrObjArrs.begin());
    return TRUE;
}

std::string CObjArrGroup::GetFormulaName() const
{
    return m_pFormula ? m_pFormula->m_strName : std::string();
}
