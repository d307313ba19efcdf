/*
 * Wraps a QPushButton as a CWnd control with the program's flat look. Create makes the widget and
 * forwards its clicks to the parent, while AttachButton takes an existing one and adds no click
 * handler. Both finish in ApplyLook, so the two kinds look alike.
 */
#include "controls/common/QVButton.h"

#include <QPushButton>

#include "platform/gui/QtConvert.h"
#include "platform/gui/WndBridge.h"

namespace {

using CButtonWidget = CRoutedWidget<QPushButton>;

// The program's flat button: a light face in the blue frame of its flat
// controls, lighter under the mouse and darker while pressed.
constexpr const char* kFlatButtonStyle =
    "QPushButton { background: #f4f6f8; color: #000000; border: 1px solid #1084c6; padding: 2px 10px; }"
    "QPushButton:hover { background: #e1f0fa; }"
    "QPushButton:pressed { background: #bcdcf2; }"
    "QPushButton:disabled { color: #808080; border-color: #a0a0a0; }";

} // namespace

CQVButton::CQVButton() { m_inputToWidgetByDefault = true; }

CQVButton::~CQVButton() = default;

QWidget* CQVButton::CreateWidget(QWidget* parent, Qt::WindowFlags) { return new CButtonWidget(parent); }

// Null when there is no widget or it is not a QPushButton.
QPushButton* CQVButton::GetButton() const { return qobject_cast<QPushButton*>(GetWidget()); }

BOOL CQVButton::Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(text, style | WS_CHILD, rect, parent, id))
        return FALSE;
    QPushButton* button = GetButton();
    button->setText(ToQString(text));
    // The button is the connection's context, so Qt drops the connection when the button is
    // deleted. Without a parent a click sends nothing.
    QObject::connect(button, &QPushButton::clicked, button, [this] {
        if (CWnd* owner = GetParent())
            owner->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED), 0);
    });
    ApplyLook();
    return TRUE;
}

BOOL CQVButton::AttachButton(QPushButton* button)
{
    // The dialog that made the button reports its clicks.
    if (!Attach(button))
        return FALSE;
    ApplyLook();
    return TRUE;
}

void CQVButton::ApplyLook()
{
    if (QPushButton* button = GetButton()) {
        button->setFlat(true);
        button->setStyleSheet(QString::fromLatin1(kFlatButtonStyle));
    }
}

void CQVButton::SetTooltipText(const char* text)
{
    if (!text) {
        // The old text stays in m_sTooltip; only the active flag changes.
        if (m_bHasTooltip)
            m_bTooltipActive = FALSE;
    } else {
        m_sTooltip = text;
        m_bHasTooltip = TRUE;
        m_bTooltipActive = TRUE;
    }
    // An empty QString makes Qt show no tooltip.
    if (QWidget* w = GetWidget())
        w->setToolTip(m_bTooltipActive ? ToQString(m_sTooltip) : QString());
}
