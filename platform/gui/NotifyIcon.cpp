/*
 * Makes the tray icon on the first Add that finds a tray and keeps that one object: Delete only
 * hides it, and a later Add renews its picture and tip and shows it again.
 */
#include "platform/gui/NotifyIcon.h"

#include <QSystemTrayIcon>

CNotifyIcon::CNotifyIcon() = default;

CNotifyIcon::~CNotifyIcon() = default;

bool CNotifyIcon::IsAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

void CNotifyIcon::Add(const QIcon& icon, const std::string& tip)
{
    // Set before the tray check, so IsAdded also answers true when no icon can be shown.
    m_bAdded = true;
    if (!IsAvailable())
        return;
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason why) {
            if ((why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) && onActivated)
                onActivated();
        });
    }
    m_icon->setIcon(icon);
    m_icon->setToolTip(QString::fromStdString(tip));
    m_icon->show();
}

void CNotifyIcon::Delete()
{
    m_bAdded = false;
    if (m_icon)
        m_icon->hide();
}
