// Sorting the rows of the grid by a column.
#include <algorithm>
#include <cstring>

#include "controls/grid/GridCtrl.h"
#include "platform/text/Gbk.h"

CGridCtrl* CGridCtrl::s_pSortingGrid = nullptr;

int CGridCtrl::CompareCellText(LPARAM cell1, LPARAM cell2, LPARAM)
{
    const auto* a = reinterpret_cast<const CGridCellBase*>(cell1);
    const auto* b = reinterpret_cast<const CGridCellBase*>(cell2);
    if (!a || !b)
        return 0;
    return GbkCompare(a->GetText(), b->GetText());
}

BOOL CGridCtrl::SortByColumn(int col, BOOL ascending, LPARAM data)
{
    return SortByColumnWith(m_pfnCompare ? m_pfnCompare : CompareCellText, col, ascending, data);
}

BOOL CGridCtrl::SortByColumnWith(PFNLVCOMPARE compare, int col, BOOL ascending, LPARAM data)
{
    SetSortColumn(col);
    m_bAscending = ascending;
    ResetSelectedRange();
    SetFocusCell(-1, -1);
    return SortRowRange(compare, col, ascending, data, m_nFixedRows, -1);
}

namespace {

// The partition sort of the grid over rows low..high: the middle row's key is
// the pivot, equal keys are not exchanged. keyOf(row) gives what less(a, b) and
// the exchange see; the smaller part recurses so the depth stays logarithmic.
template <class Compare, class Swap>
void PartitionSort(int low, int high, bool ascending, Compare compare, Swap exchange)
{
    while (low < high) {
        const int pivot = (low + high) / 2;
        auto pivotKey = compare.Key(pivot);
        int lo = low, hi = high;
        while (lo <= hi) {
            if (ascending) {
                while (lo < high && compare(lo, pivotKey) < 0)
                    ++lo;
                while (hi > low && compare(hi, pivotKey) > 0)
                    --hi;
            } else {
                while (lo < high && compare(lo, pivotKey) > 0)
                    ++lo;
                while (hi > low && compare(hi, pivotKey) < 0)
                    --hi;
            }
            if (lo <= hi) {
                if (compare.Rows(lo, hi) != 0)
                    exchange(lo, hi);
                ++lo;
                --hi;
            }
        }
        // Both parts are sorted; the smaller one first, the larger one by the loop.
        if (hi - low < high - lo) {
            if (low < hi)
                PartitionSort(low, hi, ascending, compare, exchange);
            low = lo;
        } else {
            if (lo < high)
                PartitionSort(lo, high, ascending, compare, exchange);
            high = hi;
        }
    }
}

// A caller's compare over the cells of one column; the pivot is the cell object.
struct CellCompare {
    const CGridCtrl* grid;
    int col;
    PFNLVCOMPARE compare;
    LPARAM data;
    LPARAM Key(int row) const { return reinterpret_cast<LPARAM>(grid->GetCell(row, col)); }
    int operator()(int row, LPARAM pivot) const { return compare(Key(row), pivot, data); }
    int Rows(int a, int b) const { return compare(Key(a), Key(b), data); }
};

// The default text order on keys made once per row: the GBK bytes of each text.
struct GbkKeyCompare {
    std::vector<std::string>* keys;
    int base;
    const std::string& Key(int row) const { return (*keys)[static_cast<size_t>(row - base)]; }
    static int Bytes(const std::string& a, const std::string& b)
    {
        const int r = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
        if (r != 0)
            return r;
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }
    int operator()(int row, const std::string& pivot) const { return Bytes(Key(row), pivot); }
    int Rows(int a, int b) const { return Bytes(Key(a), Key(b)); }
};

} // namespace

BOOL CGridCtrl::SortRowRange(PFNLVCOMPARE compare, int col, BOOL ascending, LPARAM data, int low, int high)
{
    if (col < 0 || col >= m_nCols)
        return FALSE;
    if (high == -1)
        high = m_nRows - 1;
    if (high <= low || low < 0 || high >= m_nRows)
        return FALSE;

    if (m_bVirtualMode) {
        // Nothing to sort with: the owner has not given a row order.
        if (!m_pfnVirtualCompare)
            return FALSE;
        m_CurCol = m_arColOrder[static_cast<size_t>(col)];
        s_pSortingGrid = this;
        const PFNVIRTUALCOMPARE less = m_pfnVirtualCompare;
        const size_t first = std::min(static_cast<size_t>(m_nFixedRows), m_arRowOrder.size());
        if (ascending)
            std::stable_sort(m_arRowOrder.begin() + static_cast<std::ptrdiff_t>(first), m_arRowOrder.end(), less);
        else
            std::stable_sort(m_arRowOrder.begin() + static_cast<std::ptrdiff_t>(first), m_arRowOrder.end(),
                             [less](int a, int b) { return less(b, a); });
        s_pSortingGrid = nullptr;
        return TRUE;
    }

    // The exchanges are made on a permutation of the rows, then the rows move once.
    std::vector<int> perm(static_cast<size_t>(high - low + 1));
    for (size_t i = 0; i < perm.size(); ++i)
        perm[i] = low + static_cast<int>(i);
    auto at = [&](int row) -> int& { return perm[static_cast<size_t>(row - low)]; };
    if (!compare || compare == CompareCellText) {
        // Each text is converted once, not at every comparison.
        std::vector<std::string> keys;
        keys.reserve(perm.size());
        for (int r = low; r <= high; ++r) {
            const CGridCellBase* cell = GetCell(r, col);
            keys.push_back(cell ? Utf8ToGbk(cell->GetText()) : std::string());
        }
        GbkKeyCompare keyCompare{&keys, low};
        PartitionSort(low, high, ascending != 0, keyCompare, [&](int a, int b) {
            std::swap(keys[static_cast<size_t>(a - low)], keys[static_cast<size_t>(b - low)]);
            std::swap(at(a), at(b));
        });
    } else {
        // The caller's compare sees the cells where the exchanges so far put them.
        struct PermutedCompare {
            CellCompare inner;
            std::vector<int>* perm;
            int low;
            int Row(int r) const { return (*perm)[static_cast<size_t>(r - low)]; }
            LPARAM Key(int r) const { return inner.Key(Row(r)); }
            int operator()(int r, LPARAM pivot) const { return inner.compare(Key(r), pivot, inner.data); }
            int Rows(int a, int b) const { return inner.compare(Key(a), Key(b), inner.data); }
        };
        PartitionSort(low, high, ascending != 0, PermutedCompare{{this, col, compare, data}, &perm, low},
                      [&](int a, int b) { std::swap(at(a), at(b)); });
    }
    ApplyRowPermutation(low, perm);
    return TRUE;
}

void CGridCtrl::ApplyRowPermutation(int low, const std::vector<int>& perm)
{
    std::vector<std::vector<CGridCellBase*>> rows(perm.size());
    std::vector<int> heights(perm.size());
    for (size_t i = 0; i < perm.size(); ++i) {
        rows[i] = std::move(m_RowData[static_cast<size_t>(perm[i])]);
        heights[i] = m_arRowHeights[static_cast<size_t>(perm[i])];
    }
    for (size_t i = 0; i < perm.size(); ++i) {
        const int row = low + static_cast<int>(i);
        m_RowData[static_cast<size_t>(row)] = std::move(rows[i]);
        m_arRowHeights[static_cast<size_t>(row)] = heights[i];
        if (perm[i] == row)
            continue;
        const auto& cells = m_RowData[static_cast<size_t>(row)];
        for (int c = 0; c < m_nCols; ++c) {
            const size_t dataCol = static_cast<size_t>(m_arColOrder[static_cast<size_t>(c)]);
            if (dataCol < cells.size() && cells[dataCol])
                cells[dataCol]->SetCoords(row, c);
        }
    }
}

