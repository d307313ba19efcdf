/*
 * Lays tool buttons out in a row and ties each to a command id. Create comes first: it makes the
 * layout that AddButton and AddSeparator fill, and starts the update timer. Clicks go to the owner
 * as WM_COMMAND; the other way, UpdateButtons hands the owner a CCmdUI for each button and applies
 * the answers. m_buttons holds the buttons in the order added, without the separators.
 */
#include "platform/gui/ToolBar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>

#include "platform/gui/Menu.h"
#include "platform/gui/QtConvert.h"

BOOL CToolBar::Create(CWnd* parent, UINT id, CWnd* owner)
{
    if (!CWnd::Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 26), parent, id))
        return FALSE;
    m_pOwner = owner ? owner : parent;
    auto* row = new QHBoxLayout(GetWidget());
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(1);
    // The stretch stays last and packs the buttons to the left. Inserts go in at count() - 1, just
    // before it: with two buttons the count is 3, so the third lands at index 2.
    row->addStretch(1);
    SetTimer(kUpdateTimer, 250);
    return TRUE;
}

BOOL CToolBar::AddButton(UINT commandId, const std::string& text, const QIcon& icon, const std::string& tip,
                         bool checkable)
{
    if (!IsWindow())
        return FALSE;
    auto* b = new QToolButton(GetWidget());
    b->setText(ToQString(text));
    if (!icon.isNull()) {
        b->setIcon(icon);
        // The text is hidden once there is an icon, but still serves as the tool tip when tip is
        // empty.
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    b->setToolTip(ToQString(tip.empty() ? text : tip));
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setProperty("moraine_ctrl_id", commandId);
    auto* row = static_cast<QHBoxLayout*>(GetWidget()->layout());
    row->insertWidget(row->count() - 1, b);
    QObject::connect(b, &QToolButton::clicked, b, [this, commandId] {
        if (m_pOwner && m_pOwner->IsWindow())
            m_pOwner->SendMessage(WM_COMMAND, commandId, reinterpret_cast<LPARAM>(this));
    });
    m_buttons.push_back({commandId, b});
    return TRUE;
}

void CToolBar::AddSeparator()
{
    if (!IsWindow())
        return;
    auto* line = new QFrame(GetWidget());
    line->setFrameShape(QFrame::VLine);
    auto* row = static_cast<QHBoxLayout*>(GetWidget()->layout());
    row->insertWidget(row->count() - 1, line);
}

QToolButton* CToolBar::GetButton(UINT commandId) const
{
    // Duplicate ids are not refused when added; the first button with the id is the one found.
    for (const Button& b : m_buttons)
        if (b.id == commandId)
            return b.widget;
    return nullptr;
}

void CToolBar::UpdateButtons()
{
    if (!m_pOwner)
        return;
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        CCmdUI ui;
        ui.m_nID = m_buttons[i].id;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.m_pOther = this;
        m_pOwner->OnUpdateCmdUI(&ui);
        QToolButton* b = m_buttons[i].widget;
        // An answer the owner did not set leaves that part of the button as it was.
        if (ui.m_enable)
            b->setEnabled(*ui.m_enable);
        if (ui.m_check) {
            // setChecked does nothing on a button that is not checkable, so a check answer makes
            // it checkable first.
            b->setCheckable(true);
            b->setChecked(*ui.m_check != 0);
        }
        if (ui.m_text)
            b->setText(ToQString(*ui.m_text));
    }
}

void CToolBar::OnTimer(UINT_PTR id)
{
    if (id == kUpdateTimer && IsWindowVisible())
        UpdateButtons();
}

void CToolBar::OnShowWindow(BOOL show, UINT)
{
    if (show)
        UpdateButtons();
}
