/*
 * Answers program-level requests by passing them to the interfaces registered on the services
 * object, and tests those pointers first, so a missing workspace, editor or news subsystem yields
 * null or a skipped step. The editor and news requests note the active frame, find or create their
 * window, bring it forward and then fill it. The scheme's drawing objects are owned here and
 * published through a global pointer, which has to be set and cleared in step with their lifetime.
 */
#include "shell/ui/AppServices.h"

#include "shell/ui/BaseChildFrame.h"
#include "shell/ui/BaseDockingFrame.h"
#include "shell/scheme/ui/SchemeDrawObjects.h"

CWnd* CAppServices::OpenChildWindow(uint16_t kind, int)
{
    if (!m_pWorkspace || !m_pWorkspace->HasCurrentWorkspace())
        return nullptr;
    return m_pWorkspace->OpenChildWindow(kind);
}

namespace {

CAppServices* g_pAppServices = nullptr;

} // namespace

CAppServices* GetAppServices() { return g_pAppServices; }
void SetAppServices(CAppServices* services) { g_pAppServices = services; }

CWnd* CAppServices::EditFormula(CFormulaObject* formula, CWnd* treeCtrl, BOOL isNew)
{
    // Read before anything is opened or activated, since activation changes which frame is active.
    // Without a workspace the earlier value stays.
    if (m_pWorkspace)
        m_pPreviousActiveFrame = m_pWorkspace->GetActiveFrame();
    // The frame is reused until OnEditorFrameClosed clears the pointer; a failed creation leaves
    // it null, so the next call tries again.
    if (!m_pEditorFrame) {
        m_pEditorFrame = m_pEditor ? m_pEditor->CreateEditorFrame() : nullptr;
        if (!m_pEditorFrame)
            return nullptr;
    }
    if (m_pWorkspace)
        m_pWorkspace->ActivateFrame(m_pEditorFrame);
    if (m_pEditor)
        m_pEditor->EditInFrame(m_pEditorFrame, formula, treeCtrl, isNew);
    return m_pEditorFrame;
}

CWnd* CAppServices::OpenNewsWindow(int value1, int value2)
{
    if (m_pWorkspace)
        m_pPreviousActiveFrame = m_pWorkspace->GetActiveFrame();
    // An existing news frame wins: the docked window is looked for only when this pointer is null.
    CWnd* frame = g_pNewsFrame;
    if (!frame) {
        if (!m_pWorkspace || !m_pWorkspace->HasCurrentWorkspace())
            return nullptr;
        // A news window docked in the workspace takes the source and stays where it is.
        CWnd* open = m_pWorkspace->FindChildWindowFrame(kNewsChildWindowKind);
        if (open && GetBaseFrameKind(open) == FRAMEKIND_DOCKING) {
            if (m_pNews)
                m_pNews->SetSource(open, value1, value2);
            return open;
        }
        // The news frame sets g_pNewsFrame itself while it exists.
        frame = m_pWorkspace->OpenChildWindow(kNewsChildWindowKind);
        if (!frame)
            return nullptr;
    }
    if (m_pWorkspace)
        m_pWorkspace->ActivateFrame(frame);
    if (m_pNews)
        m_pNews->SetSource(frame, value1, value2);
    return frame;
}

void CAppServices::OnAppAbout(const SAboutIdentity& identity, CWnd* parent)
{
    CAboutDlg dlg(identity, parent);
    dlg.DoModal();
}

void CAppServices::CreatePensAndFonts(const CSettingsManager& settings)
{
    m_drawObjects = std::make_unique<CSchemeDrawObjects>(settings);
    SetSchemeDrawObjects(m_drawObjects.get());
}

bool CAppServices::RebuildPensAndFonts(const CSettingsManager& settings)
{
    if (!m_drawObjects)
        CreatePensAndFonts(settings);
    else
        m_drawObjects->Rebuild(settings);
    return true;
}

void CAppServices::DeletePensAndFonts()
{
    // Unpublish before destroying, so nobody can fetch a dangling pointer; an object published by
    // someone else stays in place.
    if (GetSchemeDrawObjects() == m_drawObjects.get())
        SetSchemeDrawObjects(nullptr);
    m_drawObjects.reset();
}
