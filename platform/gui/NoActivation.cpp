#include "platform/gui/NoActivation.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

class CActivationHandBack : public QObject {
public:
    explicit CActivationHandBack(QWidget* window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Show) {
            // The platform's activation of a shown window comes after its show event.
            QWidget* active = QApplication::activeWindow();
            if (active && active != m_window)
                m_before = active;
        } else if (event->type() == QEvent::WindowActivate) {
            QWidget* back = m_before ? m_before.data() : nullptr;
            if (!back && m_window->parentWidget())
                back = m_window->parentWidget()->window();
            if (back && back != m_window && back->isVisible())
                back->activateWindow();
        }
        return false;
    }

private:
    QWidget* m_window;
    QPointer<QWidget> m_before;
};

} // namespace

void HandBackActivation(QWidget* window)
{
    if (window)
        window->installEventFilter(new CActivationHandBack(window));
}
