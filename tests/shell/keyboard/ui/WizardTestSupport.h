#pragma once
// What the wizard's window tests share: acting on the wizard from inside its
// modal loop, reading its rows, and a picture of it over its owner.

#include "platform/gui/Wnd.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QTimer>

#include <functional>

namespace wizardtest {

// Runs fn on the wizard once it is open (from inside its modal loop).
inline void WhenWizardOpens(std::function<void(QWidget*)> fn)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fn] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        fn(w);
    });
    timer->start(5);
}

// The first n rows of the wizard's list.
inline QStringList Rows(QWidget* dlg, int n)
{
    QStringList out;
    auto* list = dlg->findChild<QListView*>();
    for (int r = 0; r < n && r < list->model()->rowCount(); ++r)
        out << list->model()->index(r, 0).data().toString();
    return out;
}

// The owner with the wizard drawn over it where it stands.
inline QImage Picture(QWidget* owner, QWidget* dlg)
{
    QImage img = guitest::RenderWidget(owner);
    QPainter p(&img);
    const QPoint at = owner->mapFromGlobal(dlg->mapToGlobal(QPoint(0, 0)));
    p.drawImage(at, guitest::RenderWidget(dlg));
    return img;
}

} // namespace wizardtest
