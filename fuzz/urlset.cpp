// urlset.dat, the web links: copied between machines and restored from
// backups. The input is the file: it is read into a link tree (the built-in
// set when nothing is read), every link's template is filled for a security
// and checked as a page address, the keyboard candidates are built, links are
// moved and made common, and the tree is written and read back with the same
// groups and common links.

#include "FuzzSupport.h"

#include "info/UrlTemplate.h"
#include "info/WebUrl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    const std::string folder = fuzz::Folder().Path() + "/";
    fuzz::WriteFile(folder + CWebUrlTree::kFileName, data, size);
    CWebUrlTree tree;
    tree.SetFolder(folder);
    tree.Load();
    const SUrlTemplateValues values{"60&0/0 0", "SH", 1236384000};
    CWebUrlItem* previous = nullptr;
    for (int g = 0; g < tree.GetCount(); ++g) {
        CWebUrlGroup* group = tree.Group(g);
        for (int i = 0; i < group->GetCount(); ++i) {
            CWebUrlItem* link = group->Link(i);
            const std::string address = ExpandUrlTemplate(link->m_strUrl, values);
            (void)IsWebLinkAddress(address);
            if (!link->m_strHotKey.empty())
                (void)tree.KeyboardCandidates(link->m_strHotKey[0]);
            previous = link;
        }
    }
    if (previous && tree.GetCount() > 1)
        tree.MoveLink(tree.Group(0), previous);
    tree.SetModified();
    if (!tree.Save())
        return 0;
    CWebUrlTree back;
    back.SetFolder(folder);
    back.Load();
    if (back.GetCount() != tree.GetCount() || back.CommonLinks().size() != tree.CommonLinks().size())
        __builtin_trap();
    return 0;
}
