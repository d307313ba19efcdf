#pragma once
// The program's XML document: the whole file held as one text, with a table of
// element records that point into it by byte offsets, and a cursor of parent,
// current element and current child.
//
// The text is the exact file image in UTF-8. Files that declare an encoding
// other than UTF-8 (the program's own files declare gb2312) are converted from
// GBK when loaded and back to GBK when saved, so such a file is written back
// byte for byte, whatever bytes it holds; UTF-8 files without a declaration or
// declared UTF-8 are kept as they are. The text is always valid UTF-8: an
// undeclared file that is not UTF-8 is read as GBK, and stray bytes in one
// declared UTF-8 become stand-ins (see Gbk.h); such a file is saved as UTF-8,
// so a saved file is always in the one encoding its declaration names.
// Offsets in the parse messages are byte offsets into the UTF-8 text.
//
// Every edit splices the text in place and moves the offsets of the records
// that follow, so one edit costs one splice plus one walk over the following
// records. Appending in document order is cheap (only closing tags follow), but
// edits in front of a large tail are not: to build a large document (Block.xml
// and the like), write the text with EscapeText and hand it over with SetDoc,
// which parses it in one pass. SetDoc(std::string&&) takes the text without a copy.
//
// A document that is not well-formed is still usable: every element that could
// be recognised can be read and edited; SetDoc and Load then return false and
// GetError tells why.
//
// Offsets are 32 bits: a text longer than kMaxDocLength gets no elements and
// the message "Document too large", and an edit that would make the text
// longer is refused.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/xml/XmlElemTable.h"

class CXmlDocInspector; // tests look at the element table

class CXmlDoc {
public:
    static constexpr size_t kMaxDocLength = 0xFFFFFFFFu;

    CXmlDoc();

    // Replaces the text, empties the result text and parses; returns IsWellFormed().
    bool SetDoc(const std::string& text);
    bool SetDoc(std::string&& text);
    bool SetDoc(const char* text); // null = empty
    // Reads and parses a file. False when it cannot be read (the document stays
    // as it was) or when it is not well-formed.
    bool Load(const std::string& path);
    // Writes the text through a temporary file renamed over the target, so a
    // failed save leaves the old file whole. True when written.
    bool Save(const std::string& path);
    bool IsWellFormed() const;

    // Cursor. FindElem looks among the parent's children after the current
    // element, FindChildElem among the current element's children after the
    // current child. An empty name matches any element.
    void ResetPos();
    // The current element's children are searched from the first again.
    void ResetChildPos() { child_ = 0; }
    bool FindElem(const std::string& name = std::string());
    bool FindChildElem(const std::string& name = std::string());
    bool IntoElem();
    bool OutOfElem();

    // Attributes and text of the current element (GetChildData: the current child).
    std::string GetAttrib(const std::string& name) const;
    bool SetAttrib(const std::string& name, const std::string& value);
    bool SetAttrib(const std::string& name, int value);
    std::string GetData() const;
    std::string GetChildData() const;
    bool SetData(const std::string& text);
    bool SetData(int value);

    // New elements: AddElem after the current element (or last under the
    // parent), AddChildElem after the current child (or last child),
    // InsertChildElem before the current child (or first child).
    bool AddElem(const std::string& name, const std::string& text = std::string());
    bool AddChildElem(const std::string& name, const std::string& text = std::string());
    bool InsertChildElem(const std::string& name, const std::string& text = std::string());
    // Removes the current element (child); the cursor moves to its previous
    // sibling (none when it was the first), so FindElem goes on with the next one.
    bool RemoveElem();
    bool RemoveChildElem();

    const std::string& GetDoc() const { return doc_; }
    // Outcome of the last load, save or parse ("1234 bytes", a parse message, or both).
    const std::string& GetError() const { return result_; }

    // Reads a file as UTF-8 text (converted from GBK when it declares another
    // encoding than UTF-8, or when it declares none and is not UTF-8). result
    // gets "%d bytes" or the system's error text; a file longer than
    // kMaxDocLength is not read ("File too large").
    static bool ReadTextFile(const std::string& path, std::string& text, std::string* result = nullptr);
    // Writes UTF-8 text (converted to GBK when it declares another encoding
    // than UTF-8) through a temporary file and rename. Bytes of the text that
    // are not UTF-8 are never written as they are: stand-ins in a UTF-8 file,
    // '?' in a GBK one.
    static bool WriteTextFile(const std::string& path, const std::string& text, std::string* result = nullptr);
    // Escapes '<', '&' and '>'; an attribute value also gets its quotes escaped.
    static std::string EscapeText(std::string_view text, bool attribute = false);
    // Replaces the five entity names and numeric character references
    // ("&#20013;", "&#x4E2D;"). Every valid code point decodes, also one that
    // GBK lacks: the text is UTF-8, and such a character only turns into '?'
    // if it is saved into a GBK file. Zero, surrogates, values past U+10FFFF
    // and references without a ';' within 10 characters stay as written.
    static std::string UnescapeText(std::string_view text);
    // The encoding named by the "<?xml ... ?>" declaration at the start of the text, or empty.
    static std::string GetDeclaredEncoding(std::string_view text);

private:
    friend class CXmlDocInspector;

    bool Parse();
    void ParseElements();
    void EndUnended(uint32_t i);
    void LinkLast(uint32_t parent, uint32_t i);
    void LinkAfter(uint32_t parent, uint32_t i, uint32_t ref);
    void LinkBefore(uint32_t parent, uint32_t i, uint32_t ref);
    void Unlink(uint32_t i);
    void MarkDeleted(uint32_t i);
    // The element after c in document order inside root's subtree, or 0.
    uint32_t NextInSubtree(uint32_t c, uint32_t root) const;

    uint32_t FindAmong(uint32_t parent, uint32_t after, const std::string& name) const;
    std::string_view TagName(uint32_t i) const;
    std::string ElemData(uint32_t i) const;
    bool SetElemData(uint32_t i, const std::string& text);
    bool SetElemAttrib(uint32_t i, const std::string& name, const std::string& value);
    bool AddElemAt(const std::string& name, const std::string& text, bool insert, bool asChild);
    uint32_t RemoveElemAt(uint32_t i);

    // Whether the text may take an edit that replaces removeLength bytes by insertLength.
    bool EditFits(size_t removeLength, size_t insertLength) const;
    void Splice(size_t offset, size_t removeLength, std::string_view insert);
    void ShiftAfter(uint32_t i, int64_t shift, bool withDescendants);
    void ShiftDescendants(uint32_t i, int64_t shift);

    std::string doc_;
    std::string result_;
    uint32_t parent_ = 0;
    uint32_t pos_ = 0;
    uint32_t child_ = 0;
    XmlElemTable table_;
    size_t maxLength_ = kMaxDocLength; // tests lower it
};
