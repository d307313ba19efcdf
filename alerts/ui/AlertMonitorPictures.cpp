/*
 * Drives the alert monitor through a small state machine: a repeating 300 ms timer looks at the
 * windows, and the step number tells what it waits for or presses next. Clicks are queued rather
 * than made inside the tick, so the timer keeps running in the event loop of a modal window and
 * can picture and close it.
 */
#include "alerts/ui/AlertMonitorPictures.h"

#include "alerts/ui/AlertMonitorToolWindow.h"
#include "alerts/ui/AlertResultListCtrl.h"
#include "alerts/ui/AlertSecuritiesDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {

constexpr unsigned kAlertSystemCommand = 32881;

void Save(QWidget* w, const std::string& folder, const char* name)
{
    if (w)
        w->grab().save(QString::fromStdString(folder + "/" + name), "PNG");
}

// The visible button of that text in the window; pressed later, as a click
// that opens a modal window must not run inside the timer that looks.
void PressLater(QWidget* window, const QString& text)
{
    if (!window)
        return;
    for (QPushButton* b : window->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible()) {
            // The button is the context object, so the queued click is dropped if the button is
            // destroyed first.
            QTimer::singleShot(0, b, [b] { b->click(); });
            return;
        }
}

QWidget* ModalTitled(const QString& title)
{
    // Only the active modal window counts, so one covered by another modal window is not found
    // until that one closes.
    QWidget* modal = QApplication::activeModalWidget();
    return modal && modal->windowTitle().startsWith(title) ? modal : nullptr;
}

} // namespace

void StartAlertMonitorPictures(std::function<bool(unsigned)> routeCommand, const std::string& folder, QObject* parent)
{
    auto* timer = new QTimer(parent);
    // Shared, because the lambda's captures are const and the step must last from tick to tick.
    auto step = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step, routeCommand, folder] {
        CAlertSecuritiesDlg* monitor = GetAlertMonitor();
        QWidget* window = monitor && monitor->IsWindow() ? monitor->GetWidget() : nullptr;
        switch (*step) {
        case 0:
            // Sent again on each tick until the window is visible; the step moves on only then.
            if (routeCommand)
                routeCommand(kAlertSystemCommand);
            if (window && window->isVisible())
                *step = 1;
            return;
        case 1:
            PressLater(window, QStringLiteral("预警开始"));
            *step = 2;
            return;
        case 2:
            if (!window || !monitor->ResultList() || monitor->ResultList()->topLevelItemCount() == 0)
                return;
            Save(window, folder, "alert-monitor.png");
            PressLater(window, QStringLiteral("预警分析"));
            *step = 3;
            return;
        case 3:
            if (QWidget* analysis = ModalTitled(QStringLiteral("预警分析"))) {
                Save(analysis, folder, "alert-analysis.png");
                PressLater(analysis, QStringLiteral("分析"));
                *step = 4;
            }
            return;
        case 4:
            if (QWidget* report = ModalTitled(QStringLiteral("预警测试报告"))) {
                Save(report, folder, "alert-report.png");
                report->close();
                *step = 5;
            }
            return;
        case 5:
            // Closing the report makes the analysis window the active modal one again, which is
            // what this step waits for.
            if (QWidget* analysis = ModalTitled(QStringLiteral("预警分析"))) {
                Save(analysis, folder, "alert-analysis-done.png");
                analysis->close();
                timer->stop();
                *step = 6;
            }
            return;
        default: timer->stop(); return;
        }
    });
    timer->start(300);
}
