#include "info/ui/NoteCommands.h"

#include "info/UserNote.h"
#include "info/ui/BrowseNoteDlg.h"
#include "info/ui/UserNoteManDlg.h"
#include "securities/Securities.h"

#include <memory>

bool RunNewNoteCommand(CSecurities* security, CWnd* parent)
{
    CUserNoteGroup* notes = CUserNoteGroup::GetGlobal();
    if (!notes || !security)
        return true;
    auto note = std::make_unique<CUserNoteObj>();
    note->SetSecurity(security);
    note->m_fPrice = security->GetCurrentPrice();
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
