/*
 * Wraps a QComboBox as a CWnd control whose box is painted by DrawCombo. Create and AttachCombo
 * both end in ApplyLook, which installs one style object shared by these combos. At paint time
 * that style finds the control behind the widget, works out its state and calls DrawCombo through
 * PaintThroughDC.
 */
#include "controls/common/QVFlatComboBox.h"

#include <QComboBox>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

#include "controls/common/FlatFace.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/WndBridge.h"

namespace {

using CComboWidget = CRoutedWidget<QComboBox>;

// Draws the box of a flat combo through its DrawCombo; the text is the style's.
class FlatComboStyle : public QProxyStyle {
public:
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        // The style is shared and holds no control of its own, so the control is looked up from
        // the widget at each paint. The lookup gives null for a widget that is not a flat combo,
        // and the base style then draws it.
        auto* combo = dynamic_cast<CQVFlatComboBox*>(CWnd::FromHandlePermanent(const_cast<QWidget*>(widget)));
        if (control != CC_ComboBox || !combo) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        int state = FLATCOMBO_NORMAL;
        // Pressed is tested first, since a pressed box is usually under the mouse as well.
        if (option->state & State_Sunken)
            state = FLATCOMBO_PRESSED;
        else if (option->state & State_MouseOver)
            state = FLATCOMBO_HOT;
        PaintThroughDC(painter, option->rect, [&](CDC* dc, const CRect& rc) { combo->DrawCombo(dc, rc, state); });
    }
};

} // namespace

CQVFlatComboBox::CQVFlatComboBox() { m_inputToWidgetByDefault = true; }

QWidget* CQVFlatComboBox::CreateWidget(QWidget* parent, Qt::WindowFlags) { return new CComboWidget(parent); }

QComboBox* CQVFlatComboBox::GetComboBox() const { return qobject_cast<QComboBox*>(GetWidget()); }

BOOL CQVFlatComboBox::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id, bool editable)
{
    if (!CWnd::Create(std::string(), style | WS_CHILD, rect, parent, id))
        return FALSE;
    QComboBox* combo = GetComboBox();
    combo->setEditable(editable);
    // Qt emits activated only for a choice by the user, so SetCurSel sends no CBN_SELCHANGE to the
    // parent.
    QObject::connect(combo, &QComboBox::activated, combo, [this] {
        if (CWnd* owner = GetParent())
            owner->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELCHANGE), 0);
    });
    ApplyLook();
    return TRUE;
}

BOOL CQVFlatComboBox::AttachCombo(QComboBox* combo)
{
    // The dialog that made the box reports its choices.
    if (!Attach(combo))
        return FALSE;
    ApplyLook();
    return TRUE;
}

void CQVFlatComboBox::ApplyLook()
{
    if (QComboBox* combo = GetComboBox()) {
        // QWidget::setStyle does not take ownership, so the shared object outlives each combo.
        combo->setStyle(SharedStyle<FlatComboStyle>());
        combo->update();
    }
}

int CQVFlatComboBox::AddString(const std::string& text)
{
    QComboBox* combo = GetComboBox();
    if (!combo)
        return -1;
    combo->addItem(ToQString(text));
    return combo->count() - 1;
}

int CQVFlatComboBox::SetCurSel(int index)
{
    QComboBox* combo = GetComboBox();
    if (!combo || index >= combo->count())
        return -1;
    // A negative index gets past the check above and clears the selection, so -1 is returned then
    // too.
    combo->setCurrentIndex(index);
    return combo->currentIndex();
}

int CQVFlatComboBox::GetCurSel() const
{
    QComboBox* combo = GetComboBox();
    return combo ? combo->currentIndex() : -1;
}

CRect CQVFlatComboBox::DropButtonRect(const CRect& client)
{
    CRect button = client;
    button.DeflateRect(2, 2);
    // A client area of 100 x 20 gives a button from (82, 2) to (98, 18).
    button.left = button.right - 16;
    return button;
}

void CQVFlatComboBox::DrawCombo(CDC* dc, const CRect& rect, int state)
{
    CRect face = rect;
    face.DeflateRect(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
    dc->FillSolidRect(face, kFlatFaceColour);
    CBrush frame(kFlatBorderColour);
    dc->FrameRect(rect, &frame);

    CRect button = DropButtonRect(rect);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF faceColour = GetSysColor(COLOR_BTNFACE);
    if (state == FLATCOMBO_HOT || state == FLATCOMBO_PRESSED) {
        const bool pressed = state == FLATCOMBO_PRESSED;
        // Swapping the light and shadow edges makes the pressed button look sunken.
        dc->Draw3dRect(button, pressed ? shadow : light, pressed ? light : shadow);
        // The outer ring is drawn one pixel larger; the rectangle must be shrunk back afterwards,
        // because the fill and the arrow are placed from it.
        button.InflateRect(1, 1);
        dc->Draw3dRect(button, faceColour, faceColour);
        button.DeflateRect(1, 1);
    }
    // Shrinking first keeps the fill from covering the 3D edge.
    button.DeflateRect(1, 1);
    dc->FillSolidRect(button, faceColour);

    // The arrow: rows of five, three and one pixels.
    const int shift = state == FLATCOMBO_PRESSED ? 1 : 0;
    // For that 100 x 20 box the button is now (83, 3) to (97, 17), so x = 88 and y = 9, and the
    // arrow spans 88-92 by 9-11. Pressing moves it one pixel right and down.
    const int x = (button.right + button.left - 4) / 2 + shift;
    const int y = (button.bottom + button.top - 2) / 2 + shift;
    // The arrow is greyed only for an existing, disabled window; without a window it takes the
    // normal text colour.
    const COLORREF arrow = IsWindow() && !IsWindowEnabled() ? shadow : GetSysColor(COLOR_WINDOWTEXT);
    for (int row = 0; row < 3; ++row)
        for (int i = row; i <= 4 - row; ++i)
            dc->SetPixel(x + i, y + row, arrow);
}
