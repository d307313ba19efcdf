/*
 * Keeps the user's notes and phrases, reads and writes them as one archive, and tells listeners
 * about changes. On loading, notes carry only the full code of their security; ResolveSecurities
 * then turns codes into pointers through the finder, and the comparisons fall back to the code
 * where a pointer is lacking. Edits set the modified flag, which also reports to the pending save,
 * and AddNote, DeleteNote and NoteChanged end in NotifyChanged. The group owns its notes, so a
 * note pointer is good only until DeleteNote, Load or the destructor.
 */
#include "info/UserNote.h"

#include "foundation/util/TextHelpers.h"
#include "platform/core/Archive.h"
#include "platform/core/ChinaTime.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <atomic>
#include <cstring>

QV_IMPLEMENT_DYNCREATE(CUserNoteObj, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CUserNoteGroup, CQVObjGroup)

namespace {

uint32_t NextNoteId()
{
    // Starts at 1 and counts up atomically, so notes made on different threads get different ids.
    static std::atomic<uint32_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

[[noreturn]] void Damaged(CArchive& ar)
{
    throw CArchiveException(CArchiveException::badIndex, ar.FileName());
}

CUserNoteGroup*& GlobalUserNotes()
{
    static CUserNoteGroup* group = nullptr;
    return group;
}

} // namespace

// ---------------------------------------------------------------- CUserNoteObj

CUserNoteObj::CUserNoteObj() : m_nId(NextNoteId()) {}

void CUserNoteObj::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    uint32_t priceBits = 0;
    if (ar.IsStoring()) {
        // A flag of 0 or 1 says whether a code follows. The fields after it must be read back in
        // this same order.
        const std::string code = FullCode();
        ar << static_cast<uint32_t>(code.empty() ? 0 : 1);
        if (!code.empty())
            ar << code;
        // The price travels as its raw 32 bits, so it comes back exactly; memcpy does this without
        // breaking the aliasing rules.
        std::memcpy(&priceBits, &m_fPrice, 4);
        ar << priceBits << m_dwAnchor << m_dwIcon << m_strText << m_tDate << m_tTime << m_bMain;
        return;
    }
    uint32_t hasSecurity = 0;
    ar >> hasSecurity;
    // Only 0 and 1 are written above, so a larger value means damage.
    if (hasSecurity > 1)
        Damaged(ar);
    // The pointer is cleared so that ResolveSecurities looks the new code up.
    m_pSecurity = nullptr;
    m_strFullCode.clear();
    if (hasSecurity)
        ar >> m_strFullCode;
    ar >> priceBits >> m_dwAnchor >> m_dwIcon >> m_strText >> m_tDate >> m_tTime >> m_bMain;
    std::memcpy(&m_fPrice, &priceBits, 4);
}

void CUserNoteObj::CopyFrom(const CUserNoteObj& o)
{
    m_pSecurity = o.m_pSecurity;
    m_strFullCode = o.m_strFullCode;
    m_fPrice = o.m_fPrice;
    m_dwAnchor = o.m_dwAnchor;
    m_dwIcon = o.m_dwIcon;
    m_strText = o.m_strText;
    m_tDate = o.m_tDate;
    m_tTime = o.m_tTime;
    m_bMain = o.m_bMain;
}

std::string CUserNoteObj::FullCode() const
{
    return m_pSecurity ? m_pSecurity->GetFullCode() : m_strFullCode;
}

void CUserNoteObj::SetSecurity(CSecurities* security)
{
    m_pSecurity = security;
    // With null the stored code goes too, and HasSecurity turns false.
    m_strFullCode = security ? security->GetFullCode() : std::string();
}

bool CUserNoteObj::SameSecurityAs(const CUserNoteObj& other) const
{
    if (m_pSecurity && other.m_pSecurity)
        return m_pSecurity == other.m_pSecurity;
    // Two notes naming no security do not count as the same, hence the test for an empty code.
    const std::string code = FullCode();
    return !code.empty() && code == other.FullCode();
}

bool CUserNoteObj::IsOfSecurity(const CSecurities* security) const
{
    if (!security)
        return false;
    if (m_pSecurity)
        return m_pSecurity == security;
    return !m_strFullCode.empty() && m_strFullCode == security->GetFullCode();
}

// ---------------------------------------------------------------- CUserNoteGroup

CUserNoteGroup::CUserNoteGroup()
{
    m_wKindId = QVKIND_USERNOTE;
    // The global list is fetched at each lookup, so it may be set or replaced after the group is
    // made.
    m_finder = [](const std::string& code) -> CSecurities* {
        CSecuritiesList* list = CSecuritiesList::GetGlobal();
        return list ? list->FindSecurity(code) : nullptr;
    };
}

CUserNoteGroup::~CUserNoteGroup()
{
    // Another group may have become the global one; its entry must stay.
    if (GlobalUserNotes() == this)
        GlobalUserNotes() = nullptr;
    DeleteAll();
}

CUserNoteGroup* CUserNoteGroup::GetGlobal() { return GlobalUserNotes(); }
void CUserNoteGroup::SetGlobal(CUserNoteGroup* group) { GlobalUserNotes() = group; }

BOOL CUserNoteGroup::Load()
{
    DeleteAll();
    m_arrPhrases.clear();
    const BOOL loaded = LoadFile(FilePath()) ? TRUE : FALSE;
    // A damaged file gives the empty store, not the notes read before the damage.
    if (!loaded) {
        DeleteAll();
        m_arrPhrases.clear();
    }
    // Done before the listeners are told, so that they see notes with their securities.
    ResolveSecurities();
    m_bModified = 0;
    NotifyChanged();
    return loaded;
}

BOOL CUserNoteGroup::Save()
{
    m_save.Saved();
    return SaveFile(FilePath()) ? TRUE : FALSE;
}

void CUserNoteGroup::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, true);
        SerializeChildren(ar, [] { return new CUserNoteObj; });
        std::string joined;
        JoinStringArray(joined, m_arrPhrases, ";");
        ar << static_cast<uint32_t>(m_arrPhrases.size()) << joined;
        return;
    }
    DeleteAll();
    m_arrPhrases.clear();
    if (!SerializeFileHeader(ar, true))
        return;
    SerializeChildren(ar, [] { return new CUserNoteObj; });
    uint32_t phraseCount = 0;
    // The count only decides whether the text is read; the phrases come from splitting it at ';'.
    ar >> phraseCount;
    if (phraseCount > 0) {
        std::string joined;
        ar >> joined;
        SplitString(joined, m_arrPhrases, ";");
    }
    m_bModified = 0;
}

void CUserNoteGroup::ResolveSecurities()
{
    if (!m_finder)
        return;
    // Notes whose code is not found keep a null pointer and their code, so a later call tries them
    // again.
    for (int i = 0; i < GetCount(); ++i)
        if (CUserNoteObj* note = Note(i); note && !note->m_pSecurity && !note->m_strFullCode.empty())
            note->m_pSecurity = m_finder(note->m_strFullCode);
}

CUserNoteObj* CUserNoteGroup::FindById(uint32_t id) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (CUserNoteObj* note = Note(i); note && note->Id() == id)
            return note;
    return nullptr;
}

std::vector<CUserNoteObj*> CUserNoteGroup::NotesOf(const CSecurities* security) const
{
    std::vector<CUserNoteObj*> notes;
    for (int i = 0; i < GetCount(); ++i)
        if (CUserNoteObj* note = Note(i); note && note->IsOfSecurity(security))
            notes.push_back(note);
    return notes;
}

std::vector<CUserNoteObj*> CUserNoteGroup::NotesOnDay(int64_t chinaDay) const
{
    std::vector<CUserNoteObj*> notes;
    // Both sides are whole China days, so the clock part of m_tDate plays no role.
    for (int i = 0; i < GetCount(); ++i)
        if (CUserNoteObj* note = Note(i); note && ChinaDayNumber(note->m_tDate) == chinaDay)
            notes.push_back(note);
    return notes;
}

bool CUserNoteGroup::HasNoteOnDay(int64_t chinaDay) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (CUserNoteObj* note = Note(i); note && ChinaDayNumber(note->m_tDate) == chinaDay)
            return true;
    return false;
}

void CUserNoteGroup::AddNote(CUserNoteObj* note)
{
    if (!note)
        return;
    Add(note);
    SetModified();
    NotifyChanged();
}

bool CUserNoteGroup::DeleteNote(CUserNoteObj* note)
{
    if (!note || !RemoveAndDelete(note))
        return false;
    SetModified();
    NotifyChanged();
    return true;
}

void CUserNoteGroup::NoteChanged()
{
    SetModified();
    NotifyChanged();
}

void CUserNoteGroup::ClearOtherMainFlags(CUserNoteObj* note)
{
    if (!note || !note->m_bMain || !note->HasSecurity())
        return;
    for (int i = 0; i < GetCount(); ++i) {
        CUserNoteObj* other = Note(i);
        // This sets the modified flag but does not call the listeners.
        if (other && other != note && other->m_bMain && other->SameSecurityAs(*note)) {
            other->m_bMain = 0;
            SetModified();
        }
    }
}

void CUserNoteGroup::AddPhrase(const std::string& text)
{
    std::vector<std::string> pieces;
    SplitString(text, pieces, ";");
    for (const std::string& piece : pieces)
        if (!piece.empty()) {
            // Empty pieces are dropped; a phrase already present is added again.
            m_arrPhrases.push_back(piece);
            SetModified();
        }
}

BOOL CUserNoteGroup::RemovePhrase(const std::string& text)
{
    // The whole phrase must match byte for byte; of equal phrases only the first goes.
    const auto it = std::find(m_arrPhrases.begin(), m_arrPhrases.end(), text);
    if (it == m_arrPhrases.end())
        return FALSE;
    m_arrPhrases.erase(it);
    SetModified();
    return TRUE;
}

void CUserNoteGroup::FillDefaultPhrasesWhenEmpty()
{
    // The modified flag is left alone, so filling in the defaults asks for no save by itself.
    if (GetCount() == 0 && m_arrPhrases.empty())
        SplitString(kDefaultPhrases, m_arrPhrases, ";");
}

int CUserNoteGroup::AddChangeListener(std::function<void()> listener)
{
    // Numbers are not reused, so an old token cannot remove a newer listener.
    const int token = m_nNextToken++;
    m_listeners.emplace_back(token, std::move(listener));
    return token;
}

void CUserNoteGroup::RemoveChangeListener(int token)
{
    std::erase_if(m_listeners, [token](const auto& entry) { return entry.first == token; });
}

void CUserNoteGroup::NotifyChanged()
{
    // A listener may add or remove listeners (a window closing): walk the
    // tokens of now and call each only while it is still registered.
    std::vector<int> tokens;
    // A listener added during the walk is not called in this round.
    for (const auto& entry : m_listeners)
        tokens.push_back(entry.first);
    for (int token : tokens) {
        const auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                                     [token](const auto& entry) { return entry.first == token; });
        if (it != m_listeners.end() && it->second) {
            // A copy, because a listener that removes itself would otherwise destroy the function
            // while it runs.
            const std::function<void()> listener = it->second;
            listener();
        }
    }
}
