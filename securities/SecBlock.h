#pragma once
// A block (板块): a named, ordered set of securities (a market kind, a security
// kind, a sector or region, a self-selected list, a screening or alert result,
// any set the user makes), or a block kind that groups child blocks instead of
// securities.
//
// A block owns neither its members (the master list owns every security) nor
// its children (the block manager owns every block). Membership is kept twice:
// the ordered member vector and a hash set of the same pointers, so that
// Contains and AddSecurity are constant time and filling a kind block of
// thousands of members stays linear.

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class CSecBlock;
class CPendingSave;
class CSecurities;

// Kind flags of a block (u16 bits).
enum BlockFlag : uint16_t {
    BLOCK_FLAG_GROUP = 0x0002,     // a block kind: holds child blocks, never securities
    BLOCK_FLAG_GENERATED = 0x0004, // built at start-up; never written to Block.xml, never deleted
    BLOCK_FLAG_USER = 0x0008,      // an ordinary user block
    BLOCK_FLAG_SELF = 0x0010,      // a self-selected block
    BLOCK_FLAG_SCREENING = 0x0020, // the screening result blocks
    BLOCK_FLAG_ALERT = 0x0040,     // the alert result block
    BLOCK_FLAG_SECKIND = 0x0100,   // a security-kind block (always with BLOCK_FLAG_GENERATED)
};

// The plain record of a block.
struct SSecBlock {
    uint16_t m_wFlags = 0;
    std::string m_strName;
    std::string m_strShortName;
    std::string m_strPinyin;     // pinyin initials; the keyboard wizard matches their first letter
    uint32_t m_dwModified = 0;   // non-zero: the block differs from its element in Block.xml
    // The block manager's pending save, told of a user's change to a block it
    // holds; null for a block of no manager (a copy, a working set).
    CPendingSave* m_pPendingSave = nullptr;
    uint16_t m_wCounters[4] = {}; // rising, falling, unchanged, untraded (market-kind blocks)

protected:
    std::vector<CSecurities*> m_arrMembers; // user order, no duplicates; empty for a kind
    std::unordered_set<const CSecurities*> m_setMembers;
    std::vector<CSecBlock*> m_arrChildren;  // a kind's child blocks in order; empty for a leaf
};

class CSecBlock : public SSecBlock {
public:
    CSecBlock() = default;
    explicit CSecBlock(const std::string& name);
    CSecBlock(const std::string& name, uint16_t flags);
    CSecBlock(const CSecBlock& other) { CopyFrom(other); }
    CSecBlock& operator=(const CSecBlock& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }
    virtual ~CSecBlock() = default;

    // Flags, modified flag, texts, counters, both pointer vectors (the
    // pointers, not the objects) and the unknown codes; the pending save
    // stays this block's own.
    void CopyFrom(const CSecBlock& other);
    // Flags, modified flag, the three texts and the counters back to empty.
    void Reset();

    // True when all bits were already set (nothing changes); otherwise sets them, false.
    bool SetFlags(uint16_t bits);
    bool HasFlags(uint16_t bits) const { return (m_wFlags & bits) == bits; }
    bool IsGroup() const { return HasFlags(BLOCK_FLAG_GROUP); }
    bool IsSameName(const CSecBlock& other) const { return m_strName == other.m_strName; }
    const std::string& GetName() const { return m_strName; }
    bool IsModified() const { return m_dwModified != 0; }
    void SetModified(uint32_t value) { m_dwModified = value; }

    // ---- members
    const std::vector<CSecurities*>& Members() const { return m_arrMembers; }
    // The members; with the flag, plus the member counts of the direct children.
    int GetSecurityCount(bool withChildren = false) const;
    // Position among the members; -1 for none, for a kind, or when absent.
    int IndexOfSecurity(const CSecurities* security) const;
    bool Contains(const CSecurities* security) const;
    // A kind: false. Already a member: !userChange. Else appended (a user
    // change marks the block modified), true.
    bool AddSecurity(CSecurities* security, bool userChange);
    // Appends every member of other that is not yet a member, in its order;
    // each append marks the block modified. Nothing for a kind.
    void AddSecurities(const CSecBlock& other);
    // False for none or absent; else removed (order kept), modified, true.
    bool RemoveSecurity(const CSecurities* security);
    // Removes the security without marking the block modified (the security is
    // being destroyed); true when it was a member.
    bool ForgetSecurity(const CSecurities* security);
    // Empties the members and the unknown codes (the modified flag stays);
    // with the flag, every child too.
    void Clear(bool withChildren = false);
    // Moves a member to a new position of the shortened list; true when it
    // moved. (The block manager's MoveSecurityTo also writes the block.)
    bool MoveMemberTo(const CSecurities* security, int newIndex);

    // ---- codes the master list did not know when the block was read (the
    // quotes that bring them had not come yet): kept as they were stored and
    // written back after the members, until the code becomes a member.
    const std::vector<std::string>& UnknownCodes() const { return m_arrUnknownCodes; }
    void KeepUnknownCode(const std::string& code) { m_arrUnknownCodes.push_back(code); }

    // ---- children of a kind
    const std::vector<CSecBlock*>& Children() const { return m_arrChildren; }
    // A kind's child of exactly that name; none for a leaf.
    CSecBlock* FindChild(const std::string& name) const;
    // Only a kind takes a child, only a leaf can be a child, a name already
    // among the children is not added again; on adding, the kind's modified
    // flag becomes modifiedValue. True when added.
    bool AddChild(CSecBlock* child, uint32_t modifiedValue);
    // Takes the child of that name out (order of the rest kept); true when removed.
    bool RemoveChild(const std::string& name);
    // Takes every occurrence of the child pointer out; true when one was removed.
    bool ForgetChild(const CSecBlock* child);
    void ClearChildren() { m_arrChildren.clear(); }

private:
    // The user changed the members: modified, and the manager's file written soon.
    void NoteUserChange();

    std::vector<std::string> m_arrUnknownCodes;
};

// TRUE when a listed leaf is the block, or a listed kind has it among its
// children (one level).
bool BlockListContains(const std::vector<CSecBlock*>& blocks, const CSecBlock* block);

// Union (0), difference (1) or intersection (2) of two blocks' members in A's
// order (union: then B's new ones). Empty when A or B is none, A is B, or the
// operation is unknown.
void CombineBlockMembers(const CSecBlock* a, const CSecBlock* b, int operation, std::vector<CSecurities*>& out);
