/*
 * Turns style XML into SReportListStyle objects and back, and supplies the built-in styles as text
 * in the same format. Reading enters the style set, then each style, then each column, and appends
 * what passes the checks to the caller's list. Writing and removing edit a loaded document in
 * place, finding the element by style name. All of them move the one cursor of the document, so an
 * element that was entered must be left again before its next sibling is looked for.
 */
#include "quotelists/ReportListStyleXml.h"

#include "foundation/xml/XmlDoc.h"
#include "platform/text/Format.h"
#include "quotelists/FieldCatalog.h"

#include <climits>

namespace {

const char* const kFlagAttribNames[] = {"grid", "fixed", "sorted", "subsorted"};

// atoi with the C rules (leading blanks, a sign, the leading digits; none
// gives 0), clamped to int instead of overflowing.
int AtoiClamped(const std::string& text)
{
    const long long v = ParseInt(text);
    // Clamping keeps an oversized number on its own side of zero: 3000000000 becomes 2147483647,
    // where a plain cast would make it negative.
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

std::string TrimBlanks(const std::string& s)
{
    const char* blanks = " \t\r\n\v\f";
    const size_t b = s.find_first_not_of(blanks);
    // Text made only of blanks comes back empty, so ReadStyleText treats such a style name as
    // missing.
    if (b == std::string::npos)
        return {};
    const size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

// Reads the Col the cursor stands in; false when the column is dropped.
bool ReadColumn(CXmlDoc& doc, const SReportListStyle& style, const CFieldCatalog& catalog, tagSListColXmlItem& col)
{
    for (uint32_t kind = 0; kind < 4; ++kind) {
        // The index into kFlagAttribNames is also the flag's kind. A missing or empty attribute
        // gives no flag, while "0" gives a flag with the value 0.
        const std::string v = doc.GetAttrib(kFlagAttribNames[kind]);
        if (!v.empty())
            col.colFlags.push_back({kind, static_cast<float>(AtoiClamped(v))});
    }
    // Each child is looked for after the one found last, in the file's order.
    if (!doc.FindChildElem("value"))
        return false;
    const int id = AtoiClamped(doc.GetChildData());
    // The range check has to come before the 16-bit store below, which would turn 65537 into field
    // 1.
    if (id < 0 || id > 0xFFFF || !catalog.FindFieldDef(static_cast<uint32_t>(id)))
        return false;
    col.fieldId = static_cast<uint16_t>(id);
    // A negative width would become a huge unsigned one: it counts as missing.
    int width = -1;
    if (doc.FindChildElem("width"))
        width = AtoiClamped(doc.GetChildData());
    // The column's own width wins, 0 included, then the style's DefaultWidth, then the constant. A
    // width of -5 in a style with DefaultWidth 85 gives 85; without a DefaultWidth it gives 60.
    if (width >= 0)
        col.width = static_cast<uint32_t>(width);
    else if (style.DefaultWidth >= 0)
        col.width = static_cast<uint32_t>(style.DefaultWidth);
    else
        col.width = kDefaultColumnWidth;
    if (doc.FindChildElem("attrib"))
        col.attrib = static_cast<uint16_t>(AtoiClamped(doc.GetChildData()));
    if (doc.FindChildElem("cycle"))
        col.cycle = AtoiClamped(doc.GetChildData());
    if (doc.FindChildElem("group"))
        col.group = doc.GetChildData();
    if (doc.FindChildElem("param"))
        col.param = doc.GetChildData();
    return true;
}

} // namespace

bool ReadStyleText(CXmlDoc& doc, const std::string& xmlText, StyleList& target, const CFieldCatalog& catalog,
                   const std::string& sourceFile)
{
    if (xmlText.empty())
        return false;
    doc.SetDoc(xmlText);
    doc.ResetPos();
    if (!doc.FindElem() || !doc.FindChildElem("ReportlistStyles"))
        return false;
    doc.IntoElem();
    while (doc.FindChildElem("ReportlistStyle")) {
        doc.IntoElem();
        SReportListStyle style;
        style.Attrib = static_cast<uint16_t>(AtoiClamped(doc.GetAttrib("Attrib")));
        style.Name = TrimBlanks(doc.GetAttrib("Name"));
        // The target holds the styles of earlier loads as well as those just taken from this text,
        // so the first style of a name wins. The skipped element must still be left, or the next
        // search would run among its children.
        if (style.Name.empty() || FindStyleByName(style.Name, target)) {
            doc.OutOfElem();
            continue;
        }
        const std::string id = doc.GetAttrib("ID");
        // A style without an ID is numbered by its place in the target: with four styles already
        // there it gets 5.
        style.ID = static_cast<uint16_t>(id.empty() ? target.size() + 1 : AtoiClamped(id));
        const std::string defaultWidth = doc.GetAttrib("DefaultWidth");
        // Must be set before the columns are read, because ReadColumn falls back on it; -1 stands
        // for no default.
        style.DefaultWidth = defaultWidth.empty() ? -1 : AtoiClamped(defaultWidth);
        style.sourceFile = sourceFile;
        while (doc.FindChildElem("Col")) {
            doc.IntoElem();
            tagSListColXmlItem col;
            const bool keep = ReadColumn(doc, style, catalog, col);
            // Leaving the Col before testing the result brings the cursor back to the style for
            // dropped columns too.
            doc.OutOfElem();
            if (keep)
                style.columns.push_back(std::move(col));
        }
        doc.OutOfElem();
        // This is reached even when no column was kept, so a style with an empty column list is
        // still added.
        target.push_back(std::move(style));
    }
    return true;
}

namespace {

// The children are written in the order in which ReadColumn searches for them, so the two must be
// changed together. The width is written every time, so one that came from DefaultWidth becomes
// the column's own after a save.
void WriteColumns(CXmlDoc& doc, const SReportListStyle& style)
{
    for (const tagSListColXmlItem& col : style.columns) {
        doc.AddChildElem("Col");
        doc.IntoElem();
        // The kind is used as an array index, so a kind without an attribute name is passed over.
        // The value loses its fraction: 1.5 is stored as 1.
        for (const SListColFlag& flag : col.colFlags)
            if (flag.kind < 4)
                doc.SetAttrib(kFlagAttribNames[flag.kind], static_cast<int>(flag.value));
        doc.AddChildElem("value", std::to_string(col.fieldId));
        doc.AddChildElem("width", std::to_string(col.width));
        // An attrib of 0, a cycle of -1 and an empty group or param are what a new column starts
        // with, so leaving them out reads back the same.
        if (col.attrib != 0)
            doc.AddChildElem("attrib", std::to_string(col.attrib));
        if (col.cycle >= 0)
            doc.AddChildElem("cycle", std::to_string(col.cycle));
        if (!col.group.empty())
            doc.AddChildElem("group", col.group);
        if (!col.param.empty())
            doc.AddChildElem("param", col.param);
        doc.OutOfElem();
    }
}

// Enters Styles/ReportlistStyles (creating them when told); false when missing.
bool EnterStyleSet(CXmlDoc& doc, bool create)
{
    // The reader takes any root name, so the writer keeps the file's root
    // rather than adding a second one.
    doc.ResetPos();
    if (!doc.FindElem()) {
        if (!create)
            return false;
        doc.ResetPos();
        doc.AddElem("Styles");
    }
    if (!doc.FindChildElem("ReportlistStyles")) {
        if (!create)
            return false;
        doc.AddChildElem("ReportlistStyles");
    }
    return doc.IntoElem();
}

// Moves the child cursor to the style of that name; its index among the
// styles, or -1 (cursor after the last style).
int FindStyleElement(CXmlDoc& doc, const std::string& name)
{
    // The element is entered only to read its name; stepping out makes it the current child again,
    // which the callers then remove. The name is trimmed as in the reader, so " A " in the file
    // matches the style "A".
    for (int i = 0; doc.FindChildElem("ReportlistStyle"); ++i) {
        doc.IntoElem();
        const bool same = TrimBlanks(doc.GetAttrib("Name")) == name;
        doc.OutOfElem();
        if (same)
            return i;
    }
    return -1;
}

} // namespace

void WriteStyleElement(CXmlDoc& doc, const SReportListStyle& style)
{
    EnterStyleSet(doc, true);
    const int index = FindStyleElement(doc, style.Name);
    if (index >= 0) {
        // A fresh element in the old one's place, so no attribute or column of
        // the old one survives.
        doc.RemoveChildElem();
        // The first style has no style before it to be added after, so it is inserted instead.
        if (index == 0)
            doc.InsertChildElem("ReportlistStyle");
        else
            doc.AddChildElem("ReportlistStyle");
    } else {
        doc.AddChildElem("ReportlistStyle");
    }
    doc.IntoElem();
    doc.SetAttrib("Attrib", style.Attrib);
    doc.SetAttrib("Name", style.Name);
    doc.SetAttrib("ID", style.ID);
    if (style.DefaultWidth >= 0)
        doc.SetAttrib("DefaultWidth", style.DefaultWidth);
    WriteColumns(doc, style);
    doc.OutOfElem();
    // The first step out leaves the style, this second one the style set entered by EnterStyleSet.
    doc.OutOfElem();
}

bool RemoveStyleElement(CXmlDoc& doc, const std::string& name, int& remaining)
{
    remaining = 0;
    if (!EnterStyleSet(doc, false))
        return false;
    const bool found = FindStyleElement(doc, name) >= 0;
    if (found)
        doc.RemoveChildElem();
    // The search left the cursor partway through the styles, so the set is entered afresh to count
    // from the first. The count includes elements that ReadStyleText would skip, such as one
    // without a name.
    EnterStyleSet(doc, false);
    while (doc.FindChildElem("ReportlistStyle"))
        ++remaining;
    return found;
}

SReportListStyle* FindStyleByName(const std::string& name, StyleList& styles)
{
    for (SReportListStyle& s : styles)
        if (s.Name == name)
            return &s;
    return nullptr;
}

const SReportListStyle* FindStyleByName(const std::string& name, const StyleList& styles)
{
    for (const SReportListStyle& s : styles)
        if (s.Name == name)
            return &s;
    return nullptr;
}

namespace {

// A negative width leaves the element out, so the reader picks the default: 60 in the first style,
// 85 in those that declare DefaultWidth.
std::string Column(int id, int width = -1)
{
    std::string s = "<Col><value>" + std::to_string(id) + "</value>";
    if (width >= 0)
        s += "<width>" + std::to_string(width) + "</width>";
    return s + "</Col>\r\n";
}

// Both ends are included: 411 to 427 gives 17 columns.
std::string Range(int first, int last)
{
    std::string s;
    for (int id = first; id <= last; ++id)
        s += Column(id);
    return s;
}

// Attrib 2 is kStyleAttribSystem, which makes IsSystem true for these styles. The order of the
// appended ids is the column order.
std::string MakeBuiltInText()
{
    std::string t = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<Styles>\r\n<ReportlistStyles>\r\n";
    t += "<ReportlistStyle Attrib=\"2\" Name=\"行情\" ID=\"1\">\r\n" + Column(1) + Column(2, 85);
    for (int id : {16, 41, 42, 12, 13, 14, 15, 43, 51, 54, 39, 44, 17, 18, 52, 53})
        t += Column(id);
    t += Column(511, 85);
    for (int id : {47, 48, 49, 50})
        t += Column(id);
    t += "</ReportlistStyle>\r\n";
    t += "<ReportlistStyle Attrib=\"2\" Name=\"股本\" ID=\"2\" DefaultWidth=\"85\">\r\n" + Column(1) + Column(2, 85) +
         Range(411, 427) + "</ReportlistStyle>\r\n";
    t += "<ReportlistStyle Attrib=\"2\" Name=\"财务\" ID=\"3\" DefaultWidth=\"85\">\r\n" + Column(1) + Column(2, 85) +
         Range(451, 484) + "</ReportlistStyle>\r\n";
    t += "<ReportlistStyle Attrib=\"2\" Name=\"指标\" ID=\"4\">\r\n" + Column(1) + Column(2, 85) + Column(16) +
         Column(42) + Column(17) + "</ReportlistStyle>\r\n";
    t += "</ReportlistStyles>\r\n</Styles>\r\n";
    return t;
}

} // namespace

const std::string& BuiltInStyleText()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::string text = MakeBuiltInText();
    return text;
}
