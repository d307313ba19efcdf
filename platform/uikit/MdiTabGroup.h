#pragma once
// One tab group of the tabbed child area: a strip with the group's tabs and
// navigate buttons over the group's windows, of which the one in front is
// shown. Groups stand side by side or one above the other in their client;
// the client moves windows between them.

#include "platform/core/WinTypes.h"

#include <QTabBar>
#include <QWidget>
#include <vector>

class CMdiTabClient;
class CMdiTabGroup;
class CTabNavigateButton;
class CTabPaintManager;
class QBoxLayout;
class QStackedWidget;

// The tab row of a group, painted by the group's paint manager.
class CTabGroupBar : public QTabBar {
public:
    explicit CTabGroupBar(CMdiTabGroup& group);
    // The tab under the mouse, -1 for none.
    int HotTab() const { return m_hot; }

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    CMdiTabGroup& m_group;
    int m_hot = -1;
};

class CMdiTabGroup : public QWidget {
public:
    explicit CMdiTabGroup(CMdiTabClient& client);

    CMdiTabClient& Client() const { return m_client; }
    CTabPaintManager& PaintManager() const;
    CTabGroupBar* TabBar() const { return m_tabs; }
    QWidget* Strip() const { return m_strip; }

    // The group's windows in tab order.
    const std::vector<QWidget*>& Windows() const { return m_windows; }
    bool Contains(QWidget* window) const;
    QWidget* Current() const { return m_current; }
    void Add(QWidget* window, const QString& title);
    void Remove(QWidget* window);
    void SetCurrent(QWidget* window);
    void SetTitle(QWidget* window, const QString& title);
    QString TitleOf(QWidget* window) const;
    void SetTabVisible(QWidget* window, bool visible);
    bool IsTabVisible(QWidget* window) const;
    // The first window after (or before) the one given whose tab is shown.
    QWidget* NeighbourOf(QWidget* window) const;

    // The group's buttons in strip order; a button inserted at a position
    // moves the later ones back.
    const std::vector<CTabNavigateButton*>& Buttons() const { return m_buttons; }
    void InsertButton(size_t position, CTabNavigateButton* button);
    CTabNavigateButton* FindButton(UINT id) const;

    void SetPosition(int position, bool shown);
    // Total length of the shown tabs along the strip.
    int TabsLength() const;
    // Sets each button's overflow mark from the strip's room.
    void UpdateOverflow();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    int IndexOf(QWidget* window) const;

    CMdiTabClient& m_client;
    CTabGroupBar* m_tabs;
    QStackedWidget* m_stack;
    QWidget* m_strip;
    QBoxLayout* m_stripLayout;
    QBoxLayout* m_buttonLayout;
    QBoxLayout* m_layout;
    std::vector<QWidget*> m_windows;
    std::vector<CTabNavigateButton*> m_buttons;
    QWidget* m_current = nullptr;
    int m_position = 0;
    bool m_switching = false;
};
