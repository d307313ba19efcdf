#pragma once
// A button of a tab group's strip (the kit's navigate buttons): it has an id,
// a tool tip and an overflow mark that the group sets while its tabs are
// longer than the strip leaves them. Its face comes from the group's paint
// manager and its glyph from the button itself.

#include "platform/core/WinTypes.h"

#include <QAbstractButton>

class CMdiTabGroup;

class CTabNavigateButton : public QAbstractButton {
public:
    // The ids the tab area's own buttons have.
    enum : UINT { kScrollPrevious = 0, kScrollNext = 1, kClose = 2 };

    CTabNavigateButton(UINT id, const QString& toolTip, CMdiTabGroup& group);

    UINT Id() const { return m_id; }
    CMdiTabGroup& Group() const { return m_group; }
    bool IsOverflowing() const { return m_bOverflow; }
    void SetOverflow(bool overflow);

    // Runs when the button is clicked.
    virtual void OnExecute() {}
    // The glyph centred in the button's rectangle.
    virtual void DrawGlyph(QPainter& p, const QRect& rc, const QColor& color) const = 0;

    QSize sizeHint() const override { return QSize(16, 18); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

private:
    UINT m_id;
    CMdiTabGroup& m_group;
    bool m_bOverflow = false;
};

// The close button of every group: closes the group's window in front.
class CTabCloseButton : public CTabNavigateButton {
public:
    explicit CTabCloseButton(CMdiTabGroup& group);
    void OnExecute() override;
    void DrawGlyph(QPainter& p, const QRect& rc, const QColor& color) const override;
};
