#pragma once
// Keeps a drag of a windowless region alive when the pointer leaves the
// region. The view routes the mouse to the region under the point, so once
// the pointer crosses onto another region (or off the view, where Qt's
// implicit grab still delivers the events) a drag would lose its moves and
// its release. While started, this filter takes the view's mouse moves and
// button releases outside the region's rectangle and hands them to the
// region itself; the region keeps the points inside its drag area.

#include "platform/gui/Geometry.h"

#include <QObject>
#include <QPointer>

class CMessage;
class CWnd;
class QWidget;

class CChartDragCapture : public QObject {
public:
    explicit CChartDragCapture(CMessage* target) : m_target(target) {}
    ~CChartDragCapture() override { Stop(); }

    // Starts on the view window (nothing without one); region: the
    // rectangle whose points reach the region the usual way.
    void Start(CWnd* view, const CRect& region);
    void Stop();
    bool Running() const { return !m_widget.isNull(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMessage* m_target;
    QPointer<QWidget> m_widget;
    CRect m_region;
};
