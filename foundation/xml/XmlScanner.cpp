/*
 * Cuts XML text into consecutive nodes and finds names and attributes inside a single tag, without
 * building a tree. XmlNextNode resets the caller's node, picks a branch from the characters after
 * '<', and leaves through a helper that sets kind and length and moves pos just past the node.
 * Repeated calls therefore cover the text without gaps until XML_NODE_END. Malformed markup comes
 * back as an error node, and scanning can go on behind it. The attribute search keeps no link to
 * the node scan: it takes the offsets of a tag and answers with offsets into the same text.
 */
#include "foundation/xml/XmlScanner.h"

#include "platform/text/Format.h"

#include <algorithm>

namespace {

bool StartsTagName(unsigned char c)
{
    // Lowercase letters and everything above 0x60, which takes in every byte of
    // a multi-byte character, an uppercase letter, '_' or ':'.
    return c > 0x60 || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

// End of a start-tag, end-tag or PI name that begins at p.
size_t NodeNameEnd(std::string_view d, size_t p)
{
    while (p < d.size() && !IsXmlSpace(d[p]) && d[p] != '/' && d[p] != '>')
        ++p;
    return p;
}

// The error node takes the whole rest of the text, so the next XmlNextNode call returns
// XML_NODE_END. node.start must already be set.
int Unterminated(XmlNode& node, size_t& pos, std::string_view d, const char* what)
{
    node.kind = XML_NODE_ERROR;
    node.length = uint32_t(d.size() - node.start);
    node.text = Format("%s at offset %d unterminated", what, int(node.start));
    pos = d.size();
    return node.kind;
}

int Incorrect(XmlNode& node, size_t& pos, std::string_view d, const char* what)
{
    // An erroneous node runs to the next '>' (included) or up to the next '<'.
    size_t q = node.start + 1;
    // The search starts behind the node's own '<', so pos moves on by at least one. "<1a>x" gives
    // the node "<1a>" and resumes at 'x'; "<1 <b>" gives "<1 " and resumes at "<b>".
    while (q < d.size()) {
        if (d[q] == '>') {
            ++q;
            break;
        }
        if (d[q] == '<')
            break;
        ++q;
    }
    node.kind = XML_NODE_ERROR;
    node.length = uint32_t(q - node.start);
    node.text = Format("Incorrect %s at offset %d", what, int(node.start));
    pos = q;
    return node.kind;
}

// end is the offset just past the node, which is why callers that hold the offset of the closing
// '>' pass it plus one.
int Finish(XmlNode& node, size_t& pos, int kind, size_t end)
{
    node.kind = kind;
    node.length = uint32_t(end - node.start);
    pos = end;
    return kind;
}

// Finds the '>' that ends a terminator such as "?>", "-->" or "]]>", searching
// from p; the terminator must begin at or after minStart. npos at the end of the text.
size_t FindTerminator(std::string_view d, size_t p, std::string_view term, size_t minStart)
{
    for (size_t q = p; q < d.size(); ++q) {
        if (d[q] != '>')
            continue;
        // For a '>' nearer the start of the text than the terminator is long, this subtraction
        // wraps. The size test in the condition below comes first and drops that case. minStart
        // keeps the opening from serving as the end too: in "<!-->" at offset 0, begin is 2 but
        // minStart is 4.
        size_t begin = q + 1 - term.size();
        if (q + 1 >= term.size() && begin >= minStart && d.substr(begin, term.size()) == term)
            return q;
    }
    return std::string_view::npos;
}

// Looks for the closing '>' while skipping quoted values, so <a b="x>y"> is one tag. A quote
// character opens a value only after '='; anywhere else it is an ordinary character and hides no
// '>'.
int ScanStartTag(std::string_view d, size_t& pos, XmlNode& node)
{
    const size_t s = node.start;
    size_t nameEnd = NodeNameEnd(d, s + 1);
    node.text.assign(d.substr(s + 1, nameEnd - s - 1));
    bool expectValue = false;
    char quote = 0;
    size_t q = nameEnd;
    for (; q < d.size(); ++q) {
        char c = d[q];
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '>')
            break;
        // Only the first '=' of a run announces a value. In a=="x" the second '=' falls to the
        // branch below and counts as the start of an unquoted value, so the quote after it opens
        // nothing.
        if (c == '=' && d[q - 1] != '=') {
            expectValue = true;
        } else if (expectValue) {
            if (c == '"' || c == '\'') {
                quote = c;
                expectValue = false;
            } else if (!IsXmlSpace(c)) {
                expectValue = false; // an unquoted value
            }
        }
    }
    // A value whose quote is never closed also ends here, having run over every later '>'.
    if (q >= d.size())
        return Unterminated(node, pos, d, "Element tag");
    // The '/' closes the element only directly after the tag name, a blank or a quote. In <a/> and
    // <a b="c"/> it does; in <a b=c/> it belongs to the unquoted value and emptyElement stays
    // false.
    if (q - 1 > s && d[q - 1] == '/') {
        size_t slash = q - 1;
        char before = d[slash - 1];
        node.emptyElement = slash == nameEnd || IsXmlSpace(before) || before == '"' || before == '\'';
    }
    return Finish(node, pos, XML_NODE_ELEMENT, q + 1);
}

int ScanDoctype(std::string_view d, size_t& pos, XmlNode& node)
{
    // Nested declarations and comments inside the declaration do not end it;
    // their quoted parts may hold '>'.
    size_t q = node.start + 2;
    while (q < d.size()) {
        char c = d[q];
        if (c == '>')
            return Finish(node, pos, XML_NODE_DOCTYPE, q + 1);
        if (c != '<') {
            ++q;
            continue;
        }
        // Comments are skipped as a whole before quotes are considered, because an apostrophe in a
        // comment would otherwise open a quoted part and hide the '>' that follows.
        if (d.substr(q, 4) == "<!--") {
            size_t end = FindTerminator(d, q + 4, "-->", q + 4);
            if (end == std::string_view::npos)
                break;
            q = end + 1;
            continue;
        }
        // A nested declaration runs to its own '>' outside quotes. In <!DOCTYPE a [<!ENTITY b
        // ">">]> the quoted '>' is passed, the next one ends the entity, and the last one ends the
        // doctype.
        char quote = 0;
        for (++q; q < d.size(); ++q) {
            char ch = d[q];
            if (quote) {
                if (ch == quote)
                    quote = 0;
            } else if (ch == '"' || ch == '\'') {
                quote = ch;
            } else if (ch == '>') {
                break;
            }
        }
        if (q >= d.size())
            break;
        ++q;
    }
    return Unterminated(node, pos, d, "Doctype");
}

} // namespace

// At the end of the text pos stays where it is, so further calls return XML_NODE_END again. The
// node may be reused from call to call, since its fields are reset first. Offsets are stored in 32
// bits, so the text must not be longer than that holds.
int XmlNextNode(std::string_view d, size_t& pos, XmlNode& node)
{
    node.kind = XML_NODE_END;
    node.start = uint32_t(pos);
    node.length = 0;
    node.emptyElement = false;
    node.text.clear();
    const size_t n = d.size();
    if (pos >= n)
        return XML_NODE_END;

    size_t p = pos;
    if (d[p] != '<') {
        // Whitespace, turning into text at the first other character; both end before '<'.
        bool space = true;
        while (p < n && d[p] != '<') {
            if (!IsXmlSpace(d[p]))
                space = false;
            ++p;
        }
        return Finish(node, pos, space ? XML_NODE_WHITESPACE : XML_NODE_TEXT, p);
    }

    if (p + 1 >= n)
        return Unterminated(node, pos, d, "tag");
    unsigned char c = static_cast<unsigned char>(d[p + 1]);
    if (StartsTagName(c))
        return ScanStartTag(d, pos, node);

    switch (c) {
    case '/': {
        // When the text ends right after "</", p + 2 equals n. substr still accepts that position
        // and gives an empty name, and the missing '>' is then reported.
        size_t nameEnd = NodeNameEnd(d, p + 2);
        node.text.assign(d.substr(p + 2, nameEnd - p - 2));
        size_t gt = d.find('>', p + 2);
        if (gt == std::string_view::npos)
            return Unterminated(node, pos, d, "Element end tag");
        return Finish(node, pos, XML_NODE_END_TAG, gt + 1);
    }
    case '?': {
        size_t nameEnd = NodeNameEnd(d, p + 2);
        node.text.assign(d.substr(p + 2, nameEnd - p - 2));
        size_t gt = FindTerminator(d, p + 2, "?>", p + 2);
        if (gt == std::string_view::npos)
            return Unterminated(node, pos, d, "Processing instruction");
        return Finish(node, pos, XML_NODE_PI, gt + 1);
    }
    case '!':
        break;
    default:
        return Incorrect(node, pos, d, "tag name character");
    }

    if (p + 2 >= n)
        return Unterminated(node, pos, d, "tag");
    char k = d[p + 2];
    if (k == '-') {
        if (p + 3 >= n)
            return Unterminated(node, pos, d, "tag");
        if (d[p + 3] != '-')
            return Incorrect(node, pos, d, "comment tag");
        size_t gt = FindTerminator(d, p + 4, "-->", p + 4);
        if (gt == std::string_view::npos)
            return Unterminated(node, pos, d, "Comment");
        return Finish(node, pos, XML_NODE_COMMENT, gt + 1);
    }
    if (k == '[') {
        if (p + 3 >= n)
            return Unterminated(node, pos, d, "tag");
        if (d[p + 3] != 'C')
            return Incorrect(node, pos, d, "tag");
        size_t gt = FindTerminator(d, p + 4, "]]>", p + 4);
        if (gt == std::string_view::npos)
            return Unterminated(node, pos, d, "CDATA Section");
        return Finish(node, pos, XML_NODE_CDATA, gt + 1);
    }
    if (k == 'D')
        return ScanDoctype(d, pos, node);
    // A declaration met outside a doctype is reported under the same kind and ends at the first
    // '>'.
    if (k == 'E' || k == 'A' || k == 'N') {
        size_t gt = d.find('>', p + 3);
        if (gt == std::string_view::npos)
            return Unterminated(node, pos, d, "Doctype");
        return Finish(node, pos, XML_NODE_DOCTYPE, gt + 1);
    }
    return Incorrect(node, pos, d, "! tag");
}

// Blanks between '<' and the name are skipped. An end tag or a "<?" declaration gives an empty
// name, as '/' and '?' stop the reading at once. The result is a view into d and lasts only as
// long as that text.
std::string_view XmlTagName(std::string_view d, size_t tagStart)
{
    size_t p = tagStart + 1;
    while (p < d.size() && IsXmlSpace(d[p]))
        ++p;
    size_t b = p;
    while (p < d.size()) {
        char c = d[p];
        if (IsXmlSpace(c) || c == '<' || c == '>' || c == '=' || c == '\\' || c == '/' || c == '?' || c == '!')
            break;
        ++p;
    }
    return d.substr(b, p - b);
}

bool XmlNameMatches(std::string_view written, std::string_view wanted)
{
    // The wanted name may be the front of a longer path, so callers need not cut it first: written
    // "b" matches "b", "b[2]" and "b/c", but not "b2".
    if (wanted.substr(0, written.size()) != written)
        return false;
    if (wanted.size() == written.size())
        return true;
    char c = wanted[written.size()];
    return c == ' ' || c == '=' || c == '/' || c == '[' || c == ']';
}

// Walks the tag token by token and returns the first match. A name is held back until the next
// token shows whether a value follows. In <a b = "x"> the name is 3 to 4, the value 8 to 9, and
// the token with its quotes 7 to 10.
XmlAttribute XmlFindAttribute(std::string_view d, size_t tagStart, size_t tagEnd, std::string_view name)
{
    XmlAttribute a;
    tagEnd = std::min(tagEnd, d.size());
    size_t p = tagStart + 1;
    if (p < tagEnd && d[p] == '?')
        ++p;
    // The tag name, read like an element name but after a '?' too.
    while (p < tagEnd && IsXmlSpace(d[p]))
        ++p;
    while (p < tagEnd) {
        char c = d[p];
        if (IsXmlSpace(c) || c == '<' || c == '>' || c == '=' || c == '\\' || c == '/' || c == '?' || c == '!')
            break;
        ++p;
    }
    a.insertPos = p;

    bool haveName = false;    // a name token waits for '=' or the next token
    bool nameMatches = false;
    bool afterEquals = false;
    size_t nameStart = 0, nameEnd = 0, equalsEnd = 0;
    auto foundWithoutValue = [&] {
        a.found = true;
        a.nameStart = nameStart;
        a.nameEnd = nameEnd;
        if (afterEquals) {
            // "name=" with nothing after it: a new value goes right after the '='.
            a.hasValue = true;
            a.valueStart = a.valueEnd = a.tokenStart = a.tokenEnd = equalsEnd;
        }
    };

    for (;;) {
        while (p < tagEnd && IsXmlSpace(d[p]))
            ++p;
        if (p >= tagEnd)
            break;
        char c = d[p];
        // These characters end the tag only where a token would begin; inside quotes they are
        // passed over with the value.
        if (c == '>' || c == '/' || c == '?')
            break;
        size_t tokStart = p;
        if (c == '"' || c == '\'') {
            size_t q = p + 1;
            // A quote left open takes everything up to tagEnd as its value.
            while (q < tagEnd && d[q] != c)
                ++q;
            size_t tokEnd = q < tagEnd ? q + 1 : tagEnd;
            if (afterEquals && haveName) {
                if (nameMatches) {
                    a.found = a.hasValue = true;
                    a.nameStart = nameStart;
                    a.nameEnd = nameEnd;
                    a.valueStart = p + 1;
                    a.valueEnd = q;
                    a.tokenStart = tokStart;
                    a.tokenEnd = tokEnd;
                    return a;
                }
            } else if (haveName && nameMatches) {
                foundWithoutValue();
                return a;
            }
            // A quoted value of another attribute is passed as one token, so in <a t="b=1" b="2">
            // a search for b finds the second one.
            haveName = afterEquals = false;
            p = tokEnd;
        } else if (afterEquals) {
            // An unquoted value: up to whitespace or '>', at least one character.
            size_t q = p + 1;
            // A '/' stays in the value: <a b=c/> gives "c/", in line with ScanStartTag, which does
            // not count that tag as empty.
            while (q < tagEnd && !IsXmlSpace(d[q]) && d[q] != '>')
                ++q;
            if (haveName && nameMatches) {
                a.found = a.hasValue = true;
                a.nameStart = nameStart;
                a.nameEnd = nameEnd;
                a.valueStart = a.tokenStart = p;
                a.valueEnd = a.tokenEnd = q;
                return a;
            }
            haveName = afterEquals = false;
            p = q;
        } else if (c == '=') {
            ++p;
            if (haveName) {
                afterEquals = true;
                equalsEnd = p;
            }
        } else {
            size_t q = p + 1;
            while (q < tagEnd && d[q] != '=' && !IsXmlSpace(d[q]) && d[q] != '>' && d[q] != '/' && d[q] != '?')
                ++q;
            // A second name without '=' in between means that the pending one has no value; found
            // is set and hasValue stays false.
            if (haveName && nameMatches) {
                foundWithoutValue();
                return a;
            }
            haveName = true;
            nameStart = p;
            nameEnd = q;
            nameMatches = XmlNameMatches(d.substr(p, q - p), name);
            p = q;
        }
        // Moves behind each token passed, so a new attribute lands before the closing characters:
        // for <a c="1" /> insertPos ends at 8, just after the quote.
        a.insertPos = p;
    }
    // A name that is the last token of the tag, as in <a b>, has no following token to settle it
    // inside the loop.
    if (haveName && nameMatches)
        foundWithoutValue();
    return a;
}
