/*
 * Gives a line edit a flat panel that is painted through the overridable DrawBorders. Create and
 * AttachEdit both end in ApplyLook, which installs one shared proxy style. When the widget paints,
 * that style looks up the CQVFlatEdit behind it and hands it the drawing.
 */
#include "controls/common/QVFlatEdit.h"

#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleOption>

#include "controls/common/FlatFace.h"

namespace {

// Draws the panel of a flat edit through its DrawBorders.
class FlatEditStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        auto* edit = dynamic_cast<CQVFlatEdit*>(CWnd::FromHandlePermanent(const_cast<QWidget*>(widget)));
        if (element == PE_PanelLineEdit && edit) {
            PaintThroughDC(painter, option->rect, [edit](CDC* dc, const CRect& rc) { edit->DrawBorders(dc, rc); });
            return;
        }
        // DrawBorders has already framed the panel, so the separate frame element is swallowed
        // here; passing it on would draw the default frame as well.
        if (element == PE_FrameLineEdit && edit)
            return;
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

} // namespace

CQVFlatEdit::CQVFlatEdit() = default;

BOOL CQVFlatEdit::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    if (!CEdit::Create(style | WS_BORDER, rect, parent, id))
        return FALSE;
    ApplyLook();
    return TRUE;
}

BOOL CQVFlatEdit::AttachEdit(QLineEdit* edit)
{
    if (!Attach(edit))
        return FALSE;
    ApplyLook();
    return TRUE;
}

void CQVFlatEdit::ApplyLook()
{
    if (QLineEdit* e = GetLineEdit()) {
        e->setFrame(true);
        // QWidget::setStyle takes no ownership, so one style object can serve many edits.
        e->setStyle(SharedStyle<FlatEditStyle>());
        e->update();
    }
}

void CQVFlatEdit::DrawBorders(CDC* dc, const CRect& rect)
{
    dc->FillSolidRect(rect, kFlatFaceColour);
    CBrush frame(m_clrBorder);
    dc->FrameRect(rect, &frame);
}
