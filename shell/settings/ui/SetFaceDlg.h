#pragma once
// The "外观" page: the colour schemes, the 41 named colours of the working
// scheme (from the palette or the colour dialog), five of the UI fonts, the
// default indicator line width and a preview of them all. Confirming makes
// the edits the program's colours, pens and fonts.

#include "controls/ui/QVPropertySheet.h"
#include "shell/settings/FaceSchemeEditor.h"

#include <functional>
#include <string>

class CFacePalette;
class CFacePreview;
class CSettingsManager;
class QComboBox;
class QListWidget;

class CSetFaceDlg : public CQVPropertyPage {
public:
    static constexpr UINT IDD = 332;
    enum : UINT {
        IDC_PALETTE = 32891,
        IDC_SCHEMES = 1132,
        IDC_COLOURS = 1317,
        IDC_PREVIEW = 1006,
        IDC_LINE_WIDTH = 1133,
        IDC_CHART_FONT = 1007,
        IDC_LIST_FONT = 1008,
        IDC_RESTORE_FONTS = 1009,
        IDC_OTHER_COLOUR = 1010,
        IDC_DRAWING_FONT = 1011,
        IDC_SAVE_SCHEME = 1012,
        IDC_DELETE_SCHEME = 1013,
        IDC_INDICATOR_FONT = 1014,
        IDC_INFO_FONT = 1015,
    };

    explicit CSetFaceDlg(CSettingsManager& settings);

    BOOL OnInitDialog() override;
    BOOL OnApply() override;

    CFaceSchemeEditor& Editor() { return m_editor; }
    QComboBox* Schemes() const { return m_pSchemes; }
    QListWidget* Colours() const { return m_pColours; }
    CFacePalette* Palette() const { return m_pPalette; }
    CFacePreview* Preview() const { return m_pPreview; }

    // The questions the page asks; each gives false when the user cancelled.
    // Defaults: the text input box, the colour dialog and the font dialog.
    std::function<bool(std::string& name)> m_askSchemeName;
    std::function<bool(COLORREF& colour)> m_pickColour;
    std::function<bool(LOGFONT& font)> m_pickFont;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillSchemes();
    void Repaint();
    void EditFont(int font);
    void OnOtherColour();
    void OnSaveScheme();
    void OnDeleteScheme();

    CFaceSchemeEditor m_editor;
    CSettingsManager& m_settings;
    QComboBox* m_pSchemes = nullptr;
    QListWidget* m_pColours = nullptr;
    QComboBox* m_pLineWidth = nullptr;
    CFacePalette* m_pPalette = nullptr;
    CFacePreview* m_pPreview = nullptr;
    bool m_bFilling = false;
};
