#include "formulatools/FmlFile.h"

#include "formula/FormulaObject.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/text/Format.h"

#include <exception>

namespace {

void ReadHeader(CArchive& ar, SFmlFileHeader& h)
{
    ar >> h.version1 >> h.version2 >> h.kind >> h.state >> h.saveTime >> h.count;
}

FmlReadResult Refuse(SFmlFileContent* content, FmlReadResult result, const std::string& why)
{
    content->formulas.clear();
    content->error = why;
    return result;
}

} // namespace

std::string FmlVersionText(const SFmlFileHeader& header)
{
    return Format("%d.%d", header.version1, header.version2);
}

FmlReadResult ReadFmlFile(const std::string& path, bool readFormulas, SFmlFileContent* content)
{
    content->formulas.clear();
    content->error.clear();
    content->header = SFmlFileHeader();
    content->size = 0;
    if (IsNeverReadableAsFile(path))
        return Refuse(content, FmlReadResult::cannotOpen, "not a file");
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return Refuse(content, FmlReadResult::cannotOpen, "cannot be opened");
    try {
        content->size = file.GetLength();
        if (content->size < kFmlHeaderBytes)
            return Refuse(content, FmlReadResult::notFormulaFile, "shorter than a header");
        CArchive ar(&file, CArchive::load);
        try {
            ReadHeader(ar, content->header);
            if (content->header.kind != kFmlFileKind) {
                ar.Abort();
                return Refuse(content, FmlReadResult::notFormulaFile, Format("file kind %u", content->header.kind));
            }
            // Every record needs its bytes: a larger count is damage, whatever the records say.
            if (uint64_t(content->header.count) * kFmlMinRecordBytes > ar.RemainingBytes()) {
                ar.Abort();
                return Refuse(content, FmlReadResult::damaged,
                              Format("%u formulas cannot fit in %llu bytes", content->header.count,
                                     static_cast<unsigned long long>(content->size)));
            }
            if (readFormulas) {
                for (uint32_t i = 0; i < content->header.count; ++i) {
                    uint32_t kind = 0;
                    ar >> kind;
                    std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(kind));
                    if (!f)
                        continue; // a kind above 3: the record is the word alone
                    f->Serialize(ar);
                    f->m_dwKind = kind; // the class it is stored under, whatever the record says
                    content->formulas.push_back(std::move(f));
                }
            }
            ar.Close();
        } catch (...) {
            ar.Abort();
            throw;
        }
    } catch (const CException& e) {
        return Refuse(content, FmlReadResult::damaged, e.GetErrorMessage());
    } catch (const std::exception& e) {
        return Refuse(content, FmlReadResult::damaged, e.what());
    }
    return FmlReadResult::ok;
}

bool WriteFmlFile(CSafeFile& file, const std::string& path, const std::vector<CFormulaObject*>& formulas,
                  uint32_t saveTime, std::string* error)
{
    auto fail = [&](const std::string& why) {
        file.Discard();
        if (error)
            *error = why;
        return false;
    };
    for (const CFormulaObject* f : formulas)
        if (!f || f->GetKind() > 3)
            return fail("a formula of no known kind");
    if (!file.Open(path))
        return fail("cannot create the file");
    try {
        CArchive ar(&file, CArchive::store);
        try {
            SFmlFileHeader header;
            header.saveTime = saveTime;
            header.count = static_cast<uint32_t>(formulas.size());
            ar << header.version1 << header.version2 << header.kind << header.state << header.saveTime
               << header.count;
            for (CFormulaObject* f : formulas) {
                ar << f->GetKind();
                f->Serialize(ar);
            }
            ar.Close();
        } catch (...) {
            ar.Abort();
            throw;
        }
        file.Commit();
    } catch (const CException& e) {
        return fail(e.GetErrorMessage());
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    return true;
}

bool WriteFmlFile(const std::string& path, const std::vector<CFormulaObject*>& formulas, uint32_t saveTime,
                  std::string* error)
{
    CSafeFile file;
    return WriteFmlFile(file, path, formulas, saveTime, error);
}
