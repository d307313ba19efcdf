/*
 * Grid rows of text become a formula's parameters and back, and a ";" list becomes an indicator's
 * axis lines and back. StoreParamRows clears the parameters, packs the named rows one by one and
 * returns at the first row it refuses; what depends on all rows together is judged after the loop.
 * ParamRowsOf gives it the saved texts, against which it tells whether the ranges were changed.
 */
#include "formulatools/FormulaEditParams.h"

#include "formula/FormulaKinds.h"
#include "formula/FormulaObject.h"
#include "formula/compiler/FormulaErrorCode.h"
#include "foundation/util/NumberFormat.h"
#include "foundation/util/TextHelpers.h"
#include "platform/text/StringUtil.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kTradeSysParams = 4;
constexpr float kSmallestStep = 0.001f;
constexpr double kMostCombinations = 10000;
constexpr size_t kMostAxisLines = 10;

// Text without a leading number reads as 0, so a blank minimum or default counts as 0 and is not
// an error by itself.
float ToFloat(const std::string& text) { return static_cast<float>(std::atof(Trim(text).c_str())); }

} // namespace

int FormulaParamRowCount(unsigned kind) { return kind == FML_KIND_TRADESYS ? kTradeSysParams : kMaxFormulaParams; }

bool FormulaParamsHaveStep(unsigned kind) { return kind == FML_KIND_TRADESYS; }

int StoreParamRows(CFormulaObject& work, const std::vector<SFormulaParamRow>& rows, const CFormulaObject* stored)
{
    // The ranges as the grid showed them: a formula saved with the ranges it
    // came with is not held to the bound on combinations, which guards
    // ranges the user types (the optimisation has its own bound on runs).
    const std::vector<SFormulaParamRow> shown = stored ? ParamRowsOf(*stored) : std::vector<SFormulaParamRow>{};
    bool rangesAsStored = stored != nullptr;
    // All slots are reset, not just those in use, so a formula that now has fewer parameters keeps
    // no old names or ranges behind the new ones. The texts in shown were copied before this, so
    // stored may even be work itself.
    for (int i = 0; i < kMaxFormulaParams; ++i) {
        work.m_strParamNames[i].clear();
        work.m_params[i] = FormulaParamDef{};
    }
    work.m_nParamCount = 0;
    const bool tradeSys = work.GetKind() == FML_KIND_TRADESYS;
    const bool hasStep = FormulaParamsHaveStep(work.GetKind());
    double combinations = 1;
    int k = 0;
    for (const SFormulaParamRow& row : rows) {
        const std::string name = Trim(row.name);
        if (name.empty())
            continue;
        // More parameters than the formula holds: the trading systems say so,
        // the other kinds have no grid row for them.
        if (k >= kMaxFormulaParams)
            return FML_ERR_TOO_MANY_VALUES;
        FormulaParamDef& def = work.m_params[k];
        const float entered = ToFloat(row.minimum);
        // The minimum wins over a smaller maximum: 10 and 5 give the range 10..10, and then only a
        // default of 10 passes the check below.
        def.m_fMax = std::max(entered, ToFloat(row.maximum));
        def.m_fMin = std::min(entered, def.m_fMax);
        const float value = ToFloat(row.defaultValue);
        if (value < def.m_fMin || value > def.m_fMax)
            return FML_ERR_NUMBER;
        def.m_fDefault = value;
        float step = hasStep ? ToFloat(row.step) : 0.0f;
        if (tradeSys) {
            if (step < kSmallestStep) {
                def.m_fStep = kSmallestStep;
                return FML_ERR_STEP;
            }
            // Steps that fit in the range, fractions dropped: 5..60 with step 5 multiplies by 11.
            // The product is a double, so that several wide ranges do not overflow it.
            combinations *= std::trunc((static_cast<double>(def.m_fMax) - def.m_fMin) / step);
            // Compared as texts, since shown holds what the grid was filled with. The default is
            // left out because it has no part in the number of combinations.
            rangesAsStored = rangesAsStored && size_t(k) < shown.size() && Trim(row.minimum) == shown[k].minimum &&
                             Trim(row.maximum) == shown[k].maximum && Trim(row.step) == shown[k].step;
        } else if (step < FLT_MIN || step > 10000.0f) {
            // Kinds without a step column arrive here with step 0 and so store 1.
            step = 1.0f;
        }
        def.m_fStep = step;
        work.m_strParamNames[k] = name;
        // The count grows only once a row is complete, so after a failure it covers just the rows
        // accepted before.
        work.m_nParamCount = ++k;
    }
    // A row removed at the end matches in every row left, so the counts have to agree as well.
    rangesAsStored = rangesAsStored && size_t(k) == shown.size();
    if (tradeSys && combinations > kMostCombinations && !rangesAsStored)
        return FML_ERR_STEP;
    if (tradeSys && k > kTradeSysParams)
        return FML_ERR_TOO_MANY_VALUES;
    return 0;
}

std::vector<SFormulaParamRow> ParamRowsOf(const CFormulaObject& formula)
{
    std::vector<SFormulaParamRow> rows;
    const int count = std::clamp(formula.GetParamCount(), 0, kMaxFormulaParams);
    const bool hasStep = FormulaParamsHaveStep(formula.GetKind());
    for (int i = 0; i < count; ++i) {
        const FormulaParamDef& def = formula.m_params[i];
        rows.push_back({formula.m_strParamNames[i], FormatValueAuto(def.m_fDefault), FormatValueAuto(def.m_fMin),
                        FormatValueAuto(def.m_fMax), hasStep ? FormatValueAuto(def.m_fStep) : std::string()});
    }
    return rows;
}

// A text of separators alone, such as ";", is not empty and so removes all lines, while an empty
// one changes nothing. The bound is on the fields as split, so a blank field among them uses up a
// place.
void StoreAxisLines(CFormulaObject& work, const std::string& text)
{
    auto* indicator = dynamic_cast<CIndiAnaysisFormula*>(&work);
    const std::string trimmed = Trim(text);
    if (!indicator || trimmed.empty())
        return;
    indicator->m_arrRefLines.clear();
    std::vector<std::string> fields;
    SplitString(trimmed, fields, ";");
    for (size_t i = 0; i < fields.size() && i < kMostAxisLines; ++i) {
        const std::string field = Trim(fields[i]);
        if (!field.empty())
            indicator->m_arrRefLines.push_back(ToFloat(field));
    }
}

std::string AxisLinesText(const CFormulaObject& formula)
{
    const auto* indicator = dynamic_cast<const CIndiAnaysisFormula*>(&formula);
    std::string text;
    if (indicator)
        for (float line : indicator->m_arrRefLines)
            text += FormatValueAuto(line) + ";";
    return text;
}
