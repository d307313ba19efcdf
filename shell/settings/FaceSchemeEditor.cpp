/*
 * Holds working copies of colours, fonts and line width, and moves them into the settings when the
 * user confirms. Init loads the copies, the setters change them, and four flags record what kind
 * of change came last. Confirm reads those flags to decide whether scheme 0 is overwritten and
 * which scheme becomes current. SaveAsScheme and DeleteSelectedScheme instead change the stored
 * schemes directly, then reselect and set the flags again. SelectScheme resets all four flags, so
 * any flag meant to survive must be set after calling it.
 */
#include "shell/settings/FaceSchemeEditor.h"

#include "foundation/profile/SettingsManager.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"

#include <algorithm>

namespace {

constexpr int kMinLineWidth = 1, kMaxLineWidth = 10;

bool Valid(int entry) { return entry >= 0 && entry < kSchemeColorCount; }

} // namespace

const COLORREF* FacePaletteColors()
{
    static const COLORREF colors[kFacePaletteSwatches] = {
        RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
        RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
        RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
        RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
    };
    return colors;
}

bool IsEditableFaceFont(int font) { return font == 2 || font == 3 || font == 4 || font == 6 || font == 7; }

CFaceSchemeEditor::CFaceSchemeEditor(CSettingsManager& settings) : m_settings(settings) {}

void CFaceSchemeEditor::Init()
{
    for (int f = 0; f < kSchemeFontCount; ++f)
        m_fonts[f] = m_settings.m_fonts[f];
    // A stored width of 15 is taken as 10. Confirm compares against the stored value, so it then
    // writes the 10 even if the user changed nothing.
    m_nLineWidth = std::clamp(m_settings.GetInt(SET_DEFAULT_LINE_WIDTH), kMinLineWidth, kMaxLineWidth);
    m_nSwatch = -1;
    SelectScheme(0, false);
}

int CFaceSchemeEditor::SchemeCount() const
{
    // The limit is applied while the count is still unsigned; a huge stored count would otherwise
    // turn negative in the cast. Loops and index checks here rely on this capped value.
    return static_cast<int>(std::min<uint32_t>(m_settings.m_nSchemeCount, kMaxColorSchemes));
}

std::string CFaceSchemeEditor::SchemeName(int index) const
{
    // The name list can be shorter than the scheme count, and a scheme without a name then gives
    // an empty string.
    if (index < 0 || index >= SchemeCount() || index >= static_cast<int>(m_settings.m_schemeNames.size()))
        return {};
    return m_settings.m_schemeNames[static_cast<size_t>(index)];
}

// The index is not checked here; SelectScheme does that before calling.
void CFaceSchemeEditor::TakeSchemeColors(int index)
{
    for (int c = 0; c < kSchemeColorCount; ++c)
        m_colors[c] = m_settings.m_schemes[index][c];
}

void CFaceSchemeEditor::SelectScheme(int index, bool user)
{
    // A bad index only drops the selection. Working colours and flags stay, and Confirm refuses
    // until a scheme is selected.
    if (index < 0 || index >= SchemeCount()) {
        m_nSelected = -1;
        return;
    }
    m_nSelected = index;
    m_bChanged = user;
    m_bSchemeChanged = user;
    m_bSchemePicked = user;
    m_bSavedAsNew = false;
    TakeSchemeColors(index);
}

COLORREF CFaceSchemeEditor::WorkingColor(int entry) const { return Valid(entry) ? m_colors[entry] : 0; }

void CFaceSchemeEditor::SetWorkingColor(int entry, COLORREF color)
{
    if (!Valid(entry))
        return;
    m_colors[entry] = color;
    m_bChanged = true;
    // The colours no longer match the picked or newly saved scheme, so both flags fall and Confirm
    // will put them in scheme 0 and make that current.
    m_bSchemePicked = false;
    m_bSavedAsNew = false;
}

void CFaceSchemeEditor::OnPaletteClick(int swatch, int entry)
{
    if (swatch >= 0 && swatch < kFacePaletteSwatches) {
        // The swatch is remembered even when no entry is selected; in that case no colour changes.
        m_nSwatch = swatch;
        if (Valid(entry))
            m_colors[entry] = FacePaletteColors()[swatch];
    }
    // Any click in the palette counts as an edit of the colours.
    m_bChanged = true;
    m_bSavedAsNew = false;
    m_bSchemePicked = false;
}

const LOGFONT& CFaceSchemeEditor::WorkingFont(int font) const
{
    // An index out of range gives the nearest font, so -1 returns font 0. The reference points
    // into the working copy and shows later edits.
    return m_fonts[std::clamp(font, 0, kSchemeFontCount - 1)];
}

void CFaceSchemeEditor::SetWorkingFont(int font, const LOGFONT& lf)
{
    if (font < 0 || font >= kSchemeFontCount)
        return;
    m_fonts[font] = lf;
    m_bChanged = true;
    m_bSchemePicked = false;
    m_bSavedAsNew = false;
}

void CFaceSchemeEditor::RestoreDefaultFonts()
{
    for (int f = 0; f < kSchemeFontCount; ++f)
        m_fonts[f] = BuiltinSchemeFont(f);
    m_bChanged = true;
    m_bSchemePicked = false;
    m_bSavedAsNew = false;
    QVMessageBox("已经恢复为默认字体", MB_OK | MB_ICONINFORMATION);
}

void CFaceSchemeEditor::SetLineWidth(int width)
{
    m_nLineWidth = std::clamp(width, kMinLineWidth, kMaxLineWidth);
    // Unlike the colour and font setters, this leaves the other flags alone, so a picked or newly
    // saved scheme still becomes current on Confirm.
    m_bChanged = true;
}

void CFaceSchemeEditor::SaveSchemesNow()
{
    // What takes effect at once is also kept at once.
    m_settings.SaveSchemes();
}

bool CFaceSchemeEditor::SaveAsScheme(const std::string& typedName)
{
    const std::string name = Trim(typedName);
    if (name.empty())
        return false;
    int existing = -1;
    // The trimmed name is not empty, so schemes without a name never match. The first match wins.
    for (int i = 0; i < SchemeCount(); ++i)
        if (SchemeName(i) == name) {
            existing = i;
            break;
        }
    if (existing >= 0) {
        if (existing < kBuiltinSchemeCount) {
            QVMessageBox(Format("'%s'为系统内置方案，不可覆盖", name.c_str()), MB_OK | MB_ICONWARNING);
            return false;
        }
        if (QVMessageBox(Format("配色方案'%s'已经存在，是否覆盖", name.c_str()), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return false;
        for (int c = 0; c < kSchemeColorCount; ++c)
            m_settings.m_schemes[existing][c] = m_colors[c];
        SelectScheme(existing, true);
        // SelectScheme has just marked the scheme as picked. Clearing that makes Confirm copy the
        // colours to scheme 0 and use it, as after an ordinary edit.
        m_bSavedAsNew = false;
        m_bChanged = true;
        m_bSchemePicked = false;
        SaveSchemesNow();
        return true;
    }
    if (SchemeCount() >= kMaxColorSchemes) {
        QVMessageBox("配色方案不能超过20个", MB_OK | MB_ICONWARNING);
        return false;
    }
    const int index = SchemeCount();
    // Brings the name list to the scheme count so that the new name lands at its scheme's index.
    // With 12 schemes and 10 names, two empty names are added and the new one becomes number 12.
    m_settings.m_schemeNames.resize(static_cast<size_t>(index));
    m_settings.m_schemeNames.push_back(name);
    for (int c = 0; c < kSchemeColorCount; ++c)
        m_settings.m_schemes[index][c] = m_colors[c];
    // The count must grow before SelectScheme runs, which would otherwise reject the new index and
    // leave nothing selected.
    m_settings.m_nSchemeCount = static_cast<uint32_t>(index + 1);
    SelectScheme(index, true);
    m_bSchemePicked = false;
    m_bSavedAsNew = true;
    m_bChanged = true;
    SaveSchemesNow();
    return true;
}

bool CFaceSchemeEditor::DeleteSelectedScheme()
{
    const int index = m_nSelected;
    // With no selection the index is -1, which also ends here.
    if (index < kBuiltinSchemeCount) {
        QVMessageBox("系统内置方案，不可删除", MB_OK | MB_ICONWARNING);
        return false;
    }
    if (index >= SchemeCount())
        return false;
    if (QVMessageBox(Format("确定删除配色方案'%s'吗", SchemeName(index).c_str()), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    const int count = SchemeCount();
    // Closes the gap by moving each later scheme down one. Deleting 10 of 12 copies 11 into 10 and
    // stops, since s + 1 must stay below 12.
    for (int s = index; s + 1 < count; ++s)
        for (int c = 0; c < kSchemeColorCount; ++c)
            m_settings.m_schemes[s][c] = m_settings.m_schemes[s + 1][c];
    if (index < static_cast<int>(m_settings.m_schemeNames.size()))
        m_settings.m_schemeNames.erase(m_settings.m_schemeNames.begin() + index);
    m_settings.m_nSchemeCount = static_cast<uint32_t>(count - 1);
    // The current scheme keeps naming the same colours: a later one moved
    // down a place, and the deleted one gives way to the one before it.
    const int current = static_cast<int>(m_settings.m_nCurrentScheme);
    // Deleting scheme 10 turns a current 12 into 11 and a current 10 into 9; a current 5 is left
    // alone.
    if (current >= index)
        m_settings.m_nCurrentScheme = static_cast<uint32_t>(current > index ? current - 1 : index - 1);
    SelectScheme(index - 1, true);
    m_bChanged = true;
    m_bSchemePicked = false;
    SaveSchemesNow();
    return true;
}

bool CFaceSchemeEditor::Confirm(bool& rebuild)
{
    rebuild = false;
    if (m_nSelected < 0 || m_nSelected >= SchemeCount()) {
        QVMessageBox("请选择配色方案", MB_OK | MB_ICONWARNING);
        return false;
    }
    if (m_bChanged) {
        // A newly saved scheme already holds the working colours, so scheme 0 keeps its own.
        if (!m_bSavedAsNew)
            for (int c = 0; c < kSchemeColorCount; ++c)
                m_settings.m_schemes[0][c] = m_colors[c];
        // Scheme 0 is current unless the last step was picking a scheme or saving a new one. A new
        // scheme is appended, so it is the last, at count - 1.
        int current = 0;
        if (m_bSchemePicked)
            current = m_nSelected;
        else if (m_bSavedAsNew)
            current = SchemeCount() - 1;
        m_settings.m_nCurrentScheme = static_cast<uint32_t>(current);
        for (int f = 0; f < kSchemeFontCount; ++f)
            m_settings.m_fonts[f] = m_fonts[f];
        rebuild = true;
    } else if (m_bSchemeChanged) {
        m_settings.m_nCurrentScheme = static_cast<uint32_t>(m_nSelected);
        rebuild = true;
    }
    if (rebuild)
        m_settings.SaveSchemes();
    // Stored separately from the schemes, and only when the value differs.
    if (m_nLineWidth != m_settings.GetInt(SET_DEFAULT_LINE_WIDTH))
        m_settings.SetInt(SET_DEFAULT_LINE_WIDTH, m_nLineWidth);
    return true;
}
