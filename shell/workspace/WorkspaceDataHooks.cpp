#include "shell/workspace/WorkspaceDataHooks.h"

#include <QTimer>

#include <algorithm>

CWorkspaceDataHooks::CWorkspaceDataHooks(CWorkSpaceManager& workSpaces, int delayMs)
    : m_workSpaces(workSpaces), m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(delayMs);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { Flush(); });
}

CWorkspaceDataHooks::~CWorkspaceDataHooks() = default;

void CWorkspaceDataHooks::CloseChartWindowsOf(const CSecurities& security)
{
    // The security is about to go: no reload may name it later.
    std::erase_if(m_pending, [&security](const SStoredDataChange& c) { return c.security == &security; });
    m_workSpaces.CloseChartWindowsOf(security);
}

void CWorkspaceDataHooks::ReloadAllWindows(const CSecurities* security, uint16_t dataKind)
{
    const SStoredDataChange change{security, dataKind};
    if (std::find(m_pending.begin(), m_pending.end(), change) == m_pending.end())
        m_pending.push_back(change);
    // The first change of a burst sets the moment; later ones join it.
    if (!m_timer->isActive())
        m_timer->start();
}

void CWorkspaceDataHooks::Flush()
{
    m_timer->stop();
    std::vector<SStoredDataChange> changes;
    changes.swap(m_pending);
    m_workSpaces.ReloadAllWindows(changes);
}
