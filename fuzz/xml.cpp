// XML documents: a file loaded (with its encoding declaration deciding the
// conversion), every element, attribute and text walked, one edit, and the
// document saved back.

#include "FuzzSupport.h"

#include "foundation/xml/XmlDoc.h"

namespace {

void Walk(CXmlDoc& doc, int depth)
{
    while (doc.FindElem()) {
        (void)doc.GetAttrib("name");
        (void)doc.GetData();
        if (depth < 64 && doc.IntoElem()) {
            Walk(doc, depth + 1);
            doc.OutOfElem();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::WriteFile(fuzz::Folder().File("doc.xml"), data, size);
    CXmlDoc doc;
    doc.Load(path);
    doc.ResetPos();
    Walk(doc, 0);
    doc.ResetPos();
    if (doc.FindElem()) {
        doc.SetAttrib("fuzz", "值");
        doc.AddChildElem("added", "文本");
        doc.FindChildElem();
        doc.RemoveChildElem();
    }
    doc.Save(fuzz::Folder().File("saved.xml"));
    return 0;
}
