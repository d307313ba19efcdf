// Edits of CXmlDoc: each one splices the text in place and moves the offsets
// of the records that follow.
#include "foundation/xml/XmlDoc.h"

#include "foundation/xml/XmlScanner.h"
#include "platform/text/Format.h"

// Changes the document by splicing doc_ and correcting the records to match. An edit works out its
// position and text from the old offsets; one that may lengthen the text asks EditFits before
// changing anything, so a refusal leaves text and records as they were. After Splice, ShiftAfter
// moves what follows and resizes the ancestors, while the edited element's own record is corrected
// by the edit itself. EditFits first rules out a text already over the limit, since the
// subtraction from maxLength_ is unsigned; with a limit of 100 and 98 bytes, replacing 1 byte by 4
// is refused.
bool CXmlDoc::EditFits(size_t removeLength, size_t insertLength) const
{
    if (doc_.size() > maxLength_)
        return false;
    return insertLength <= removeLength || insertLength - removeLength <= maxLength_ - doc_.size();
}

// insert must not point into doc_, because reserve may move the text. Reserving half as much again
// plus 128 bytes, 1628 for a new length of 1000, keeps repeated additions from copying the whole
// text each time.
void CXmlDoc::Splice(size_t offset, size_t removeLength, std::string_view insert)
{
    size_t newLength = doc_.size() - removeLength + insert.size();
    if (newLength > doc_.capacity())
        doc_.reserve(newLength + newLength / 2 + 128);
    doc_.replace(offset, removeLength, insert);
}

void CXmlDoc::ShiftDescendants(uint32_t i, int64_t shift)
{
    for (uint32_t c = table_[i].child; c; c = NextInSubtree(c, i))
        table_[c].start = uint32_t(int64_t(table_[c].start) + shift);
}

// Must run after Splice, because the document's length is read from doc_. The element's own start
// and length are the caller's to correct. In "<a><b/><c/></a>" an edit that adds 5 bytes to b
// moves c from 7 to 12 and lengthens a from 15 to 20.
void CXmlDoc::ShiftAfter(uint32_t i, int64_t shift, bool withDescendants)
{
    // Everything after element i in document order moves; its ancestors grow.
    if (withDescendants)
        ShiftDescendants(i, shift);
    for (uint32_t a = i; a;) {
        for (uint32_t s = table_[a].next; s; s = table_[s].next) {
            table_[s].start = uint32_t(int64_t(table_[s].start) + shift);
            ShiftDescendants(s, shift);
        }
        a = table_[a].parent;
        if (a)
            table_[a].length = uint32_t(int64_t(table_[a].length) + shift);
    }
    table_[0].length = uint32_t(doc_.size());
}

bool CXmlDoc::SetAttrib(const std::string& name, const std::string& value)
{
    return SetElemAttrib(pos_, name, value);
}

bool CXmlDoc::SetAttrib(const std::string& name, int value)
{
    return SetElemAttrib(pos_, name, Format("%d", value));
}

bool CXmlDoc::SetElemAttrib(uint32_t i, const std::string& name, const std::string& value)
{
    if (!i)
        return false;
    const XmlElemRecord& r = table_[i];
    XmlAttribute a = XmlFindAttribute(doc_, r.start, r.start + r.startTagLength, name);
    std::string quoted = "\"" + EscapeText(value, true) + "\"";
    size_t at, removeLength = 0;
    std::string insert;
    if (a.found && a.hasValue) {
        at = a.tokenStart;
        removeLength = a.tokenEnd - a.tokenStart;
        insert = std::move(quoted);
    } else if (a.found) {
        // A bare name such as "checked" gets its value after it.
        at = a.nameEnd;
        insert = "=" + quoted;
    } else {
        at = a.insertPos;
        insert = " " + name + "=" + quoted;
    }
    if (!EditFits(removeLength, insert.size()))
        return false;
    Splice(at, removeLength, insert);
    int64_t shift = int64_t(insert.size()) - int64_t(removeLength);
    XmlElemRecord& w = table_[i];
    w.startTagLength = uint32_t(w.startTagLength + shift);
    w.length = uint32_t(w.length + shift);
    // The start tag lies before the content, so the element's descendants move too.
    ShiftAfter(i, shift, true);
    return true;
}

bool CXmlDoc::SetData(const std::string& text)
{
    return SetElemData(pos_, text);
}

bool CXmlDoc::SetData(int value)
{
    return SetElemData(pos_, Format("%d", value));
}

// Only an element without child elements takes text; whatever stands between its tags is replaced.
bool CXmlDoc::SetElemData(uint32_t i, const std::string& text)
{
    if (!i || table_[i].child)
        return false;
    std::string escaped = EscapeText(text);
    XmlElemRecord& r = table_[i];
    size_t at, removeLength = 0;
    std::string insert;
    const bool opens = r.endTagLength == 0;
    const bool empty = r.IsEmptyElement();
    const size_t nameLength = TagName(i).size();
    // For "<a/>" and the text x, the '/' at 2 gives way to ">x</a", making "<a>x</a>": the start
    // tag shrinks from 4 to 3, the end tag is 4 long and the element grows from 4 to 8.
    if (opens) {
        // <a/> or a start tag left open: the text and an end tag go in before
        // the tag's own '>', which then closes the new end tag.
        at = r.start + r.startTagLength - (empty ? 2 : 1);
        removeLength = empty ? 1 : 0; // the '/'
        insert = ">" + escaped + "</" + std::string(TagName(i));
    } else {
        at = r.ContentStart();
        removeLength = r.ContentEnd() - r.ContentStart();
        insert = std::move(escaped);
    }
    if (!EditFits(removeLength, insert.size()))
        return false;
    if (opens) {
        if (empty)
            r.startTagLength -= 1;
        r.endTagLength = uint32_t(nameLength + 3);
        r.flags &= ~XmlElemRecord::NotEnded;
    }
    Splice(at, removeLength, insert);
    int64_t shift = int64_t(insert.size()) - int64_t(removeLength);
    r.length = uint32_t(r.length + shift);
    ShiftAfter(i, shift, false);
    return true;
}

bool CXmlDoc::AddElem(const std::string& name, const std::string& text)
{
    return AddElemAt(name, text, false, false);
}

bool CXmlDoc::AddChildElem(const std::string& name, const std::string& text)
{
    return AddElemAt(name, text, false, true);
}

bool CXmlDoc::InsertChildElem(const std::string& name, const std::string& text)
{
    return AddElemAt(name, text, true, true);
}

bool CXmlDoc::AddElemAt(const std::string& name, const std::string& text, bool insert, bool asChild)
{
    if (name.empty())
        return false;
    uint32_t parent, ref;
    if (asChild) {
        if (!pos_)
            return false;
        parent = pos_;
        ref = child_;
    } else {
        parent = parent_;
        ref = pos_;
    }

    std::string elem;
    uint32_t startTagLength, endTagLength;
    if (text.empty()) {
        elem = "<" + name + "/>";
        startTagLength = uint32_t(name.size() + 3);
        endTagLength = 0;
    } else {
        elem = "<" + name + ">" + EscapeText(text) + "</" + name + ">";
        startTagLength = uint32_t(name.size() + 2);
        endTagLength = uint32_t(name.size() + 3);
    }
    // The record's length leaves out the line break added next, which belongs to the parent's
    // content.
    const uint32_t elemLength = uint32_t(elem.size());
    elem += "\r\n";

    const XmlElemRecord p = table_[parent];
    size_t at, removeLength = 0, newStart;
    std::string insertText;
    bool parentOpened = false; // <p/> or an unended <p> gets its end tag now
    // Record 0 has no tags to open, so the top level is excluded. Adding a to "<p/>" replaces the
    // '/' at 2, and the new element starts at 5, after the '>' and CRLF.
    if (parent && p.endTagLength == 0) {
        // "<p/>" -> "<p>" CRLF elem "</p>"; an unended "<p>" gets the same before its '>'.
        bool empty = p.IsEmptyElement();
        at = p.start + p.startTagLength - (empty ? 2 : 1);
        removeLength = empty ? 1 : 0;
        insertText = ">\r\n" + elem + "</" + std::string(TagName(parent));
        newStart = at + 3;
        parentOpened = true;
    } else {
        if (ref)
            at = insert ? table_[ref].start : table_[ref].start + table_[ref].length;
        else if (!parent)
            at = insert ? 0 : doc_.size();
        else
            at = insert ? p.ContentStart() : p.ContentEnd();
        // Indentation and line breaks already there stay in front of the new element.
        size_t q = at;
        while (q < doc_.size() && IsXmlSpace(doc_[q]))
            ++q;
        // When text follows instead, the position stays where it was, and the whitespace stays
        // with that text.
        if (q == doc_.size() || doc_[q] == '<')
            at = q;
        if (parent && p.ContentStart() == p.ContentEnd()) {
            insertText = "\r\n" + elem; // "<p></p>"
            newStart = at + 2;
        } else {
            insertText = std::move(elem);
            newStart = at;
        }
    }

    if (!EditFits(removeLength, insertText.size()))
        return false;
    Splice(at, removeLength, insertText);
    int64_t shift = int64_t(insertText.size()) - int64_t(removeLength);
    if (parentOpened) {
        XmlElemRecord& w = table_[parent];
        if (w.IsEmptyElement())
            w.startTagLength -= 1;
        w.endTagLength = uint32_t(TagName(parent).size() + 3);
        w.flags &= ~XmlElemRecord::NotEnded;
    }
    uint32_t i = table_.Allocate();
    XmlElemRecord& r = table_[i];
    r.start = uint32_t(newStart);
    r.length = elemLength;
    r.startTagLength = startTagLength;
    r.endTagLength = endTagLength;
    if (insert)
        LinkBefore(parent, i, ref);
    else
        LinkAfter(parent, i, ref);
    // Runs after linking, since it finds the following siblings and the parent through the new
    // element's links. A parent that has just been opened gets its new length here too.
    ShiftAfter(i, shift, false);

    // The new element becomes current, so repeated AddElem or AddChildElem calls keep their order,
    // while InsertChildElem calls for a and then b leave b in front of a.
    if (asChild) {
        child_ = i;
    } else {
        pos_ = i;
        child_ = 0;
    }
    return true;
}

bool CXmlDoc::RemoveElem()
{
    if (!pos_)
        return false;
    pos_ = RemoveElemAt(pos_);
    child_ = 0;
    return true;
}

bool CXmlDoc::RemoveChildElem()
{
    if (!child_)
        return false;
    child_ = RemoveElemAt(child_);
    return true;
}

uint32_t CXmlDoc::RemoveElemAt(uint32_t i)
{
    const XmlElemRecord r = table_[i];
    size_t end = r.start + r.length;
    // Whitespace after the element goes with it when it reaches the next tag or the end.
    size_t q = end;
    while (q < doc_.size() && IsXmlSpace(doc_[q]))
        ++q;
    if (q == doc_.size() || doc_[q] == '<')
        end = q;
    // A first child's prev is the last sibling, not a previous one, so it must not become the
    // cursor.
    uint32_t previous = (r.flags & XmlElemRecord::FirstChild) ? 0 : r.prev;
    Splice(r.start, end - r.start, std::string_view());
    // ShiftAfter needs the links that Unlink clears. Removing a from "<p><a/>" CRLF "<b/></p>"
    // takes out 6 bytes, so b moves from 9 to 3 and p shrinks from 17 to 11.
    ShiftAfter(i, -int64_t(end - r.start), false);
    Unlink(i);
    MarkDeleted(i);
    return previous;
}
