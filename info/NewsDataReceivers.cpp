#include "info/NewsDataReceivers.h"

#include "info/NewsDoc.h"

void CNewsDataReceivers::OnNewsIndexPacket(const DriverDataBlock& block)
{
    if (m_pNews)
        m_pNews->OnNewsIndexPacket(block);
}

void CNewsDataReceivers::OnNewsItemsPacket(const DriverDataBlock& block)
{
    if (m_pNews)
        m_pNews->OnNewsItemsPacket(block);
}
