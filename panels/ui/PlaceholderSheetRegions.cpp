/*
 * Gives titles to sheet regions that have no content and paints a "not yet provided" line for
 * kinds taken from the region menu. ForKind finds the kind's names, the constructor derives the
 * tab letter from them, and Draw paints what Text returns.
 */
#include "panels/ui/PlaceholderSheetRegions.h"

#include "chartcore/ui/PlaceholderRegion.h"
#include "panels/RegionMenuEntries.h"
#include "platform/text/Format.h"
#include "shell/layout/RegionKindCatalogue.h"

CNamedEmptySheetRegion::CNamedEmptySheetRegion(uint16_t kind, const char* title, const char* shortTitle,
                                               const char* letter)
{
    m_wSheetKind = kind;
    m_strTitle = title;
    m_strShortTitle = shortTitle;
    m_strIconLetter = letter;
}

CSheetPlaceholderRegion::CSheetPlaceholderRegion(uint16_t kind, const char* shortTitle, const char* description)
{
    m_wSheetKind = kind;
    m_strTitle = description;
    m_strShortTitle = shortTitle;
    // The first character of the short title, as the narrow tab's letter.
    const std::string s = shortTitle;
    // Takes one whole UTF-8 character: bytes of the form 10xxxxxx continue the one before. For
    // "分笔" n goes from 1 to 3, the three bytes of "分". An empty title gives an empty letter.
    size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        ++n;
    m_strIconLetter = s.substr(0, n);
    // It shows nothing of the security, so it needs no main chart.
    m_bFollowsMainChart = false;
}

CSheetPlaceholderRegion* CSheetPlaceholderRegion::ForKind(uint16_t kind)
{
    for (const SRegionMenuEntry& e : RegionMenuEntries({}))
        if (e.kind == kind) {
            // A menu entry's id counts from kRegionMenuFirstId, so the difference is its index in
            // the catalogue: first id + 3 is catalogue entry 3.
            const SRegionKindEntry& c = RegionKindCatalogue[e.id - kRegionMenuFirstId];
            return new CSheetPlaceholderRegion(kind, c.shortTitle, c.description);
        }
    return nullptr;
}

std::string CSheetPlaceholderRegion::Text() const
{
    return Format("「%s」尚未提供", m_strShortTitle.c_str());
}

void CSheetPlaceholderRegion::Draw(CDC* dc)
{
    DrawPlaceholderText(dc, m_rcRegion, Text());
}
