#pragma once
// The document templates of the program by number, and which one serves a
// document and view pair. Classes are matched by run-time class, so a class
// derived from a template's view class matches too.

struct CRuntimeClass;

enum DocTemplateNumber : int {
    DOCTEMPLATE_NONE = 0,
    DOCTEMPLATE_QUOTELIST = 1,
    DOCTEMPLATE_CHART = 2,
    DOCTEMPLATE_FORMULAEDIT = 3,
    DOCTEMPLATE_CUSTOM = 4,
    DOCTEMPLATE_BLOCKANALYSIS = 5,
    DOCTEMPLATE_STARFIELD = 6,
    DOCTEMPLATE_SECUPOOL = 7,
    DOCTEMPLATE_NEWS = 8,
};

// The template of the pair; none when either is missing or no template has it.
DocTemplateNumber FindDocTemplate(const CRuntimeClass* document, const CRuntimeClass* view);
