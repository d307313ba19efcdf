/*
 * Polls a pass's shared progress record every 50 ms on a Qt timer, showing its position in a
 * window and handing a cancel back.
 */
#include "securities/ui/PassProgressWindow.h"

#include "controls/popups/ProgressWnd.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// Follows one pass; deletes itself, and its window, once the pass has ended.
class CPassWatch : public QObject {
public:
    CPassWatch(std::shared_ptr<SPassProgress> pass, const std::string& title, const std::string& text)
        : m_pass(std::move(pass)), m_window(std::make_unique<CProgressWnd>(nullptr, title))
    {
        // A range of 0 would leave the bar without a span, so it is at least 1.
        m_window->SetRange(0, std::max(m_pass->range, 1));
        m_window->SetText("%s", text.c_str());
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Follow(); });
        m_timer.start();
    }

private:
    void Follow()
    {
        if (m_pass->finished) {
            m_timer.stop();
            m_window.reset();
            // Deletion is deferred because this runs inside the signal of the timer the object
            // owns.
            deleteLater();
            return;
        }
        m_window->SetPos(m_pass->position);
        // Cancelling is only a request; the window stays until the pass reports finished.
        if (m_window->m_bCancelled)
            m_pass->cancelled = true;
    }

    std::shared_ptr<SPassProgress> m_pass;
    std::unique_ptr<CProgressWnd> m_window;
    QTimer m_timer;
};

} // namespace

void CPassProgressWindow::Show(const std::shared_ptr<SPassProgress>& pass, const std::string& title,
                               const std::string& text)
{
    // Nothing keeps the pointer, as the watch deletes itself.
    new CPassWatch(pass, title, text);
}
