#pragma once
// The style file format: an XML text in GBK declared gb2312, root Styles,
// then ReportlistStyles with one or more ReportlistStyle elements, each with
// Col children (value, width, attrib, cycle, group, param, in this order).
// Style files come from other machines too: the reader trusts nothing in them.

#include "quotelists/ReportListStyle.h"

#include <list>
#include <string>

class CXmlDoc;
class CFieldCatalog;

// Styles are kept in a node-stable list, so a style pointer stays valid
// until that style is deleted.
using StyleList = std::list<SReportListStyle>;

// Appends the styles of an XML text to target (sourceFile set on each).
// FALSE when the text is empty or holds no ReportlistStyles under its root;
// TRUE otherwise, even when no style was taken. A style without a name, one
// whose name target already holds, a column without value and a column whose
// field the catalogue lacks are skipped.
bool ReadStyleText(CXmlDoc& doc, const std::string& xmlText, StyleList& target, const CFieldCatalog& catalog,
                   const std::string& sourceFile = std::string());

// Writes the style into the document: the ReportlistStyle of the same name
// under Styles/ReportlistStyles is replaced (others in the file are kept),
// else one is added; the elements are created when missing.
void WriteStyleElement(CXmlDoc& doc, const SReportListStyle& style);
// Removes the ReportlistStyle of that name; true when one was removed.
// remaining gets the number of styles left in the document.
bool RemoveStyleElement(CXmlDoc& doc, const std::string& name, int& remaining);

// The first style of the name in the list (exact byte comparison), or null.
SReportListStyle* FindStyleByName(const std::string& name, StyleList& styles);
const SReportListStyle* FindStyleByName(const std::string& name, const StyleList& styles);

// The built-in style text (four styles: 行情, 股本, 财务, 指标).
const std::string& BuiltInStyleText();
