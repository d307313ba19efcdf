#include "panels/ui/PanelRealtimeHub.h"

#include "chartcore/RegionOwner.h"
#include "panels/ui/SheetRegionContainer.h"
#include "platform/gui/Wnd.h"
#include "securities/Securities.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include <algorithm>

// Hears the views of stale containers and their windows being shown or
// changing state, and has the hub look at its stale containers from the
// event loop once the change is done (a window being restored is not yet
// shown while its event is delivered).
class CPanelRealtimeHub::CShowWatch : public QObject {
public:
    explicit CShowWatch(CPanelRealtimeHub& hub) : m_hub(hub) {}
    void Watch(QWidget* widget)
    {
        // Installing again moves the filter, never doubles it; a widget
        // that goes takes its filter with it.
        widget->installEventFilter(this);
        if (QWidget* window = widget->window(); window != widget)
            window->installEventFilter(this);
    }

    // One look at the stale containers from the event loop, however many
    // events ask for it before it runs.
    void Post()
    {
        if (m_posted)
            return;
        m_posted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_posted = false;
                m_hub.RefreshShownStale();
            },
            Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::WindowStateChange)
            Post();
        return QObject::eventFilter(watched, e);
    }

private:
    CPanelRealtimeHub& m_hub;
    bool m_posted = false;
};

CPanelRealtimeHub& PanelRealtimeHub()
{
    static CPanelRealtimeHub hub;
    return hub;
}

CPanelRealtimeHub::CPanelRealtimeHub() : m_watch(std::make_unique<CShowWatch>(*this)) {}

CPanelRealtimeHub::~CPanelRealtimeHub() = default;

void CPanelRealtimeHub::Add(CSheetRegionContainer* container)
{
    if (container && std::find(m_containers.begin(), m_containers.end(), container) == m_containers.end())
        m_containers.push_back(container);
}

void CPanelRealtimeHub::Remove(CSheetRegionContainer* container)
{
    std::erase(m_containers, container);
    std::erase(m_stale, container);
}

bool CPanelRealtimeHub::IsStale(const CSheetRegionContainer* container) const
{
    return std::find(m_stale.begin(), m_stale.end(), container) != m_stale.end();
}

QWidget* CPanelRealtimeHub::ViewWidget(CSheetRegionContainer* container)
{
    IRegionOwner* owner = container->GetOwner();
    CWnd* wnd = owner ? owner->GetOwnerWnd() : nullptr;
    return wnd ? wnd->GetWidget() : nullptr;
}

bool CPanelRealtimeHub::IsShown(CSheetRegionContainer* container)
{
    QWidget* widget = ViewWidget(container);
    if (widget && (!widget->isVisible() || widget->window()->isMinimized()))
        return false;
    IRegionOwner* owner = container->GetOwner();
    return !owner || owner->ShowsRegion(container);
}

void CPanelRealtimeHub::NoteDrawn(const CSheetRegionContainer* container)
{
    if (IsStale(container))
        m_watch->Post();
}

void CPanelRealtimeHub::MarkStale(CSheetRegionContainer* container)
{
    if (IsStale(container))
        return;
    m_stale.push_back(container);
    if (QWidget* widget = ViewWidget(container))
        m_watch->Watch(widget);
}

void CPanelRealtimeHub::RefreshShownStale()
{
    // A copy: a refresh may close a window and with it a container.
    const std::vector<CSheetRegionContainer*> stale = m_stale;
    for (CSheetRegionContainer* container : stale) {
        if (!IsStale(container) || !IsShown(container))
            continue;
        std::erase(m_stale, container);
        container->Refresh();
    }
}

void CPanelRealtimeHub::OnRealtimeBatch(const SRealtimeBatch& batch)
{
    // A copy: a refresh may close a window and with it a container.
    const std::vector<CSheetRegionContainer*> containers = m_containers;
    for (CSheetRegionContainer* container : containers) {
        if (std::find(m_containers.begin(), m_containers.end(), container) == m_containers.end())
            continue;
        const CSecurities* security = container->GetSecurity();
        if (!security || !batch.Changed(*security))
            continue;
        if (IsShown(container))
            container->Refresh();
        else
            MarkStale(container);
    }
}
