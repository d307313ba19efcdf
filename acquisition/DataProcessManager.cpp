#include "acquisition/DataProcessManager.h"

CDataProcessManager* g_pDataProcessManager = nullptr;

CDataProcessManager::CDataProcessManager(const CSettingsManager* settings) : m_driverProcess(settings) {}

CDataProcessManager::~CDataProcessManager() = default;
