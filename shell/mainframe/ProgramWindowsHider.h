#pragma once
// Hides every shown window of the program (the main frame, floating panes,
// tool windows) and later shows the same ones again, so nothing of the
// program stays on the screen while the frame is locked or hidden by the
// boss key.

#include <QPointer>
#include <QWidget>
#include <vector>

class CProgramWindowsHider {
public:
    // Hides every visible top-level window but those kept; hiding again adds to the list.
    void HideAll(const std::vector<QWidget*>& keep = {});
    // Shows again those hidden that still exist, in the order they were hidden.
    void ShowAgain();
    bool IsHiding() const { return !m_hidden.empty(); }

private:
    std::vector<QPointer<QWidget>> m_hidden;
};
