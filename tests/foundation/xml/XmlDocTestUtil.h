/*
 * Compares the element table of an edited document with the table that a new parse of its text
 * builds, and reports the first difference. Tests call it after edits to catch offsets, lengths or
 * links that were not adjusted. It reads both tables through CXmlDocInspector and changes neither
 * document.
 */
#pragma once
// Helpers shared by the XML document tests.

#include <gtest/gtest.h>

#include <string>

#include "XmlDocInspector.h"

// The table after edits must equal the table a fresh parse of the same text builds.
inline ::testing::AssertionResult TableMatchesFreshParse(const CXmlDoc& doc)
{
    CXmlDoc fresh;
    // The result is ignored because texts with errors are compared too, such as one with two
    // roots.
    fresh.SetDoc(doc.GetDoc());
    auto edited = CXmlDocInspector::Elements(doc);
    auto parsed = CXmlDocInspector::Elements(fresh);
    if (!CXmlDocInspector::LinksConsistent(doc))
        return ::testing::AssertionFailure() << "links broken";
    // Record 0 stands for the whole text, and Elements leaves it out, so its length needs its own
    // check.
    if (CXmlDocInspector::DocLength(doc) != doc.GetDoc().size())
        return ::testing::AssertionFailure() << "record 0 length " << CXmlDocInspector::DocLength(doc);
    // Equal counts make index k valid in both lists below.
    if (edited.size() != parsed.size())
        return ::testing::AssertionFailure() << edited.size() << " elements after edits, " << parsed.size()
                                             << " after parse of:\n" << doc.GetDoc();
    for (size_t k = 0; k < edited.size(); ++k) {
        const ElemView& a = edited[k];
        const ElemView& b = parsed[k];
        if (!(a == b))
            return ::testing::AssertionFailure()
                   << "element " << k << ": edited start " << a.start << " len " << a.length << " tags "
                   << a.startTagLength << "/" << a.endTagLength << " depth " << a.depth << "; parsed start "
                   << b.start << " len " << b.length << " tags " << b.startTagLength << "/" << b.endTagLength
                   << " depth " << b.depth << " in:\n" << doc.GetDoc();
    }
    return ::testing::AssertionSuccess();
}
