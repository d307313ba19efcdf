/*
 * Turns a correlation analysis into display text, a row order, a title and a list of pairs. Only
 * the sort changes the analysis: it reorders m_rows in place and leaves m_result alone, because
 * each row carries the index of its own first cell. Texts and pairs go through m_rows, so they
 * follow the current order.
 */
#include "analysis/CorrAnaView.h"

#include "analysis/CorrAnaObj.h"
#include "platform/text/Format.h"
#include "securities/Securities.h"

#include <algorithm>

std::string CorrAnaCellText(const CCorrAnaObj& analysis, int row, int column)
{
    if (row < 0 || size_t(row) >= analysis.m_range.size() || column < 0)
        return {};
    if (column == 0) {
        // With a valid result the name must come from m_rows, which may have been sorted; before
        // that the range order stands in.
        CSecurities* s = analysis.m_bValid && size_t(row) < analysis.m_rows.size() ? analysis.m_rows[size_t(row)].security
                                                                                  : analysis.m_range[size_t(row)];
        return s ? s->GetName() : std::string();
    }
    // Column 0 holds names, so with m_dwComputed at 3 the columns 1 to 3 show cells 0 to 2.
    if (!analysis.m_bValid || uint32_t(column) > analysis.m_dwComputed || size_t(row) >= analysis.m_rows.size())
        return {};
    const float v = analysis.Cell(analysis.m_rows[size_t(row)], column - 1);
    return v == kCorrNoValue ? std::string() : Format("%.4f", double(v));
}

void SortCorrAnaRows(CCorrAnaObj& analysis, int column, bool ascending)
{
    if (!analysis.m_bValid || analysis.m_rows.empty() || column < 0)
        return;
    std::vector<SCorrAnaRow>& rows = analysis.m_rows;
    if (column == 0) {
        auto name = [](const SCorrAnaRow& r) { return r.security ? r.security->GetName() : std::string(); };
        std::stable_sort(rows.begin(), rows.end(), [&](const SCorrAnaRow& a, const SCorrAnaRow& b) {
            // Two rows that both lack a security compare false either way and count as equal,
            // which the sort's ordering rule requires.
            if (!a.security || !b.security)
                return ascending ? !a.security && b.security : a.security && !b.security;
            return ascending ? name(a) < name(b) : name(b) < name(a);
        });
        return;
    }
    const int cell = column - 1;
    if (cell >= int(analysis.m_dwComputed) || cell >= analysis.CellsPerRow())
        return;
    // Descending order swaps the operands instead of reversing the result, so equal cells keep
    // their previous order in both directions.
    std::stable_sort(rows.begin(), rows.end(), [&](const SCorrAnaRow& a, const SCorrAnaRow& b) {
        const bool ha = a.cell >= 0, hb = b.cell >= 0;
        if (!ha || !hb)
            return ascending ? !ha && hb : ha && !hb;
        const float va = analysis.Cell(a, cell), vb = analysis.Cell(b, cell);
        return ascending ? va < vb : vb < va;
    });
}

std::string CorrAnaTitle(const CCorrAnaObj& analysis)
{
    if (analysis.m_wMode == 1) {
        std::string text;
        if (!analysis.m_cross.m_strName.empty())
            analysis.m_cross.GetDescription(text, false, false, analysis.FormulaTree());
        return "相关性交叉分析-" + text;
    }
    return "相关性分析-" + (analysis.m_pBase ? analysis.m_pBase->GetName() : std::string());
}

std::vector<SCorrPair> CorrAnaPairs(const CCorrAnaObj& analysis)
{
    std::vector<SCorrPair> pairs;
    // The limit by the range size keeps the m_range lookup below in bounds.
    const int columns = std::min(analysis.CellsPerRow(), int(analysis.m_range.size()));
    for (const SCorrAnaRow& row : analysis.m_rows)
        for (int j = 0; j < columns; ++j) {
            const float v = analysis.Cell(row, j);
            // The columns stand in range order whatever order the rows were sorted into.
            if (v != kCorrNoValue)
                pairs.push_back({row.security, analysis.m_range[size_t(j)], v});
        }
    std::stable_sort(pairs.begin(), pairs.end(), [](const SCorrPair& a, const SCorrPair& b) { return a.value < b.value; });
    return pairs;
}
