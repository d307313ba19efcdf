#pragma once
// Candle similarity templates ("形态模板"): a named stretch of one
// security's bars, one file per template (User/cantempl/<name>.tlc), held in
// memory by one group. The search window saves, renames and deletes them;
// the formula engine reads a template's bars by name.

#include "foundation/objmodel/QVObject.h"
#include "foundation/util/HisData.h"

#include <cstdint>
#include <string>
#include <vector>

class CSecurities;
class CSecuritiesList;

class CCorrTemplObj : public CQVArchiveObj {
public:
    CCorrTemplObj();

    // Everything but the bar cache.
    void Copy(const CCorrTemplObj& other);
    // The template's file in folder (ending in '/'); 0 when the name is no
    // safe file name.
    int Load(const std::string& folder, const CSecuritiesList* list);
    int Save(const std::string& folder);
    // The chosen field (0x40114 open .. 0x40119 amount, others 0) of the
    // first min(cache, n) cached bars into out; false, nothing written, with
    // an empty cache.
    bool GetValues(float* out, uint32_t fieldId, int n) const;

    void Serialize(CArchive& ar) override;

    uint16_t m_wPeriod = 8;
    std::string m_strCode;
    std::string m_strSecName;
    std::string m_strName;
    std::string m_strDescription;
    CSecurities* m_pSecurity = nullptr;
    std::vector<SHisData> m_arrBars; // filled on first use, not stored
    uint32_t m_tmStart = 0;
    uint32_t m_tmEnd = 0;
    std::string m_strSavedAs; // the title of the file last read or written for it; not stored

private:
    const CSecuritiesList* m_pList = nullptr; // where a loaded full code is looked up
};

// Whether the text can name a file of its own in a store folder: one path
// component, no leading dot, no control characters.
bool IsSafeStoreFileTitle(const std::string& title);

class CCorrTemplGroup {
public:
    explicit CCorrTemplGroup(std::string folder, const CSecuritiesList* list = nullptr);
    ~CCorrTemplGroup();
    CCorrTemplGroup(const CCorrTemplGroup&) = delete;
    CCorrTemplGroup& operator=(const CCorrTemplGroup&) = delete;

    // Every "*.tlc" of the folder in name order; a file that fails to load is left out.
    int LoadAll();
    CCorrTemplObj* FindByName(const std::string& name) const;
    // Takes the template over, at the front.
    void InsertFront(CCorrTemplObj* templ);
    // With remove set: the template of the name leaves the group (0 when
    // there is none); then its file goes. 0 for a name that is no safe file name.
    int DeleteTemplate(const std::string& name, bool remove);
    const std::vector<CCorrTemplObj*>& Templates() const { return m_templates; }
    const std::string& Folder() const { return m_strFolder; }

    enum SaveResult { SAVED, NAME_REFUSED, NAME_TAKEN, WRITE_FAILED };
    // Saves templ (in the group or new, then inserted) under newName: a name
    // that is no safe file name is refused, one held by another template is
    // refused (never two of one name); the old file goes only when this
    // template was saved under it.
    SaveResult SaveAs(CCorrTemplObj* templ, const std::string& newName, bool isNew);

private:
    std::string m_strFolder; // ending in '/'
    const CSecuritiesList* m_pList;
    std::vector<CCorrTemplObj*> m_templates;
};
