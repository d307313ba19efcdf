/*
 * Edits colours, fonts and the line width on the working scheme kept by m_editor and makes them
 * the program's in OnApply. Choices and button clicks arrive in OnCommand, which changes the
 * editor and repaints; the palette and the preview are built on that same editor, so a repaint is
 * all they need. Palette clicks come by a callback instead. The filling methods and OnCommand
 * share m_bFilling, which tells changes made by code from the user's.
 */
#include "shell/settings/ui/SetFaceDlg.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "controls/ui/TextInputDlg.h"
#include "foundation/profile/SettingsManager.h"
#include "platform/gui/FontFaceMap.h"
#include "platform/gui/QtConvert.h"
#include "shell/scheme/ui/SchemeDrawObjects.h"
#include "shell/settings/ui/CustomArea.h"
#include "shell/settings/ui/FacePreview.h"

namespace {

constexpr int kListedColours = 41; // slot 41 has no name and is not offered

void RegisterSetFaceDlgTemplate()
{
    static const bool done = [] {
        using D = CSetFaceDlg;
        RegisterDialogTemplate({D::IDD, "外观", 340, 240,
                                {{DlgCtl::DropList, D::IDC_SCHEMES, ""},
                                 {DlgCtl::List, D::IDC_COLOURS, ""},
                                 {DlgCtl::Custom, D::IDC_PALETTE, "颜色"},
                                 {DlgCtl::Custom, D::IDC_PREVIEW, "图形预览"},
                                 {DlgCtl::DropList, D::IDC_LINE_WIDTH, ""},
                                 {DlgCtl::Button, D::IDC_CHART_FONT, "图形字体"},
                                 {DlgCtl::Button, D::IDC_LIST_FONT, "列表字体"},
                                 {DlgCtl::Button, D::IDC_DRAWING_FONT, "画线字体"},
                                 {DlgCtl::Button, D::IDC_INDICATOR_FONT, "指标字体"},
                                 {DlgCtl::Button, D::IDC_INFO_FONT, "信息字体"},
                                 {DlgCtl::Button, D::IDC_RESTORE_FONTS, "字体恢复"},
                                 {DlgCtl::Button, D::IDC_OTHER_COLOUR, "其它颜色"},
                                 {DlgCtl::Button, D::IDC_SAVE_SCHEME, "存为方案"},
                                 {DlgCtl::Button, D::IDC_DELETE_SCHEME, "删除自定义方案"}}});
        return true;
    }();
    (void)done;
}

// The font each button edits.
int FontOfButton(UINT id)
{
    // These numbers are passed to the editor's WorkingFont and SetWorkingFont. -1 marks an id that
    // is no font button, which lets OnCommand go on to its other buttons.
    switch (id) {
    case CSetFaceDlg::IDC_INDICATOR_FONT: return 2;
    case CSetFaceDlg::IDC_CHART_FONT: return 3;
    case CSetFaceDlg::IDC_INFO_FONT: return 4;
    case CSetFaceDlg::IDC_LIST_FONT: return 6;
    case CSetFaceDlg::IDC_DRAWING_FONT: return 7;
    default: return -1;
    }
}

} // namespace

CSetFaceDlg::CSetFaceDlg(CSettingsManager& settings)
    : CQVPropertyPage(IDD), m_editor(settings), m_settings(settings)
{
    RegisterSetFaceDlgTemplate();
    // The three questions are replaceable functions with dialogs as defaults. Each default writes
    // to its argument only when the user confirms, so after a false the caller's value is
    // unchanged.
    m_askSchemeName = [this](std::string& name) {
        CTextInputDlg dialog(this);
        dialog.m_strCaption = "文字输入";
        dialog.m_strLabel = "输入配色方案的名称";
        dialog.m_strValue = "新配色方案";
        if (dialog.DoModal() != IDOK)
            return false;
        name = dialog.m_strValue;
        return true;
    };
    m_pickColour = [this](COLORREF& colour) {
        const QColor chosen = QColorDialog::getColor(ToQColor(colour), GetWidget());
        if (!chosen.isValid())
            return false;
        colour = FromQColor(chosen);
        return true;
    };
    m_pickFont = [this](LOGFONT& font) {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, MakeQFont(font), GetWidget());
        if (!ok)
            return false;
        font = LogFontOf(chosen, font);
        return true;
    };
}

void CSetFaceDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVPropertyPage::BuildControls(tmpl);
    QWidget* body = GetWidget();
    m_pSchemes = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_SCHEMES));
    m_pColours = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_COLOURS));
    m_pLineWidth = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_LINE_WIDTH));
    QWidget* paletteArea = GetDlgItemWidget(IDC_PALETTE);
    QWidget* previewArea = GetDlgItemWidget(IDC_PREVIEW);
    // The palette reports the swatch clicked; the selected list row tells which colour it is for,
    // -1 when there is none. The editor is changed first, then both views are redrawn from it.
    m_pPalette = FillCustomArea(paletteArea, new CFacePalette(m_editor, [this](int swatch) {
        m_editor.OnPaletteClick(swatch, m_pColours ? m_pColours->currentRow() : -1);
        Repaint();
    }));
    m_pPreview = FillCustomArea(previewArea, new CFacePreview(m_editor));

    // Left: the scheme, the colours and the palette; right: the preview over the fonts.
    delete body->layout();
    auto* grid = new QGridLayout(body);
    auto* schemeBox = new QGroupBox(QStringLiteral("配色方案"), body);
    auto* schemeRow = new QGridLayout(schemeBox);
    // Putting a control into a group box's layout also makes it a child of that box.
    schemeRow->addWidget(m_pSchemes, 0, 0, 1, 2);
    schemeRow->addWidget(GetDlgItemWidget(IDC_SAVE_SCHEME), 1, 0);
    schemeRow->addWidget(GetDlgItemWidget(IDC_DELETE_SCHEME), 1, 1);
    grid->addWidget(schemeBox, 0, 0);
    auto* colourBox = new QGroupBox(QStringLiteral("颜色"), body);
    auto* colourLayout = new QVBoxLayout(colourBox);
    colourLayout->addWidget(m_pColours, 1);
    colourLayout->addWidget(paletteArea);
    colourLayout->addWidget(GetDlgItemWidget(IDC_OTHER_COLOUR));
    grid->addWidget(colourBox, 1, 0, 2, 1);
    grid->addWidget(previewArea, 0, 1, 2, 1);
    auto* fontBox = new QGroupBox(QStringLiteral("字体"), body);
    auto* fontGrid = new QGridLayout(fontBox);
    const UINT fontButtons[] = {IDC_INDICATOR_FONT, IDC_CHART_FONT, IDC_INFO_FONT,
                                IDC_LIST_FONT,      IDC_DRAWING_FONT, IDC_RESTORE_FONTS};
    // Three buttons to a row: index 4, the drawing font, lands in row 1, column 1. Row 2 is left
    // for the line width.
    for (int i = 0; i < 6; ++i)
        fontGrid->addWidget(GetDlgItemWidget(fontButtons[i]), i / 3, i % 3);
    fontGrid->addWidget(new QLabel(QStringLiteral("缺省线宽"), fontBox), 2, 0);
    fontGrid->addWidget(m_pLineWidth, 2, 1);
    grid->addWidget(fontBox, 2, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setRowStretch(1, 1);
}

BOOL CSetFaceDlg::OnInitDialog()
{
    CQVPropertyPage::OnInitDialog();
    // Adding the first item to a combo box makes it current; without the flag that change could
    // reach OnCommand as a user's choice and set the line width to 1.
    m_bFilling = true;
    // Names go in by slot order, so a list row is also the colour's number in the editor; sorting
    // the list would break OnOtherColour and the palette.
    for (int slot = 0; slot < kListedColours; ++slot)
        m_pColours->addItem(QString::fromUtf8(SchemeColorSlotName(slot)));
    m_pColours->setCurrentRow(0);
    for (int width = 1; width <= 10; ++width)
        m_pLineWidth->addItem(QString::number(width));
    // Init has to come before FillSchemes and LineWidth, which read the editor's state.
    m_editor.Init();
    FillSchemes();
    // Index 0 stands for width 1, so width 3 is index 2; OnCommand adds the 1 back.
    m_pLineWidth->setCurrentIndex(m_editor.LineWidth() - 1);
    m_bFilling = false;
    return TRUE;
}

void CSetFaceDlg::FillSchemes()
{
    // The old value is put back, not false, because OnInitDialog calls this with the flag set and
    // still has the line width to select afterwards.
    const bool filling = m_bFilling;
    m_bFilling = true;
    m_pSchemes->clear();
    for (int i = 0; i < m_editor.SchemeCount(); ++i)
        m_pSchemes->addItem(QString::fromStdString(m_editor.SchemeName(i)));
    m_pSchemes->setCurrentIndex(m_editor.SelectedScheme());
    m_bFilling = filling;
    Repaint();
}

void CSetFaceDlg::Repaint()
{
    if (m_pPalette)
        m_pPalette->update();
    if (m_pPreview)
        m_pPreview->update();
}

BOOL CSetFaceDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam), code = HIWORD(wParam);
    // CBN_SELCHANGE and LBN_SELCHANGE have the same value, so a pick in the colour list gets in
    // here too; it matches neither id and goes on to the base class.
    if (code == CBN_SELCHANGE && !m_bFilling) {
        if (id == IDC_SCHEMES) {
            m_editor.SelectScheme(m_pSchemes->currentIndex(), true);
            Repaint();
            return TRUE;
        }
        if (id == IDC_LINE_WIDTH) {
            m_editor.SetLineWidth(m_pLineWidth->currentIndex() + 1);
            Repaint();
            return TRUE;
        }
    }
    if (code != BN_CLICKED)
        return CQVPropertyPage::OnCommand(wParam, lParam);
    if (const int font = FontOfButton(id); font >= 0) {
        EditFont(font);
        return TRUE;
    }
    switch (id) {
    case IDC_RESTORE_FONTS: m_editor.RestoreDefaultFonts(); Repaint(); return TRUE;
    case IDC_OTHER_COLOUR: OnOtherColour(); return TRUE;
    case IDC_SAVE_SCHEME: OnSaveScheme(); return TRUE;
    case IDC_DELETE_SCHEME: OnDeleteScheme(); return TRUE;
    default: return CQVPropertyPage::OnCommand(wParam, lParam);
    }
}

void CSetFaceDlg::EditFont(int font)
{
    // The dialog works on a copy, so cancelling leaves the working font as it was.
    LOGFONT lf = m_editor.WorkingFont(font);
    if (!m_pickFont || !m_pickFont(lf))
        return;
    m_editor.SetWorkingFont(font, lf);
    Repaint();
}

void CSetFaceDlg::OnOtherColour()
{
    const int entry = m_pColours->currentRow();
    if (entry < 0)
        return;
    COLORREF colour = m_editor.WorkingColor(entry);
    if (!m_pickColour || !m_pickColour(colour))
        return;
    m_editor.SetWorkingColor(entry, colour);
    Repaint();
}

void CSetFaceDlg::OnSaveScheme()
{
    std::string name;
    if (!m_askSchemeName || !m_askSchemeName(name))
        return;
    // A failed save leaves the list as it is; after a good one the refill brings in the new name
    // and the editor's current selection.
    if (m_editor.SaveAsScheme(name))
        FillSchemes();
}

void CSetFaceDlg::OnDeleteScheme()
{
    if (m_editor.DeleteSelectedScheme())
        FillSchemes();
}

BOOL CSetFaceDlg::OnApply()
{
    // Without controls nothing can have been edited on the page, so there is nothing to confirm.
    if (!m_pSchemes)
        return TRUE;
    bool rebuild = false;
    if (!m_editor.Confirm(rebuild))
        return FALSE;
    // Rebuild works from m_settings, so it has to follow Confirm, and it runs only when Confirm
    // asks for it.
    if (rebuild)
        if (CSchemeDrawObjects* objects = GetSchemeDrawObjects())
            objects->Rebuild(m_settings);
    return TRUE;
}
