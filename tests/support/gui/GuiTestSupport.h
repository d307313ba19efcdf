#pragma once
// Test support for windows and drawings: a QApplication on the offscreen
// platform, synthetic input, rendering into QImages, pixel comparison and PNG
// files written under the build folder for a person to look at.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/DataRoot.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/Wnd.h"

namespace guitest {

// The one application object of a test binary, made on first use.
inline QApplication* EnsureQApplication()
{
    static int argc = 1;
    static char name[] = "moraine-gui-test";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        PinCNumericLocale();
        return a;
    }();
    return app;
}

// Runs the event loop until pred holds or timeoutMs passes; gives pred().
inline bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Lets queued events run for a while (for "nothing happens" checks).
inline void PumpFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

inline void SendMouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                      Qt::MouseButtons buttons = Qt::NoButton, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QPointF local(pos);
    QPointF global(w->mapToGlobal(pos));
    QMouseEvent e(type, local, local, global, button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

inline void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {},
                    QEvent::Type type = QEvent::KeyPress)
{
    QKeyEvent e(type, key, mods, text);
    QApplication::sendEvent(w, &e);
}

// Each character of text as a key typed (press and release).
inline void TypeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        const int key = c.isLetter() && c.unicode() < 0x80 ? Qt::Key_A + (c.toUpper().unicode() - 'A') : c.unicode();
        SendKey(w, key, Qt::NoModifier, QString(c));
        SendKey(w, key, Qt::NoModifier, QString(c), QEvent::KeyRelease);
    }
}

inline void SendWheel(QWidget* w, QPoint pos, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QPointF local(pos);
    QPointF global(w->mapToGlobal(pos));
    QWheelEvent e(local, global, QPoint(), QPoint(0, delta), Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// The window as it paints now, in RGB32.
inline QImage RenderWidget(QWidget* w)
{
    if (!w)
        return QImage();
    QImage img(w->size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    w->render(&img);
    return img;
}
inline QImage RenderWindow(CWnd* wnd) { return RenderWidget(wnd ? wnd->GetWidget() : nullptr); }

inline unsigned PixelRgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

// True when both images have the same size and pixels; the first difference otherwise.
inline bool SamePixels(const QImage& a, const QImage& b, QPoint* firstDiff = nullptr)
{
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) {
                if (firstDiff)
                    *firstDiff = QPoint(x, y);
                return false;
            }
    return true;
}

// Writes the image as <build>/test-tmp/gui-images/<name>.png; gives the path.
// Runs act on the modal dialog once one shows: a command that opens a dialog
// waits in the dialog's own loop, so the test acts from a timer of that loop.
// Runs act on the first modal dialog other than `under` that becomes the
// active modal widget, from the event loop (a loop of the dialog's own, once
// it runs). The poll is a timer of its own, gone once act has run.
inline void WhenDialogOpensOver(QWidget* under, std::function<void(QWidget*)> act)
{
    auto* poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, under, act = std::move(act)] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || dialog == under)
            return;
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start();
}

inline void WhenDialogOpens(std::function<void(QWidget*)> act) { WhenDialogOpensOver(nullptr, std::move(act)); }

inline std::string SaveTestImage(const QImage& img, const std::string& name)
{
#ifdef MORAINE_TEST_TMP
    const QString dir = QString::fromUtf8(MORAINE_TEST_TMP) + QStringLiteral("/gui-images");
#else
    const QString dir = QDir::tempPath() + QStringLiteral("/moraine-gui-images");
#endif
    QDir().mkpath(dir);
    const QString path = dir + "/" + QString::fromStdString(name) + ".png";
    img.save(path, "PNG");
    return path.toStdString();
}

} // namespace guitest
