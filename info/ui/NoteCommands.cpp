/*
 * Opens the note dialogs for a security, with the plain new-note command going through
 * RunNewNoteAt with the current price and a bar time of 0.
 */
#include "info/ui/NoteCommands.h"

#include "info/UserNote.h"
#include "info/ui/BrowseNoteDlg.h"
#include "info/ui/UserNoteManDlg.h"
#include "securities/Securities.h"

#include <memory>

bool RunNewNoteCommand(CSecurities* security, CWnd* parent)
{
    return RunNewNoteAt(security, parent, security ? security->GetCurrentPrice() : 0.0f, 0);
}

bool RunNewNoteAt(CSecurities* security, CWnd* parent, float price, uint32_t barTime)
{
    CUserNoteGroup* notes = CUserNoteGroup::GetGlobal();
    // Counts as carried out although nothing opens; browsing without a group returns false
    // instead.
    if (!notes || !security)
        return true;
    // The unique_ptr owns the note while the dialog works on it: Cancel frees it here, OK hands it
    // to the group.
    auto note = std::make_unique<CUserNoteObj>();
    note->SetSecurity(security);
    note->m_fPrice = price;
    note->m_tDate = barTime;
    note->m_tTime = barTime;
    CUserNoteManDlg dlg(notes, parent);
    dlg.SetNote(note.get());
    if (dlg.DoModal() == IDOK)
        notes->AddNote(note.release()); // the memo regions collect again
    return true;
}

bool RunBrowseNotesCommand(CSecurities* security, CWnd* parent)
{
    CUserNoteGroup* notes = CUserNoteGroup::GetGlobal();
    if (!notes)
        return false;
    CBrowseNoteDlg dlg(notes, security, parent);
    dlg.DoModal();
    return true;
}
