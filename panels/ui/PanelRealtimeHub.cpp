#include "panels/ui/PanelRealtimeHub.h"

#include "panels/ui/SheetRegionContainer.h"
#include "securities/Securities.h"

#include <algorithm>

CPanelRealtimeHub& PanelRealtimeHub()
{
    static CPanelRealtimeHub hub;
    return hub;
}

void CPanelRealtimeHub::Add(CSheetRegionContainer* container)
{
    if (container && std::find(m_containers.begin(), m_containers.end(), container) == m_containers.end())
        m_containers.push_back(container);
}

void CPanelRealtimeHub::Remove(CSheetRegionContainer* container)
{
    std::erase(m_containers, container);
}

void CPanelRealtimeHub::OnRealtimeBatch(const SRealtimeBatch& batch)
{
    // A copy: a refresh may close a window and with it a container.
    const std::vector<CSheetRegionContainer*> containers = m_containers;
    for (CSheetRegionContainer* container : containers) {
        if (std::find(m_containers.begin(), m_containers.end(), container) == m_containers.end())
            continue;
        const CSecurities* security = container->GetSecurity();
        if (security && batch.Changed(*security))
            container->Refresh();
    }
}
