/*
 * Keeps an ordered list of securities, or a group of such blocks, and offers searches and set
 * operations over them. The member vector holds the order and the member set answers membership,
 * so each add, removal and clear has to change both. AddSecurity, AddSecurities and RemoveSecurity
 * report user edits through NoteUserChange, which sets the modified mark and tells the pending
 * save if there is one. Blocks hold plain pointers: dropping a member or child here deletes
 * nothing.
 */
#include "securities/SecBlock.h"

#include "securities/Securities.h"
#include "platform/save/PendingSave.h"

#include <algorithm>

CSecBlock::CSecBlock(const std::string& name)
{
    m_strName = name;
}

CSecBlock::CSecBlock(const std::string& name, uint16_t flags)
{
    m_strName = name;
    m_wFlags = flags;
}

// The pointers are copied, so both blocks then share the same child objects. The pending save is
// not taken over: this block keeps its own.
void CSecBlock::CopyFrom(const CSecBlock& other)
{
    m_wFlags = other.m_wFlags;
    m_dwModified = other.m_dwModified;
    m_strName = other.m_strName;
    m_strShortName = other.m_strShortName;
    m_strPinyin = other.m_strPinyin;
    std::copy(std::begin(other.m_wCounters), std::end(other.m_wCounters), std::begin(m_wCounters));
    m_arrMembers = other.m_arrMembers;
    m_setMembers = other.m_setMembers;
    m_arrChildren = other.m_arrChildren;
    m_arrUnknownCodes = other.m_arrUnknownCodes;
}

// Resets only the descriptive fields; members, children and unknown codes stay. Clear is the
// counterpart that empties the member lists.
void CSecBlock::Reset()
{
    m_wFlags = 0;
    m_dwModified = 0;
    m_strName.clear();
    m_strShortName.clear();
    m_strPinyin.clear();
    std::fill(std::begin(m_wCounters), std::end(m_wCounters), uint16_t(0));
}

bool CSecBlock::SetFlags(uint16_t bits)
{
    if (HasFlags(bits))
        return true;
    m_wFlags |= bits;
    return false;
}

int CSecBlock::GetSecurityCount(bool withChildren) const
{
    int n = static_cast<int>(m_arrMembers.size());
    // Goes one level down and does not merge duplicates: two children of 3 and 2 members that
    // share one security add 5.
    if (withChildren)
        for (const CSecBlock* child : m_arrChildren)
            n += static_cast<int>(child->m_arrMembers.size());
    return n;
}

int CSecBlock::IndexOfSecurity(const CSecurities* security) const
{
    // The set lookup spares non-members the linear scan below.
    if (!security || IsGroup() || !m_setMembers.count(security))
        return -1;
    auto it = std::find(m_arrMembers.begin(), m_arrMembers.end(), security);
    return it == m_arrMembers.end() ? -1 : static_cast<int>(it - m_arrMembers.begin());
}

bool CSecBlock::Contains(const CSecurities* security) const
{
    return security && !IsGroup() && m_setMembers.count(security) != 0;
}

bool CSecBlock::AddSecurity(CSecurities* security, bool userChange)
{
    if (IsGroup() || !security)
        return false;
    // A duplicate counts as success for a programmatic add but as failure for a user's, who is
    // thereby told that nothing changed.
    if (!m_setMembers.insert(security).second)
        return !userChange;
    m_arrMembers.push_back(security);
    if (!m_arrUnknownCodes.empty())
        std::erase(m_arrUnknownCodes, security->GetFullCode()); // now a member, in the user's order
    if (userChange)
        NoteUserChange();
    return true;
}

void CSecBlock::NoteUserChange()
{
    m_dwModified = 1;
    if (m_pPendingSave)
        m_pPendingSave->MarkChanged();
}

void CSecBlock::AddSecurities(const CSecBlock& other)
{
    if (IsGroup() || &other == this)
        return;
    for (CSecurities* s : other.m_arrMembers)
        if (m_setMembers.insert(s).second) {
            // Noted per security really added, so a merge that brings nothing new leaves the block
            // unmarked.
            m_arrMembers.push_back(s);
            NoteUserChange();
        }
}

bool CSecBlock::RemoveSecurity(const CSecurities* security)
{
    if (!ForgetSecurity(security))
        return false;
    NoteUserChange();
    return true;
}

// Removal without noting a user change; RemoveSecurity adds the note. The security is only looked
// up by pointer.
bool CSecBlock::ForgetSecurity(const CSecurities* security)
{
    if (!security || !m_setMembers.erase(security))
        return false;
    auto it = std::find(m_arrMembers.begin(), m_arrMembers.end(), security);
    if (it != m_arrMembers.end())
        m_arrMembers.erase(it);
    return true;
}

void CSecBlock::Clear(bool withChildren)
{
    m_arrMembers.clear();
    m_setMembers.clear();
    m_arrUnknownCodes.clear();
    if (withChildren)
        for (CSecBlock* child : m_arrChildren)
            if (child != this)
                child->Clear(true);
}

// newIndex is the position after the member has been taken out: in A B C D, moving A to 2 leaves B
// C D and gives B C A D. The move is not noted as a user change here.
bool CSecBlock::MoveMemberTo(const CSecurities* security, int newIndex)
{
    if (!security || m_arrMembers.empty() || newIndex < 0 || newIndex > static_cast<int>(m_arrMembers.size()))
        return false;
    const int old = IndexOfSecurity(security);
    if (old < 0 || old == newIndex)
        return false;
    CSecurities* s = m_arrMembers[old];
    m_arrMembers.erase(m_arrMembers.begin() + old);
    // The count itself, or one less, puts it last.
    newIndex = std::min(newIndex, static_cast<int>(m_arrMembers.size()));
    m_arrMembers.insert(m_arrMembers.begin() + newIndex, s);
    return true;
}

CSecBlock* CSecBlock::FindChild(const std::string& name) const
{
    if (!IsGroup())
        return nullptr;
    for (CSecBlock* child : m_arrChildren)
        if (child->m_strName == name)
            return child;
    return nullptr;
}

// Groups nest one level only, and child names are unique within a group. modifiedValue replaces
// the mark, so 0 clears it.
bool CSecBlock::AddChild(CSecBlock* child, uint32_t modifiedValue)
{
    if (!child || !IsGroup() || child->IsGroup() || FindChild(child->m_strName))
        return false;
    m_arrChildren.push_back(child);
    m_dwModified = modifiedValue;
    return true;
}

bool CSecBlock::RemoveChild(const std::string& name)
{
    auto it = std::find_if(m_arrChildren.begin(), m_arrChildren.end(),
                           [&](const CSecBlock* c) { return c->m_strName == name; });
    if (it == m_arrChildren.end())
        return false;
    m_arrChildren.erase(it);
    return true;
}

bool CSecBlock::ForgetChild(const CSecBlock* child)
{
    return std::erase(m_arrChildren, child) != 0;
}

bool BlockListContains(const std::vector<CSecBlock*>& blocks, const CSecBlock* block)
{
    if (!block)
        return false;
    for (const CSecBlock* b : blocks) {
        if (!b)
            continue;
        // A group stands for its children and is not itself compared, so looking for a listed
        // group gives false.
        if (b->IsGroup()) {
            for (const CSecBlock* c : b->Children())
                if (c == block)
                    return true;
        } else if (b == block) {
            return true;
        }
    }
    return false;
}

void CombineBlockMembers(const CSecBlock* a, const CSecBlock* b, int operation, std::vector<CSecurities*>& out)
{
    out.clear();
    // A block combined with itself gives an empty result, for the union too.
    if (!a || !b || a == b)
        return;
    switch (operation) {
    // With a = X Y and b = Y Z, this union gives X Y Z, case 1 gives X and case 2 gives Y, each in
    // a's order first.
    case 0: {
        out = a->Members();
        std::unordered_set<const CSecurities*> seen(out.begin(), out.end());
        for (CSecurities* s : b->Members())
            if (seen.insert(s).second)
                out.push_back(s);
        break;
    }
    case 1:
        for (CSecurities* s : a->Members())
            if (!b->Contains(s))
                out.push_back(s);
        break;
    case 2:
        for (CSecurities* s : a->Members())
            if (b->Contains(s))
                out.push_back(s);
        break;
    default: break;
    }
}
