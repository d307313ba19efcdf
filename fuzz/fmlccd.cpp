// The composite-condition store (fmlccd.dat) and the condition records
// inside it. The first byte chooses the reader: the whole file through the
// store's load, or one record (a condition, a group, a composite) read
// straight from an archive; whatever reads is written back and described.

#include "FuzzSupport.h"

#include "formula/FormulaTree.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "screening/ConditionTreeCtl.h"

#include <memory>

namespace {

// Written back through a plain archive (a store's own save syncs to disk,
// which would slow the run to a crawl).
template <class T>
void WriteBack(T& record)
{
    CFile out;
    if (out.Open(fuzz::Folder().File("record.out"), CFile::modeCreate | CFile::modeWrite)) {
        CArchive w(&out, CArchive::store);
        record.Serialize(w);
        w.Close();
    }
}

template <class T>
void ReadRecord(const std::string& path)
{
    T record;
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return;
    CArchive ar(&file, CArchive::load);
    try {
        record.Serialize(ar);
        ar.Close();
    } catch (const CException&) {
        ar.Abort();
        return;
    }
    WriteBack(record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    fuzz::InputReader in(data, size);
    const uint8_t reader = in.Byte() % 4;
    const std::string path = fuzz::WriteFile(fuzz::Folder().File(CConditionTreeCtl::kFileName), in.Rest(), in.RestSize());
    switch (reader) {
    case 0: {
        static CFormulaTree tree; // empty: every formula condition stays unresolved
        CConditionTreeCtl store;
        store.SetFolder(fuzz::Folder().Path() + "/");
        store.Load();
        std::string text;
        for (int i = 0; i < store.GetCount(); ++i) {
            store.GetCondition(i)->GetDescription(text, &tree);
            store.GetCondition(i)->GetTitle(text, &tree);
        }
        WriteBack(store);
        break;
    }
    case 1: ReadRecord<CCondition>(path); break;
    case 2: ReadRecord<CConditionGroup>(path); break;
    default: ReadRecord<CComposeCondition>(path); break;
    }
    return 0;
}
