// Sorting the rows of the grid by a column.
#include <algorithm>
#include <charconv>
#include <cstdint>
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

namespace {

double LeadingNumber(const std::string& text)
{
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p < end && *p == '+')
        ++p;
    double value = 0;
    if (std::from_chars(p, end, value).ec != std::errc())
        return 0;
    return value;
}

int CompareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }
int CompareKeyNumbers(const double& a, const double& b) { return CompareNumbers(a, b); }

} // namespace

int CGridCtrl::CompareCellNumber(LPARAM cell1, LPARAM cell2, LPARAM)
{
    const auto* a = reinterpret_cast<const CGridCellBase*>(cell1);
    const auto* b = reinterpret_cast<const CGridCellBase*>(cell2);
    if (!a || !b)
        return 0;
    return CompareNumbers(LeadingNumber(a->GetText()), LeadingNumber(b->GetText()));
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
// the pivot, equal keys are not exchanged. compare.Key(row) gives the pivot;
// the smaller part recurses so the depth stays logarithmic.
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

// The GBK bytes of a text, with its first eight bytes as one number (big
// end first, zeros after a shorter text) so that most comparisons take one step.
struct GbkKey {
    std::uint64_t head = 0;
    std::string bytes;

    explicit GbkKey(std::string gbk) : bytes(std::move(gbk))
    {
        for (size_t i = 0; i < 8; ++i)
            head = (head << 8) | (i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0u);
    }
    static int Compare(const GbkKey& a, const GbkKey& b)
    {
        if (a.head != b.head)
            return a.head < b.head ? -1 : 1;
        const int r = std::memcmp(a.bytes.data(), b.bytes.data(), std::min(a.bytes.size(), b.bytes.size()));
        if (r != 0)
            return r;
        return a.bytes.size() == b.bytes.size() ? 0 : (a.bytes.size() < b.bytes.size() ? -1 : 1);
    }
};

// Keys made once per row (indexed by the row's place before the sort); the
// exchanges move only the permutation. The pivot is the key's index.
template <class K, int (*Compare)(const K&, const K&)>
struct KeyedCompare {
    const std::vector<K>* keys;
    const std::vector<int>* perm;
    int low;
    size_t Key(int row) const { return static_cast<size_t>((*perm)[static_cast<size_t>(row - low)] - low); }
    int operator()(int row, size_t pivot) const { return Compare((*keys)[Key(row)], (*keys)[pivot]); }
    int Rows(int a, int b) const { return Compare((*keys)[Key(a)], (*keys)[Key(b)]); }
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
    auto swapRows = [&](int a, int b) { std::swap(at(a), at(b)); };
    if (!compare || compare == CompareCellText) {
        // Each text is converted once, not at every comparison.
        std::vector<GbkKey> keys;
        keys.reserve(perm.size());
        for (int r = low; r <= high; ++r) {
            const CGridCellBase* cell = GetCell(r, col);
            keys.emplace_back(cell ? Utf8ToGbk(cell->GetText()) : std::string());
        }
        PartitionSort(low, high, ascending != 0, KeyedCompare<GbkKey, GbkKey::Compare>{&keys, &perm, low}, swapRows);
    } else if (compare == CompareCellNumber) {
        // Each number is read once.
        std::vector<double> keys;
        keys.reserve(perm.size());
        for (int r = low; r <= high; ++r) {
            const CGridCellBase* cell = GetCell(r, col);
            keys.push_back(cell ? LeadingNumber(cell->GetText()) : 0.0);
        }
        PartitionSort(low, high, ascending != 0, KeyedCompare<double, CompareKeyNumbers>{&keys, &perm, low}, swapRows);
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
        PartitionSort(low, high, ascending != 0, PermutedCompare{{this, col, compare, data}, &perm, low}, swapRows);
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

