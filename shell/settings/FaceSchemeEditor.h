#pragma once
// What the appearance page edits, without its window: working copies of the
// colours, fonts and default line width, the scheme the user picked and the
// rules that decide, on confirmation, what becomes of scheme 0 (which always
// receives the user's colours) and which scheme becomes current. Saving the
// working colours as a scheme and deleting a scheme change the settings'
// schemes (and scheme.dat) at once; everything else waits for Confirm, so a
// cancelled sheet keeps what was stored.

#include "foundation/profile/ColorSchemes.h"

#include <string>

class CSettingsManager;

constexpr int kFacePaletteSwatches = 20;
// The 20 colours of the palette, left to right, top to bottom.
const COLORREF* FacePaletteColors();
// The fonts the page edits, by font number (2, 3, 4, 6, 7).
bool IsEditableFaceFont(int font);

class CFaceSchemeEditor {
public:
    explicit CFaceSchemeEditor(CSettingsManager& settings);

    // The page opens: fonts and line width from the settings, scheme 0
    // selected (whichever is current) without counting as a change.
    void Init();

    int SchemeCount() const;
    std::string SchemeName(int index) const;
    int SelectedScheme() const { return m_nSelected; }
    // The combo's choice; user is false for the page's own first selection.
    void SelectScheme(int index, bool user);

    COLORREF WorkingColor(int entry) const;
    const COLORREF* WorkingColors() const { return m_colors; }
    // An entry takes a colour from the colour dialog.
    void SetWorkingColor(int entry, COLORREF color);
    // A click inside the palette area: swatch -1 when it missed every swatch;
    // entry -1 when no colour entry is selected.
    void OnPaletteClick(int swatch, int entry);
    int SelectedSwatch() const { return m_nSwatch; }

    const LOGFONT& WorkingFont(int font) const;
    void SetWorkingFont(int font, const LOGFONT& lf);
    void RestoreDefaultFonts();

    int LineWidth() const { return m_nLineWidth; }
    void SetLineWidth(int width);

    // "存为方案" with the name the user typed; false when refused or declined.
    bool SaveAsScheme(const std::string& typedName);
    // "删除自定义方案" on the selected scheme; false when refused or declined.
    bool DeleteSelectedScheme();

    // The sheet is confirmed. False (nothing stored) when no scheme is
    // selected. rebuild tells whether the program's colours, pens and fonts
    // must be made again from the current scheme.
    bool Confirm(bool& rebuild);

    bool m_bChanged = false;
    bool m_bSchemeChanged = false;
    bool m_bSchemePicked = false;
    bool m_bSavedAsNew = false;

private:
    void TakeSchemeColors(int index);
    void SaveSchemesNow();

    CSettingsManager& m_settings;
    COLORREF m_colors[kSchemeColorCount] = {};
    LOGFONT m_fonts[kSchemeFontCount];
    int m_nLineWidth = 1;
    int m_nSelected = -1;
    int m_nSwatch = -1;
};
