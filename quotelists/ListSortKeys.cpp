/*
 * Orders the members of a block by one field and appends them as list rows. Order first checks
 * whether the kept keys still fit the field, block, range and member list and rebuilds them if
 * not. It then reads each member's text or value afresh and sorts an array of key indexes, not the
 * keys themselves. That index array carries the last order into the next sort. The keys hold plain
 * pointers to the block and its securities, so they mean something only while those objects live.
 */
#include "quotelists/ListSortKeys.h"

#include "platform/text/Gbk.h"
#include "quotelists/FieldCatalog.h"
#include "quotelists/ListPageRecords.h"
#include "quotelists/RealDataCtrlManager.h"
#include "securities/FieldText.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

std::string BlockNameOf(const CSecBlock* block)
{
    return block ? block->GetName() : std::string();
}

// The text of a text field as a list cell shows it (FormatFinanceFieldText).
std::string TextFieldText(CSecurities& security, uint32_t fieldId)
{
    switch (fieldId) {
    case kFieldCode: return security.GetCode();
    case kFieldName: return security.GetName();
    case kFieldIndustry: return BlockNameOf(security.GetIndustryBlock());
    // Region is the default branch, so the caller must pass only ids that IsTextField accepts.
    default: return BlockNameOf(security.GetRegionBlock());
    }
}

bool IsMissingText(const std::string& text)
{
    return text.empty() || text == "-";
}

} // namespace

bool CListSortKeys::IsTextField(uint32_t fieldId)
{
    return fieldId == kFieldCode || fieldId == kFieldName || fieldId == kFieldIndustry || fieldId == kFieldRegion;
}

void CListSortKeys::Clear()
{
    // The null block alone makes the next Matches fail, which is why m_range can keep its old
    // content until Rebuild overwrites it.
    m_pBlock = nullptr;
    m_nMembers = 0;
    m_fieldId = 0;
    m_keys.clear();
    m_order.clear();
}

bool CListSortKeys::Matches(uint32_t fieldId, const CSecBlock& block, const SListSortRange& range) const
{
    if (m_pBlock != &block || m_fieldId != fieldId || m_range.on != range.on || m_range.start != range.start ||
        m_range.end != range.end)
        return false;
    const std::vector<CSecurities*>& members = block.Members();
    if (members.size() != m_keys.size())
        return false;
    // m_order holds positions in m_keys, so the same members in another sequence are a mismatch
    // too.
    for (size_t i = 0; i < members.size(); ++i)
        if (m_keys[i].security != members[i])
            return false;
    return true;
}

void CListSortKeys::Rebuild(uint32_t fieldId, const CSecBlock& block, const SListSortRange& range)
{
    const std::vector<CSecurities*>& members = block.Members();
    // The codes' keys survive a change of field over the same members.
    bool sameMembers = m_pBlock == &block && members.size() == m_keys.size();
    for (size_t i = 0; sameMembers && i < members.size(); ++i)
        sameMembers = m_keys[i].security == members[i];
    if (!sameMembers) {
        m_keys.assign(members.size(), SKey{});
        for (size_t i = 0; i < members.size(); ++i) {
            m_keys[i].security = members[i];
            m_keys[i].codeGbk = Utf8ToGbk(members[i]->GetCode());
        }
    } else {
        // The texts belong to the previous field; with both strings blank, Order converts the new
        // field's text again.
        for (SKey& k : m_keys) {
            k.textUtf8.clear();
            k.textGbk.clear();
        }
    }
    m_pBlock = &block;
    m_nMembers = members.size();
    m_fieldId = fieldId;
    m_range = range;
    // Back to block order, so after a rebuild equal rows start out as the block lists them.
    m_order.resize(m_keys.size());
    std::iota(m_order.begin(), m_order.end(), 0u);
}

void CListSortKeys::Order(const CRealDataCtrlManager& cells, uint32_t fieldId, uint32_t order, const CSecBlock& block,
                          const SListSortRange& range, std::vector<SListRowItem>& rows)
{
    // Field 0 appends no rows and leaves the kept keys untouched.
    if (fieldId == 0)
        return;
    if (!Matches(fieldId, block, range))
        Rebuild(fieldId, block, range);
    const bool ascending = order == kSortAscending;
    const bool textField = IsTextField(fieldId);
    const SFieldDefItem* def = FindFieldDef(fieldId);
    const bool realtime = def && def->group == kFieldGroupRealtime && !range.on;

    for (SKey& k : m_keys) {
        CSecurities& s = *k.security;
        std::string text;
        float value = 0;
        if (range.on) {
            text = FormatFieldText(s, fieldId, &value, nullptr, false, range.start, range.end);
        } else if (textField) {
            text = TextFieldText(s, fieldId);
        } else if (realtime) {
            // Whether the cell has a text decides, without formatting it.
            k.missing = cells.ResolveCell(s, fieldId, value) != ECellContent::text;
        } else {
            text = GetFinanceFieldText(s, fieldId, &value, false);
        }
        if (textField) {
            // The GBK conversion runs only when the text differs from the one the key was made
            // from.
            if (text != k.textUtf8 || k.textGbk.empty()) {
                k.textGbk = Utf8ToGbk(text);
                k.textUtf8 = std::move(text);
            }
            // Text fields skip the missing test: a row with an empty text is sorted like the
            // others and comes first when ascending.
            k.value = 0;
            continue;
        }
        if (!realtime)
            k.missing = IsMissingText(text);
        // A value that is no number cannot be ordered: it counts as missing.
        if (k.missing || std::isnan(value))
            k.missing = true, value = 0;
        k.value = value;
    }

    if (textField) {
        std::stable_sort(m_order.begin(), m_order.end(), [&](uint32_t a, uint32_t b) {
            // Descending swaps the operands instead of negating the result, so the comparison
            // stays strict and equal rows keep their places.
            return ascending ? m_keys[a].textGbk < m_keys[b].textGbk : m_keys[b].textGbk < m_keys[a].textGbk;
        });
        rows.reserve(rows.size() + m_order.size());
        for (uint32_t i : m_order)
            rows.push_back({m_keys[i].security, 0, m_keys[i].textUtf8});
        return;
    }

    // Rows with a value in the order asked for, then the others by code.
    m_scratch.clear();
    // Splits m_order in place; the write position never passes the read position. With {2, 0, 3,
    // 1} and key 0 missing, the loop leaves 2, 3, 1 in front and the copy puts 0 behind them.
    auto valued = m_order.begin();
    for (uint32_t i : m_order) {
        if (m_keys[i].missing)
            m_scratch.push_back(i);
        else
            *valued++ = i;
    }
    std::copy(m_scratch.begin(), m_scratch.end(), valued);
    // No NaN gets here, since such rows were marked missing above; NaN would break the strict
    // ordering std::stable_sort requires.
    std::stable_sort(m_order.begin(), valued, [&](uint32_t a, uint32_t b) {
        return ascending ? m_keys[a].value < m_keys[b].value : m_keys[b].value < m_keys[a].value;
    });
    // Codes ascend here whatever direction was asked for.
    std::stable_sort(valued, m_order.end(),
                     [&](uint32_t a, uint32_t b) { return m_keys[a].codeGbk < m_keys[b].codeGbk; });
    rows.reserve(rows.size() + m_order.size());
    for (uint32_t i : m_order) {
        const SKey& k = m_keys[i];
        rows.push_back({k.security, k.value, k.missing ? k.security->GetCode() : std::string()});
    }
}
