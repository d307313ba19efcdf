#pragma once
// Byte-level scanning of XML text: one node at a time, tag names and the
// attributes of a start tag. The text is UTF-8; every byte of a multi-byte
// character is 0x80 or more, so stepping byte by byte never takes part of a
// character for markup. Offsets are byte offsets into that UTF-8 text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum XmlNodeKind : int {
    XML_NODE_END_TAG = 0,
    XML_NODE_ELEMENT = 1,
    XML_NODE_TEXT = 2,
    XML_NODE_WHITESPACE = 4,
    XML_NODE_CDATA = 8,
    XML_NODE_PI = 16,
    XML_NODE_COMMENT = 32,
    XML_NODE_DOCTYPE = 64,
    XML_NODE_ERROR = -1,
    XML_NODE_END = -2,
};

struct XmlNode {
    int kind = XML_NODE_END;
    uint32_t start = 0;
    uint32_t length = 0;
    bool emptyElement = false; // start tag closed by "/>"
    std::string text;          // tag name of a start tag, end tag or PI; message of an error node
};

inline bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads the node that starts at pos and moves pos past it.
int XmlNextNode(std::string_view doc, size_t& pos, XmlNode& node);

// The tag name of the element whose '<' is at tagStart, as the element search reads it.
std::string_view XmlTagName(std::string_view doc, size_t tagStart);

// Name test of element and attribute searches: the wanted name must begin with
// the name as written and end there (or go on with a blank, '=', '/', '[' or ']').
bool XmlNameMatches(std::string_view written, std::string_view wanted);

struct XmlAttribute {
    bool found = false;
    bool hasValue = false;   // written as name=value
    size_t nameStart = 0;
    size_t nameEnd = 0;
    size_t valueStart = 0;   // the value without its quotes
    size_t valueEnd = 0;
    size_t tokenStart = 0;   // the value with its quotes, as replaced by a new value
    size_t tokenEnd = 0;
    size_t insertPos = 0;    // when not found: just after the last token of the tag
};

// Looks for an attribute in the tag whose '<' is at tagStart and which ends
// before tagEnd (a start tag, or a "<?...?>" declaration).
XmlAttribute XmlFindAttribute(std::string_view doc, size_t tagStart, size_t tagEnd, std::string_view name);
