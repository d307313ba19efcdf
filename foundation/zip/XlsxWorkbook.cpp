/*
 * Builds the package parts as strings in memory, then hands them one by one to the zip writer as
 * memory items. Four parts are fixed text; the workbook part is made from the table name and the
 * worksheet part from the titles and rows. Names and cell text pass through XmlText, which escapes
 * them and enforces a length limit. WriteXlsxWorkbook checks the sheet limits before it builds
 * anything. The fixed parts refer to others by path and id, so a renamed part must be changed in
 * each place that names it.
 */
#include "foundation/zip/XlsxWorkbook.h"

#include "foundation/zip/ZipWriter.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The most characters (UTF-16 units) a cell holds.
constexpr size_t kMaxCellUnits = 32767;
constexpr size_t kMaxSheetNameChars = 31;

// Byte length of the UTF-8 sequence that starts with c (1 for a stray byte).
size_t Utf8SequenceLength(unsigned char c)
{
    // The tests run from the highest lead byte down: 0xE5 fails the first and gives 3. A
    // continuation byte (0x80 to 0xBF) falls through to 1, so a scan still moves forward.
    return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
}

// Text content of an element: markup characters escaped, a carriage return
// kept as a reference (a reader would fold CR LF to LF), and the control
// characters XML cannot hold left out.
std::string XmlText(const std::string& text, size_t maxUnits)
{
    std::string out;
    out.reserve(text.size());
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A sequence cut off at the end of the text is shortened to the bytes that are there, so i
        // never passes the end.
        const size_t length = std::min(Utf8SequenceLength(c), text.size() - i);
        // A four-byte sequence is a surrogate pair in UTF-16 and counts as 2. With 32766 units
        // used it would make 32768, so the text stops before that character and not in its middle.
        const size_t needs = length == 4 ? 2 : 1;
        if (units + needs > maxUnits)
            break;
        // Units count source characters: "&" costs 1 although five bytes are written, and a
        // control character dropped below still costs 1.
        units += needs;
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\r': out += "&#13;"; break;
        default:
            if (c >= 0x20 || c == '\t' || c == '\n')
                out.append(text, i, length);
        }
        i += length;
    }
    return out;
}

// "A", "B", ... "Z", "AA", ... for a column index from 0.
std::string ColumnLetters(size_t column)
{
    std::string letters;
    // Letters have no zero digit, hence the shift by one in each round. Column 27 gives n = 28: 27
    // % 26 = 1 adds 'B', n becomes 27 / 26 = 1 and puts 'A' in front, then n is 0: "AB".
    for (size_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

// The title count sets the width: cells past it are dropped, and a shorter row ends early without
// empty cells.
void AppendRow(std::string& sheet, size_t row, const std::vector<std::string>& cells, size_t columns)
{
    sheet += Format("<row r=\"%zu\">", row);
    for (size_t c = 0; c < columns && c < cells.size(); ++c) {
        // Inline strings keep the text in the sheet itself, so no shared strings part is needed;
        // xml:space keeps leading and trailing blanks.
        sheet += "<c r=\"" + ColumnLetters(c) + std::to_string(row) + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">";
        sheet += XmlText(cells[c], kMaxCellUnits);
        sheet += "</t></is></c>";
    }
    sheet += "</row>";
}

const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";

const char kPackageRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/>"
    "</Relationships>";

// rId1 must stay equal to the r:id that WorkbookXml gives the sheet. Targets are relative to the
// xl folder.
const char kWorkbookRels[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
    "Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
    "</Relationships>";

// The cells carry no style index, so they take entry 0 of cellXfs, the only one defined.
const char kStyles[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<fonts count=\"1\"><font><sz val=\"11\"/><name val=\"宋体\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
    "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
    "</styleSheet>";

// The name is limited a second time, now in UTF-16 units. XlsxSheetName counts characters, so 31
// four-byte characters pass it but make 62 units; XmlText keeps 15 of them (30 units).
std::string WorkbookXml(const std::string& sheetName)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
           "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<sheets><sheet name=\""
        + XmlText(sheetName, kMaxSheetNameChars) + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

std::string SheetXml(const SListTable& table)
{
    std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
                        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const size_t columns = table.titles.size();
    AppendRow(sheet, 1, table.titles, columns);
    // The titles take sheet row 1, so list row 0 becomes sheet row 2.
    for (size_t r = 0; r < table.rows.size(); ++r)
        AppendRow(sheet, r + 2, table.rows[r], columns);
    sheet += "</sheetData></worksheet>";
    return sheet;
}

} // namespace

std::string XlsxSheetName(const std::string& tableName)
{
    std::string name;
    size_t chars = 0;
    for (size_t i = 0; i < tableName.size() && chars < kMaxSheetNameChars; ++chars) {
        const auto c = static_cast<unsigned char>(tableName[i]);
        const size_t length = std::min(Utf8SequenceLength(c), tableName.size() - i);
        // strchr also matches the terminating zero, so a NUL byte becomes '_' too. Only single
        // bytes are tested; longer characters are kept as they are.
        if (length == 1 && (std::strchr("[]:*?/\\", c) || c < 0x20))
            name += '_';
        else
            name.append(tableName, i, length);
        i += length;
    }
    // A sheet name may neither start nor end with an apostrophe.
    if (!name.empty() && name.front() == '\'')
        name.front() = '_';
    // Tested after the loop because the cut at 31 characters can itself leave an apostrophe at the
    // end.
    if (!name.empty() && name.back() == '\'')
        name.back() = '_';
    return name.empty() ? std::string("Sheet1") : name;
}

bool WriteXlsxWorkbook(const std::string& path, const std::string& tableName, const SListTable& table,
                       std::string* error)
{
    // Past the sheet's limits the file would be one no reader opens.
    if (table.rows.size() + 1 > 1048576 || table.titles.size() > 16384) {
        if (error)
            *error = "too many rows or columns for a worksheet";
        return false;
    }
    const struct {
        const char* name;
        std::string content;
    } parts[] = {
        {"[Content_Types].xml", kContentTypes},
        {"_rels/.rels", kPackageRels},
        {"xl/workbook.xml", WorkbookXml(XlsxSheetName(tableName))},
        {"xl/_rels/workbook.xml.rels", kWorkbookRels},
        {"xl/styles.xml", kStyles},
        {"xl/worksheets/sheet1.xml", SheetXml(table)},
    };
    HZIP zip = CreateArchive(path.c_str(), 0, ZIP_FILENAME);
    if (!zip) {
        if (error)
            *error = Format("cannot create the file (zip result 0x%X)", GetWriterLastResult());
        return false;
    }
    for (const auto& part : parts) {
        // The writer takes a 32-bit length, so a larger part is refused here; the cast would
        // otherwise cut its length.
        const uint32_t result = part.content.size() > UINT32_MAX
            ? uint32_t(ZR_ARGS)
            : AddToArchive(zip, part.name, part.content.data(), static_cast<uint32_t>(part.content.size()), ZIP_MEMORY);
        if (result != ZR_OK) {
            // CloseArchive would finish the incomplete package, so a failed part ends the handle
            // this way instead.
            AbandonArchive(zip);
            if (error)
                *error = Format("cannot write %s (zip result 0x%X)", part.name, result);
            return false;
        }
    }
    const uint32_t closed = CloseArchive(zip);
    if (closed != ZR_OK) {
        if (error)
            *error = Format("cannot finish the file (zip result 0x%X)", closed);
        return false;
    }
    return true;
}
