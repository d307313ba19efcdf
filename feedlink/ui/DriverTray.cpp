/*
 * Puts an icon in the notification area and turns its double-click and context activations into
 * one message sent to a target window. Create stores the target, message and tip, then makes the
 * icon; OnTrayNotification does the sending.
 */
#include "feedlink/ui/DriverTray.h"

#include "platform/text/Gbk.h"

#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {

// A small rising chart: the driver's mark.
QIcon DriverIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(QColor(0, 0, 96));
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(255, 64, 64), 2));
    painter.drawPolyline(QPolygon({QPoint(1, 13), QPoint(5, 8), QPoint(9, 10), QPoint(14, 3)}));
    return QIcon(pixmap);
}

} // namespace

DriverTray::DriverTray() = default;
DriverTray::~DriverTray() = default;

bool DriverTray::Create(CWnd* target, UINT targetMessage, const std::string& tip)
{
    m_target = target;
    m_message = targetMessage;
    // The limit counts GBK bytes: a Chinese character takes two there, against three in UTF-8, so
    // 31 of them fit into 63.
    m_tip = GbkToUtf8(GbkTruncateBytes(Utf8ToGbk(tip), 63));
    // Tested after the fields are set, so Tip() and OnTrayNotification also work without an icon.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    m_icon = std::make_unique<QSystemTrayIcon>(DriverIcon());
    m_icon->setToolTip(QString::fromStdString(m_tip));
    QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, m_icon.get(),
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::DoubleClick)
                             OnTrayNotification(kMouseDoubleClick);
                         else if (reason == QSystemTrayIcon::Context)
                             OnTrayNotification(kMouseRightUp);
                     });
    m_icon->show();
    return true;
}

void DriverTray::OnTrayNotification(UINT mouseMessage)
{
    // The target may already have been destroyed.
    if ((mouseMessage == kMouseRightUp || mouseMessage == kMouseDoubleClick) && m_target && m_target->IsWindow())
        m_target->SendMessage(m_message, mouseMessage, 0);
}
