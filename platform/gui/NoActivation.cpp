#include "platform/gui/NoActivation.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace {

// Where an activation a window was not to take goes back to: a modal dialog
// shown since it was shown has the keys (the user works in it), else the
// window that had them before.
QWidget* HandBackTarget(QWidget* before, QWidget* self)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != self && modal->isVisible())
        return modal;
    return before;
}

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
            back = HandBackTarget(back, m_window);
            if (back && back != m_window && back->isVisible())
                back->activateWindow();
        }
        return false;
    }

private:
    QWidget* m_window;
    QPointer<QWidget> m_before;
};

// Answers the one activation a platform gives a window it was asked to show
// without one.
class CFirstActivationHandBack : public QObject {
public:
    explicit CFirstActivationHandBack(QWidget* window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("moraine-first-activation-hand-back"));
    }

    void Arm(QWidget* before)
    {
        m_before = before;
        m_armed = before != nullptr;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_window || !m_armed)
            return false;
        if (event->type() == QEvent::WindowActivate) {
            m_armed = false;
            QWidget* back = HandBackTarget(m_before, m_window);
            if (back && back != m_window && back->isVisible())
                back->activateWindow();
        } else if (event->type() == QEvent::Hide) {
            m_armed = false;
        }
        return false;
    }

private:
    QWidget* m_window;
    QPointer<QWidget> m_before;
    bool m_armed = false;
};

// The platforms that activate whatever is shown: they have no window manager
// to ask.
bool PlatformActivatesEveryShownWindow()
{
    const QString name = QGuiApplication::platformName();
    return name == QLatin1String("offscreen") || name == QLatin1String("minimal");
}

} // namespace

void ShowWithoutActivation(QWidget* window)
{
    if (!window)
        return;
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    QWidget* active = QApplication::activeWindow();
    if (window->isWindow() && !window->isVisible() && active && active != window && PlatformActivatesEveryShownWindow()) {
        auto* handBack = window->findChild<CFirstActivationHandBack*>(
            QStringLiteral("moraine-first-activation-hand-back"), Qt::FindDirectChildrenOnly);
        if (!handBack) {
            handBack = new CFirstActivationHandBack(window);
            window->installEventFilter(handBack);
        }
        handBack->Arm(active);
    }
    window->show();
}

void HandBackActivation(QWidget* window)
{
    if (window)
        window->installEventFilter(new CActivationHandBack(window));
}
