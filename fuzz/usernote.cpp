// usernote.dat, the user's notes: copied between machines and restored from
// backups. The input is the file: it is read into a store whose securities
// are found for one code, every note is copied and asked for its security,
// the day and security lists are built, a main mark is made exclusive, and
// the store is written again and read back.

#include "FuzzSupport.h"

#include "info/UserNote.h"
#include "platform/core/ChinaTime.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    static CSecMarket market;
    static CSecurities* security = [] {
        market.m_strCode = "SH";
        return new CSecurities(&market, "600000", "浦发银行");
    }();
    const std::string folder = fuzz::Folder().Path() + "/";
    fuzz::WriteFile(folder + CUserNoteGroup::kFileName, data, size);
    CUserNoteGroup group;
    group.SetFolder(folder);
    group.SetSecurityFinder([](const std::string& code) { return code == "SH600000" ? security : nullptr; });
    group.Load();
    for (int i = 0; i < group.GetCount(); ++i) {
        CUserNoteObj* note = group.Note(i);
        CUserNoteObj copy;
        copy.CopyFrom(*note);
        (void)copy.FullCode();
        (void)group.NotesOnDay(ChinaDayNumber(note->m_tDate));
        group.ClearOtherMainFlags(note);
    }
    (void)group.NotesOf(security);
    group.SetModified();
    group.Save();
    CUserNoteGroup back;
    back.SetFolder(folder);
    back.Load();
    if (back.GetCount() != group.GetCount() || back.Phrases() != group.Phrases())
        __builtin_trap();
    return 0;
}
