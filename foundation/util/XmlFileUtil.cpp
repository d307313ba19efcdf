#include "foundation/util/XmlFileUtil.h"

#include "foundation/util/FileUtil.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

#include "foundation/xml/XmlDoc.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"

namespace {

std::string FreshXmlText(const std::string& rootName)
{
    CXmlDoc fresh;
    fresh.SetDoc("<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n");
    fresh.AddElem(rootName);
    return fresh.GetDoc();
}

} // namespace

int CreateXmlFileIfMissing(const std::string& path, CXmlDoc& doc, const std::string& displayName,
                           const std::string& rootName)
{
    const std::string fresh = FreshXmlText(rootName);
    // Only a file that is not there is created; one that cannot be reached
    // (a folder without access) is not taken for missing.
    if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT)
        CXmlDoc::WriteTextFile(path, fresh);

    std::string text;
    const bool readOk = CXmlDoc::ReadTextFile(path, text);
    const bool neverReadable = !readOk && IsNeverReadableAsFile(path);
    if (!readOk && !neverReadable) {
        // There but not readable now (permissions, an I/O error): it stays as
        // it is, and the program works on with the defaults in memory.
        QVMessageBox(Format(LoadResString(63814).c_str(), displayName.c_str()), MB_OK | MB_ICONWARNING);
        doc.SetDoc(fresh);
        doc.ResetPos();
        return 0;
    }
    int read = 1;
    // Damage: not XML (empty, cut short, random bytes), XML of another kind
    // (its top element is not the store's), or a folder or a loop of links in
    // the file's place.
    bool damaged = neverReadable || !doc.SetDoc(std::move(text));
    if (!damaged) {
        doc.ResetPos();
        damaged = !doc.FindElem(rootName);
    }
    if (damaged) {
        // Keep the damaged file for the user instead of deleting it, and carry
        // on with a fresh one.
        read = 0;
        bool movedAside = MoveFileAside(path);
        QVMessageBox(Format(LoadResString(63814).c_str(), displayName.c_str()), MB_OK | MB_ICONWARNING);
        if (!movedAside || !CXmlDoc::WriteTextFile(path, fresh) || !doc.Load(path))
            doc.SetDoc(fresh); // the file stays as it was; work on with the defaults in memory
    }
    doc.ResetPos();
    return read;
}
