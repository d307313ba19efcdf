// Parsing and the cursor of CXmlDoc.
#include "foundation/xml/XmlDoc.h"

#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/xml/XmlScanner.h"
#include "platform/text/Format.h"

// Parses the text into a table of linked records and moves a cursor over them. ParseElements scans
// once and links each element under the innermost open tag; record 0 stands for the document, so
// index 0 also serves as "none" in the links and the cursor. A first child's prev holds the last
// sibling instead of 0 and the FirstChild flag marks it, so appending needs no walk, but the Link
// methods and Unlink must keep both in step. The cursor methods follow these links, and the
// readers cut their text out of doc_ by the stored offsets.
CXmlDoc::CXmlDoc()
{
    SetDoc(std::string());
}

bool CXmlDoc::SetDoc(const std::string& text)
{
    doc_ = text;
    // Parse keeps whatever result is there in front of its own message, so an old one must go
    // first.
    result_.clear();
    return Parse();
}

bool CXmlDoc::SetDoc(std::string&& text)
{
    doc_ = std::move(text);
    result_.clear();
    return Parse();
}

bool CXmlDoc::SetDoc(const char* text)
{
    return SetDoc(std::string(text ? text : ""));
}

bool CXmlDoc::IsWellFormed() const
{
    if (table_.Size() == 0)
        return false;
    const XmlElemRecord& doc = table_[0];
    return !(doc.flags & XmlElemRecord::IllFormed) && doc.child && !table_[doc.child].next;
}

bool CXmlDoc::Parse()
{
    // A result already there (the byte count of a load) is kept in front.
    std::string kept = std::move(result_);
    // The fail helper stores a message only while the result is empty, so the moved-from string,
    // whose content is unspecified, is emptied.
    result_.clear();
    ResetPos();
    if (doc_.size() > maxLength_) {
        // Offsets are 32 bits: a longer text would be indexed wrongly, so it
        // gets no elements at all.
        table_.Restart(8);
        table_[0].flags |= XmlElemRecord::IllFormed;
        result_ = "Document too large";
    } else {
        table_.Restart(uint32_t(doc_.size() / 64 + 8));
        if (doc_.empty()) {
            result_ = "Empty document";
        } else {
            ParseElements();
            table_[0].length = uint32_t(doc_.size());
            uint32_t root = table_[0].child;
            // These two messages replace one left by ParseElements: for a lone "</a>" the result
            // is "No root element", not the missing start tag.
            if (!root)
                result_ = "No root element";
            else if (table_[root].next)
                result_ = "Root element has sibling";
        }
    }
    ResetPos();
    if (!kept.empty())
        result_ = result_.empty() ? kept : kept + ", " + result_;
    return IsWellFormed();
}

namespace {

// The start tags still open while parsing, innermost last. An end tag that
// does not close the innermost one is looked up by name, so a text full of
// stray end tags costs no walk over a deep stack each; the index is only
// built once such an end tag turns up.
class OpenTags {
public:
    struct Tag {
        uint32_t elem;
        uint32_t start;
        std::string_view name; // in the document text
    };

    bool Empty() const { return tags_.empty(); }
    size_t Size() const { return tags_.size(); }
    const Tag& operator[](size_t k) const { return tags_[k]; }
    const Tag& Innermost() const { return tags_.back(); }

    void Push(const Tag& tag)
    {
        tags_.push_back(tag);
        if (indexed_)
            byName_[tag.name].push_back(uint32_t(tags_.size() - 1));
    }
    // Keeps the outermost n tags.
    void Cut(size_t n)
    {
        if (indexed_) {
            // Goes from the innermost outwards, so that the position to drop is the last in its
            // name's list. Emptied lists are erased, because Find takes back() of whatever list it
            // finds.
            for (size_t k = tags_.size(); k-- > n;) {
                auto it = byName_.find(tags_[k].name);
                it->second.pop_back();
                if (it->second.empty())
                    byName_.erase(it);
            }
        }
        tags_.resize(n);
    }
    // Position of the innermost open tag of that name, or -1.
    long Find(std::string_view name)
    {
        // Properly nested text always matches here, so it never builds the index.
        if (!tags_.empty() && tags_.back().name == name)
            return long(tags_.size() - 1);
        if (!indexed_) {
            for (size_t k = 0; k < tags_.size(); ++k)
                byName_[tags_[k].name].push_back(uint32_t(k));
            indexed_ = true;
        }
        auto it = byName_.find(name);
        return it == byName_.end() ? -1 : long(it->second.back());
    }

private:
    std::vector<Tag> tags_;
    bool indexed_ = false;
    // The keys are views into the document text, so doc_ must not change while this object lives.
    std::unordered_map<std::string_view, std::vector<uint32_t>> byName_;
};

} // namespace

void CXmlDoc::ParseElements()
{
    OpenTags open;
    auto fail = [this](const std::string& message) {
        table_[0].flags |= XmlElemRecord::IllFormed;
        if (result_.empty())
            result_ = message;
    };
    const std::string_view doc(doc_);
    // Unends the open tags from position k inwards. Outermost first: each one
    // hands only its own children up, so every element moves once, however
    // deep the unended tags are nested.
    auto endFrom = [&](size_t k) {
        for (; k < open.Size(); ++k)
            EndUnended(open[k].elem);
    };

    XmlNode node;
    size_t pos = 0;
    for (;;) {
        int kind = XmlNextNode(doc, pos, node);
        if (kind == XML_NODE_END)
            break;
        if (kind == XML_NODE_ELEMENT) {
            uint32_t i = table_.Allocate();
            LinkLast(open.Empty() ? 0 : open.Innermost().elem, i);
            XmlElemRecord& r = table_[i];
            r.start = node.start;
            r.startTagLength = node.length;
            r.length = node.length;
            // An empty element is complete already. An open one keeps its name as a view of doc_,
            // because node is reused for the next tag.
            if (!node.emptyElement)
                open.Push({i, node.start, doc.substr(node.start + 1, node.text.size())});
        } else if (kind == XML_NODE_END_TAG) {
            const long found = open.Find(node.text);
            if (found < 0) {
                fail(Format("No start tag for end tag '%s' at offset %u", node.text.c_str(), unsigned(node.start)));
                continue;
            }
            const size_t j = size_t(found);
            // In "<a><b><c/></a>" the end tag matches a at position 0 while b is still open at 1.
            // b is cut back to its start tag and c becomes its next sibling, both under a.
            if (j + 1 < open.Size()) {
                const OpenTags::Tag& inner = open.Innermost();
                fail(Format("End tag '%s' at offset %u does not match start tag '%s' at offset %u",
                            node.text.c_str(), unsigned(node.start + 1), std::string(inner.name).c_str(),
                            unsigned(inner.start)));
                endFrom(j + 1);
            }
            XmlElemRecord& r = table_[open[j].elem];
            r.length = node.start + node.length - r.start;
            r.endTagLength = node.length;
            open.Cut(j);
        } else if (kind == XML_NODE_ERROR) {
            fail(node.text);
        }
    }
    // Text that stops early, such as "<a><b>", leaves both elements as bare start tags side by
    // side at the top level.
    if (!open.Empty()) {
        const OpenTags::Tag& inner = open.Innermost();
        fail(Format("Element '%s' at offset %u not ended", std::string(inner.name).c_str(), unsigned(inner.start)));
        endFrom(0);
    }
}

void CXmlDoc::EndUnended(uint32_t i)
{
    // The element is only its start tag; its children follow it as siblings.
    XmlElemRecord& r = table_[i];
    r.length = r.startTagLength;
    r.endTagLength = 0;
    r.flags |= XmlElemRecord::NotEnded;
    uint32_t first = r.child;
    if (!first)
        return;
    uint32_t last = table_[first].prev;
    uint32_t parent = r.parent;
    for (uint32_t c = first; c; c = table_[c].next) {
        table_[c].parent = parent;
        table_[c].flags &= ~XmlElemRecord::FirstChild;
    }
    // Puts the children between the element and its old next sibling. Without such a sibling the
    // last child becomes the parent's last, so the prev of the parent's first child, which may be
    // this element itself, must point to it.
    uint32_t next = r.next;
    table_[last].next = next;
    if (next)
        table_[next].prev = last;
    else
        table_[table_[parent].child].prev = last;
    r.next = first;
    table_[first].prev = i;
    r.child = 0;
}

void CXmlDoc::LinkLast(uint32_t parent, uint32_t i)
{
    XmlElemRecord& r = table_[i];
    XmlElemRecord& p = table_[parent];
    r.parent = parent;
    r.next = 0;
    if (!p.child) {
        p.child = i;
        r.flags |= XmlElemRecord::FirstChild;
        r.prev = i;
        return;
    }
    XmlElemRecord& first = table_[p.child];
    uint32_t last = first.prev;
    table_[last].next = i;
    r.prev = last;
    first.prev = i;
}

// Without ref the element goes last under the parent. When ref was the last sibling, the first
// child's prev moves on to the new element.
void CXmlDoc::LinkAfter(uint32_t parent, uint32_t i, uint32_t ref)
{
    if (!ref)
        return LinkLast(parent, i);
    XmlElemRecord& r = table_[i];
    uint32_t next = table_[ref].next;
    r.parent = parent;
    r.prev = ref;
    r.next = next;
    table_[ref].next = i;
    if (next)
        table_[next].prev = i;
    else
        table_[table_[parent].child].prev = i;
}

// Without ref the element goes before the first child, or becomes the only one. A new first child
// takes over the old one's prev, the last sibling, along with the flag.
void CXmlDoc::LinkBefore(uint32_t parent, uint32_t i, uint32_t ref)
{
    if (!ref)
        ref = table_[parent].child;
    if (!ref)
        return LinkLast(parent, i);
    XmlElemRecord& r = table_[i];
    XmlElemRecord& rf = table_[ref];
    r.parent = parent;
    r.next = ref;
    r.prev = rf.prev;
    if (rf.flags & XmlElemRecord::FirstChild) {
        rf.flags &= ~XmlElemRecord::FirstChild;
        r.flags |= XmlElemRecord::FirstChild;
        table_[parent].child = i;
    } else {
        table_[rf.prev].next = i;
    }
    rf.prev = i;
}

// Takes the element out of its sibling chain but leaves its own child link, so MarkDeleted can
// still walk the subtree. A removed first child hands its flag and its link to the last sibling on
// to the next one.
void CXmlDoc::Unlink(uint32_t i)
{
    XmlElemRecord& r = table_[i];
    XmlElemRecord& p = table_[r.parent];
    if (r.flags & XmlElemRecord::FirstChild) {
        p.child = r.next;
        if (r.next) {
            table_[r.next].flags |= XmlElemRecord::FirstChild;
            table_[r.next].prev = r.prev;
        }
    } else {
        table_[r.prev].next = r.next;
        if (r.next)
            table_[r.next].prev = r.prev;
        else
            table_[p.child].prev = r.prev;
    }
    r.next = r.prev = 0;
}

void CXmlDoc::MarkDeleted(uint32_t i)
{
    table_[i].flags |= XmlElemRecord::Deleted;
    for (uint32_t c = table_[i].child; c; c = NextInSubtree(c, i))
        table_[c].flags |= XmlElemRecord::Deleted;
}

uint32_t CXmlDoc::NextInSubtree(uint32_t c, uint32_t root) const
{
    // Document order without recursion, since documents may nest deeply.
    if (table_[c].child)
        return table_[c].child;
    // Climbs until an element with a next sibling turns up. Meeting root first means the subtree
    // is done, so root's own siblings are never entered.
    while (c != root && !table_[c].next)
        c = table_[c].parent;
    return c == root ? 0 : table_[c].next;
}

void CXmlDoc::ResetPos()
{
    parent_ = pos_ = child_ = 0;
}

std::string_view CXmlDoc::TagName(uint32_t i) const
{
    return XmlTagName(doc_, table_[i].start);
}

uint32_t CXmlDoc::FindAmong(uint32_t parent, uint32_t after, const std::string& name) const
{
    uint32_t i = after ? table_[after].next : table_[parent].child;
    for (; i; i = table_[i].next) {
        if (name.empty() || XmlNameMatches(TagName(i), name))
            return i;
    }
    return 0;
}

// A miss leaves the cursor alone: among a, b, a, two searches for a stop at the first and third,
// and another returns false with the third still current.
bool CXmlDoc::FindElem(const std::string& name)
{
    if (table_.Size() == 0)
        return false;
    uint32_t i = FindAmong(parent_, pos_, name);
    if (!i)
        return false;
    pos_ = i;
    child_ = 0;
    return true;
}

bool CXmlDoc::FindChildElem(const std::string& name)
{
    if (table_.Size() == 0)
        return false;
    // With no current element the parent's first child is taken, and it stays current even when
    // the search below fails.
    if (!pos_ && !FindElem())
        return false;
    uint32_t i = FindAmong(pos_, child_, name);
    if (!i)
        return false;
    child_ = i;
    return true;
}

bool CXmlDoc::IntoElem()
{
    if (!pos_)
        return false;
    parent_ = pos_;
    // The current child becomes the current element. Without one pos_ is 0, and the next FindElem
    // starts at the first child.
    pos_ = child_;
    child_ = 0;
    return true;
}

bool CXmlDoc::OutOfElem()
{
    if (!parent_)
        return false;
    // Undoes IntoElem: the element left becomes the current child, so the next FindChildElem goes
    // on after it.
    child_ = pos_;
    pos_ = parent_;
    parent_ = table_[parent_].parent;
    return true;
}

std::string CXmlDoc::GetAttrib(const std::string& name) const
{
    if (!pos_)
        return std::string();
    const XmlElemRecord& r = table_[pos_];
    XmlAttribute a = XmlFindAttribute(doc_, r.start, r.start + r.startTagLength, name);
    if (!a.found)
        return std::string();
    // A bare name such as "checked" yields the name itself. A missing attribute yields an empty
    // string, just like an empty value.
    if (!a.hasValue)
        return doc_.substr(a.nameStart, a.nameEnd - a.nameStart);
    return UnescapeText(std::string_view(doc_).substr(a.valueStart, a.valueEnd - a.valueStart));
}

std::string CXmlDoc::GetData() const
{
    return ElemData(pos_);
}

std::string CXmlDoc::GetChildData() const
{
    return ElemData(child_);
}

std::string CXmlDoc::ElemData(uint32_t i) const
{
    if (!i)
        return std::string();
    const XmlElemRecord& r = table_[i];
    if (r.child || r.endTagLength == 0)
        return std::string();
    // Scan only up to the end tag.
    std::string_view upToEnd = std::string_view(doc_).substr(0, r.ContentEnd());
    std::string_view content = upToEnd.substr(r.ContentStart());
    if (content.find('<') == std::string_view::npos)
        return UnescapeText(content);
    // Only text and CDATA nodes count. upToEnd starts at the document's beginning, so node offsets
    // remain offsets into doc_.
    std::string out;
    XmlNode node;
    size_t pos = r.ContentStart();
    while (XmlNextNode(upToEnd, pos, node) != XML_NODE_END) {
        // CDATA is taken as written, without its 9-byte opening and 3-byte close: of the 15 bytes
        // in "<![CDATA[a<b]]>" the 3 from offset 9 are kept.
        if (node.kind == XML_NODE_TEXT)
            out += UnescapeText(upToEnd.substr(node.start, node.length));
        else if (node.kind == XML_NODE_CDATA && node.length >= 12)
            out.append(upToEnd.substr(node.start + 9, node.length - 12));
    }
    return out;
}
