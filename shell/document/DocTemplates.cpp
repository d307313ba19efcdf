#include "shell/document/DocTemplates.h"

#include "platform/core/RuntimeClass.h"

#include <cstring>

namespace {

// Whether rc is the named class or derives from it. By name, because most of
// the view classes belong to subsystems built on top of this one.
bool IsClassOrDerived(const CRuntimeClass* rc, const char* name)
{
    for (; rc; rc = rc->m_pBaseClass)
        if (std::strcmp(rc->m_lpszClassName, name) == 0)
            return true;
    return false;
}

struct STemplate {
    const char* document;
    const char* view;
    DocTemplateNumber number;
};

const STemplate kTemplates[] = {
    {"CMoraineDoc", "CSecReportListView", DOCTEMPLATE_QUOTELIST},
    {"CMoraineDoc", "CSecChartView", DOCTEMPLATE_CHART},
    {"CMoraineDoc", "CCustomView", DOCTEMPLATE_CUSTOM},
    {"CMoraineDoc", "CReportAnalView", DOCTEMPLATE_BLOCKANALYSIS},
    {"CMoraineDoc", "CStarFieldView", DOCTEMPLATE_STARFIELD},
    {"CMoraineDoc", "CSecuPoolView", DOCTEMPLATE_SECUPOOL},
    {"CFormulaEditDoc", "CFormulaEditView", DOCTEMPLATE_FORMULAEDIT},
    {"CNewsDoc", "CNewsView", DOCTEMPLATE_NEWS},
};

} // namespace

DocTemplateNumber FindDocTemplate(const CRuntimeClass* document, const CRuntimeClass* view)
{
    if (!document || !view)
        return DOCTEMPLATE_NONE;
    for (const STemplate& t : kTemplates)
        if (IsClassOrDerived(document, t.document) && IsClassOrDerived(view, t.view))
            return t.number;
    return DOCTEMPLATE_NONE;
}
