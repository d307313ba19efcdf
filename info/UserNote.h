#pragma once
// The user's dated notes ("备忘录") on securities and the list of common
// phrases, kept whole in usernote.dat in the user folder. A note names its
// security by pointer while the security is known; the full code it was
// stored with is kept in any case, so a note whose security is missing from
// this run's lists (a market not loaded, a code delisted) is still shown,
// written back unchanged and never dropped.
//
// Windows that show notes hold them by id (Id), never by pointer: a note
// deleted in one window is simply no longer found by the others, and every
// change is announced to the change listeners so they collect again.

#include "foundation/objmodel/QVObject.h"
#include "platform/core/WinTypes.h"
#include "platform/save/PendingSave.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSecurities;

class CUserNoteObj : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CUserNoteObj)
public:
    CUserNoteObj();
    ~CUserNoteObj() override = default;

    void Serialize(CArchive& ar) override;
    // Security (with its stored code), price, anchor, icon, text, date, time
    // and main flag; the id stays the note's own.
    void CopyFrom(const CUserNoteObj& other);

    // The security's full code, else the code the note was stored with.
    std::string FullCode() const;
    bool HasSecurity() const { return m_pSecurity || !m_strFullCode.empty(); }
    void SetSecurity(CSecurities* security);
    // Same security: both name one, by pointer or by full code.
    bool SameSecurityAs(const CUserNoteObj& other) const;
    bool IsOfSecurity(const CSecurities* security) const;

    // A number that names the note for this run (not stored).
    uint32_t Id() const { return m_nId; }

    CSecurities* m_pSecurity = nullptr; // not owned
    std::string m_strFullCode;          // as stored (market letters and code)
    float m_fPrice = 0;
    uint32_t m_dwAnchor = 0xFFFFFFFFu;
    uint32_t m_dwIcon = 0;
    std::string m_strText;
    uint32_t m_tDate = 0; // seconds since 1970; only the day counts
    uint32_t m_tTime = 0; // seconds since 1970; only the time of day counts
    uint32_t m_bMain = 0;

private:
    uint32_t m_nId;
};

class CUserNoteGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CUserNoteGroup)
public:
    static constexpr const char* kFileName = "usernote.dat";
    static constexpr const char* kDefaultPhrases = "机构买入;机构卖出;券商推荐;严重关注;值得关注";
    using SecurityFinder = std::function<CSecurities*(const std::string& fullCode)>;

    CUserNoteGroup();
    ~CUserNoteGroup() override;

    static CUserNoteGroup* GetGlobal();
    static void SetGlobal(CUserNoteGroup* group);

    // The folder of usernote.dat (ending with '/').
    void SetFolder(const std::string& folder) { m_strFolder = folder; }
    std::string FilePath() const { return m_strFolder + kFileName; }
    // How stored full codes become securities (the master list by default).
    void SetSecurityFinder(SecurityFinder finder) { m_finder = std::move(finder); }

    // Load: the notes and phrases of the file, securities looked up; a missing
    // or damaged file leaves the store empty (damage is told and set aside).
    BOOL Load();
    BOOL Save();
    // A change of the user's: modified, and the file written soon after;
    // false only clears the flag.
    void SetModified(bool modified = true)
    {
        CQVObjGroup::SetModified(modified);
        if (modified)
            m_save.MarkChanged();
    }
    void Serialize(CArchive& ar) override;
    // Looks up the security of every note that has none yet by its stored code.
    void ResolveSecurities();

    CUserNoteObj* Note(int i) const { return GetAtAs<CUserNoteObj>(i); }
    CUserNoteObj* FindById(uint32_t id) const;
    // The notes of a security (by pointer or stored code), in store order.
    std::vector<CUserNoteObj*> NotesOf(const CSecurities* security) const;
    // The notes whose date falls on the China day (days since 1970), in store order.
    std::vector<CUserNoteObj*> NotesOnDay(int64_t chinaDay) const;
    bool HasNoteOnDay(int64_t chinaDay) const;

    // Takes the note, marks the store modified and tells the listeners.
    void AddNote(CUserNoteObj* note);
    // Removes and deletes the note; false when the store does not hold it.
    bool DeleteNote(CUserNoteObj* note);
    // A note edited in place: marks the store modified and tells the listeners.
    void NoteChanged();

    // With the note naming a security and marked main, clears the main mark
    // of every other note of that security.
    void ClearOtherMainFlags(CUserNoteObj* note);

    // Phrases. A phrase is stored followed by ';', so a typed text holding
    // ';' becomes one phrase per piece (as the next start would read it).
    const std::vector<std::string>& Phrases() const { return m_arrPhrases; }
    void AddPhrase(const std::string& text);
    BOOL RemovePhrase(const std::string& text);
    // With no notes and no phrases the list starts from the default phrases.
    void FillDefaultPhrasesWhenEmpty();

    // Listeners are told after every change made through the store's operations.
    int AddChangeListener(std::function<void()> listener);
    void RemoveChangeListener(int token);
    void NotifyChanged();

private:
    std::string m_strFolder;
    SecurityFinder m_finder;
    std::vector<std::string> m_arrPhrases;
    std::vector<std::pair<int, std::function<void()>>> m_listeners;
    int m_nNextToken = 1;
    CPendingSave m_save{[this] {
        if (IsModified())
            Save();
    }};
};
