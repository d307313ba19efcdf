/*
 * HideAll collects windows in m_hidden and ShowAgain drains it; the QPointers turn null when a
 * window is destroyed in between.
 */
#include "shell/mainframe/ProgramWindowsHider.h"

#include <QApplication>

#include <algorithm>

void CProgramWindowsHider::HideAll(const std::vector<QWidget*>& keep)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || std::find(keep.begin(), keep.end(), w) != keep.end())
            continue;
        m_hidden.emplace_back(w);
        w->hide();
    }
}

void CProgramWindowsHider::ShowAgain()
{
    // The main window first: the others are shown over it.
    std::vector<QPointer<QWidget>> hidden;
    // Emptied before the first show(), so IsHiding() is already false and a HideAll() called
    // meanwhile starts a fresh list.
    hidden.swap(m_hidden);
    std::stable_partition(hidden.begin(), hidden.end(),
                          [](const QPointer<QWidget>& w) { return w && w->inherits("QMainWindow"); });
    for (const QPointer<QWidget>& w : hidden)
        if (w)
            w->show();
}
