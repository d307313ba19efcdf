#pragma once
// The tabbed child area of a main window: every child window gets a tab and
// only the active one is shown. The strip can sit on any edge or be hidden,
// and carries two buttons of the owner's: a list of the windows, and one
// that acts on the active window. Colours come from the owner.

#include "platform/gui/Geometry.h"
#include "platform/core/WinTypes.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class QStackedWidget;
class QTabBar;
class QToolButton;
class QBoxLayout;

class CMdiTabClient : public QWidget {
public:
    enum Position { kTop = 0, kLeft = 1, kBottom = 2, kRight = 3 };
    // The owner's buttons: the window list and the one acting on the active window.
    enum : UINT { kButtonWindowList = 5, kButtonFloat = 6 };

    explicit CMdiTabClient(QWidget* parent = nullptr);

    // The area child windows are created in (their parent widget).
    QWidget* ClientArea() const;
    void AddWindow(QWidget* window, const std::string& title);
    void RemoveWindow(QWidget* window);
    void SetWindowTitle(QWidget* window, const std::string& title);
    // Hidden windows keep their place but lose their tab until activated.
    void HideWindow(QWidget* window);
    void Activate(QWidget* window);
    QWidget* ActiveWindow() const;
    std::vector<QWidget*> Windows() const;
    int IndexOf(QWidget* window) const;
    std::string TitleAt(int index) const;
    // Moves the active tab by one (Ctrl+Tab).
    void ActivateNext();

    void SetTabsShown(bool shown);
    bool TabsShown() const { return m_shown; }
    // Outside 0 to 3: the top.
    void SetPosition(int position);
    int GetPosition() const { return m_position; }
    void SetColors(QColor background, QColor text, QColor tabBackground);
    // True while the tabs are longer than the strip leaves them.
    bool IsOverflowing() const;

    // The tab under a point of this widget; -1 for none.
    int TabAt(CPoint point) const;

    std::function<void(QWidget* activated, QWidget* deactivated)> onActivated;
    // index -1: the strip outside any tab. point: in this widget.
    std::function<void(int index, CPoint point)> onRightClick;
    std::function<void(int index)> onDoubleClick;
    std::function<void(UINT button)> onButton;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void Relayout();
    void UpdateButtons();

    QTabBar* m_tabs;
    QStackedWidget* m_stack;
    QToolButton* m_listButton;
    QToolButton* m_floatButton;
    QWidget* m_strip;
    QBoxLayout* m_stripLayout;
    QBoxLayout* m_layout;
    std::vector<QWidget*> m_windows; // tab order
    bool m_shown = true;
    int m_position = kTop;
    QWidget* m_active = nullptr;
    bool m_switching = false;
};
