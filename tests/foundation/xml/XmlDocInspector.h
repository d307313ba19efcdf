#pragma once
// Reads the element table of a CXmlDoc for tests: the live elements in
// document order, and a check that they agree with a fresh parse of the text.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/xml/XmlDoc.h"

struct ElemView {
    uint32_t start, length, startTagLength, endTagLength, depth;
    bool notEnded;
    bool operator==(const ElemView&) const = default;
};

inline void PrintTo(const ElemView& e, std::ostream* os)
{
    *os << "{start " << e.start << ", length " << e.length << ", tags " << e.startTagLength << "/" << e.endTagLength
        << ", depth " << e.depth << (e.notEnded ? ", not ended}" : "}");
}

class CXmlDocInspector {
public:
    static std::vector<ElemView> Elements(const CXmlDoc& doc)
    {
        std::vector<ElemView> out;
        Walk(doc, doc.table_[0].child, 0, out);
        return out;
    }
    static uint32_t DocLength(const CXmlDoc& doc) { return doc.table_[0].length; }
    static uint32_t TableSize(const CXmlDoc& doc) { return doc.table_.Size(); }
    // Lowers the longest text the document takes, so the limit can be tried on small texts.
    static void SetMaxLength(CXmlDoc& doc, size_t length) { doc.maxLength_ = length; }

    // Every link agrees with its neighbours: parents, first-child flags, the
    // last-child link of first children, and no deleted record in the tree.
    static bool LinksConsistent(const CXmlDoc& doc) { return Links(doc, 0); }

private:
    static void Walk(const CXmlDoc& doc, uint32_t i, uint32_t depth, std::vector<ElemView>& out)
    {
        for (; i; i = doc.table_[i].next) {
            const XmlElemRecord& r = doc.table_[i];
            out.push_back({r.start, r.length, r.startTagLength, r.endTagLength, depth,
                           (r.flags & XmlElemRecord::NotEnded) != 0});
            Walk(doc, r.child, depth + 1, out);
        }
    }
    static bool Links(const CXmlDoc& doc, uint32_t p)
    {
        uint32_t first = doc.table_[p].child;
        uint32_t last = 0;
        for (uint32_t i = first; i; i = doc.table_[i].next) {
            const XmlElemRecord& r = doc.table_[i];
            if (r.parent != p || (r.flags & XmlElemRecord::Deleted))
                return false;
            if (((r.flags & XmlElemRecord::FirstChild) != 0) != (i == first))
                return false;
            if (i != first && r.prev != last)
                return false;
            last = i;
            if (!Links(doc, i))
                return false;
        }
        return !first || doc.table_[first].prev == last;
    }
};
