#pragma once
// The grid's side of drag and drop: it takes Qt's drag events on the grid's
// window and hands them to the grid's OnDragEnter, OnDragOver, OnDragLeave and
// OnDrop with client points and MK_* key states.

#include <QObject>

class CGridCtrl;
class QWidget;

class CGridDropTarget : public QObject {
public:
    CGridDropTarget() = default;
    ~CGridDropTarget() override;
    // FALSE when registered already or without the grid's window.
    bool Register(CGridCtrl* grid);
    void Revoke();
    bool IsRegistered() const { return m_bRegistered; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CGridCtrl* m_pGridCtrl = nullptr;
    QWidget* m_widget = nullptr;
    bool m_bRegistered = false;
};
