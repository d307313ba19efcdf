/*
 * Connects the star field to the running program and carries out its new, open and delete
 * commands. InstallStarField loads the saved definitions and then registers the region, view,
 * handlers and commands; RemoveStarField takes those registrations back. New and open both end in
 * ShowInStarFieldWindow, which finds the live workspace through the pointer held by Workspaces().
 * The layout record's hooks have a lifetime of their own: they are set during static
 * initialisation and RemoveStarField leaves them in place.
 */
#include "analysis/ui/StarFieldWiring.h"

#include "analysis/StarFieldGroup.h"
#include "analysis/StarFieldObj.h"
#include "analysis/ui/StarFieldListDlg.h"
#include "analysis/ui/StarFieldRegion.h"
#include "analysis/ui/StarFieldView.h"
#include "analysis/ui/StarViewSetDlg.h"
#include "chartcore/BaseGraphicCtrl.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "resources/StringTable.h"
#include "panels/ui/SheetRegionContainer.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/document/MoraineDoc.h"
#include "shell/layout/PanelRecords.h"
#include "shell/mainframe/ChildViewFactory.h"
#include "shell/startup/GlobalManagers.h"
#include "shell/startup/GlobalObjectTable.h"
#include "shell/ui/BaseView.h"
#include "shell/workspace/ChildWindowHost.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"
#include "shell/workspace/LogicWorkSpace.h"
#include "shell/workspace/WorkSpaceManager.h"

#include <memory>

namespace {

constexpr unsigned kCmdNewStarField = 23371;    // "新建星空图(&N)"
constexpr unsigned kCmdDeleteStarField = 23372; // "删除星空图(&D)"
constexpr unsigned kCmdOpenStarField = 23373;   // "打开星空图(&O)"

// Returns a reference, so the install and remove functions assign through it. It is null until
// InstallStarField runs and again after RemoveStarField, so callers test it before use.
CWorkSpaceManager*& Workspaces()
{
    static CWorkSpaceManager* workspaces = nullptr;
    return workspaces;
}

CBaseChartRegion* MakeRegion(uintptr_t)
{
    return new CStarFieldRegion;
}

// Returns the first match in region order. A star field can be a region of the window itself or a
// sheet inside a container; containers are searched one level deep.
CStarFieldRegion* StarFieldOf(CLogicChildWindow* window)
{
    for (CBaseChartRegion* region : window->GetRegions()) {
        if (auto* star = dynamic_cast<CStarFieldRegion*>(region))
            return star;
        if (auto* container = dynamic_cast<CSheetRegionContainer*>(region))
            for (CSheetRegionBaseWnd* sheet : container->Regions())
                if (auto* star = dynamic_cast<CStarFieldRegion*>(sheet))
                    return star;
    }
    return nullptr;
}

// The star field window of the live workspace, brought forward (opened when
// there is none), showing the definition.
bool ShowInStarFieldWindow(const CStarFieldObj& definition)
{
    CWorkSpaceManager* workspaces = Workspaces();
    CLogicWorkSpace* live = workspaces ? workspaces->GetLiveWorkSpace() : nullptr;
    // Without a live workspace there is nowhere to open a window, and the command reports false.
    if (!live)
        return false;
    CLogicChildWindow* window = live->FindFirstOfKind(CWK_STAR_FIELD);
    if (!window) {
        if (!live->OpenChildWindow(CWK_STAR_FIELD))
            return false;
        // OpenChildWindow only reports success here, so the new window is looked up again by its
        // kind.
        window = live->FindFirstOfKind(CWK_STAR_FIELD);
    }
    if (!window)
        return false;
    if (IChildWindowHost* host = live->GetHost())
        host->ShowChildFrame(window, true);
    // The window is brought forward even when it holds no star field region; the definition is
    // then simply not applied.
    if (CStarFieldRegion* star = StarFieldOf(window))
        star->ApplyDefinition(definition);
    return true;
}

// "新建星空图": the settings on a fresh definition; on OK the window shows it.
bool NewStarField()
{
    // The fresh definition lives on the stack until this function returns, and nothing here adds
    // it to the saved group.
    CStarFieldObj fresh;
    CStarViewSetDlg dialog(AfxGetMainWnd());
    dialog.SetDefinition(&fresh);
    // Cancelling is a normal outcome and returns true; false is left for a window that could not
    // be shown.
    if (dialog.DoModal() != IDOK)
        return true;
    return ShowInStarFieldWindow(fresh);
}

// "打开星空图": a saved one picked in the list, then the window.
bool OpenStarField()
{
    CStarFieldListDlg dialog(GetStarFieldGroup(), AfxGetMainWnd());
    if (dialog.DoModal() != IDOK || !dialog.Chosen())
        return true;
    return ShowInStarFieldWindow(*dialog.Chosen());
}

// "删除星空图": a saved one picked in the list goes with its own file.
bool DeleteStarField()
{
    CStarFieldGroup* group = GetStarFieldGroup();
    CStarFieldListDlg dialog(group, AfxGetMainWnd());
    // IDOK alone is not enough: the list may close without a chosen entry, and the group is null
    // while the star field is not installed.
    if (dialog.DoModal() != IDOK || !dialog.Chosen() || !group)
        return true;
    // The name is copied before Remove runs, so the call does not depend on the chosen object
    // still existing while its entry is deleted.
    const std::string name = dialog.Chosen()->m_strName;
    if (group->Remove(name, true))
        QVMessageBox("删除成功", MB_OK | MB_ICONINFORMATION);
    else
        QVMessageBox("删除失败", MB_OK | MB_ICONWARNING);
    return true;
}

// Esc's last step in the star field: the workspace's quote lists come forward.
void ActivateQuoteLists()
{
    CWorkSpaceManager* workspaces = Workspaces();
    CLogicWorkSpace* live = workspaces ? workspaces->GetLiveWorkSpace() : nullptr;
    IChildWindowHost* host = live ? live->GetHost() : nullptr;
    if (!host)
        return;
    // There is no early exit: every quote list among the children is shown, in child order, not
    // just the first.
    for (CLogicChildWindow* window : live->Children())
        if (window->m_wKind == CWK_QUOTE_LIST)
            host->ShowChildFrame(window, true);
}

} // namespace

void InstallStarFieldDefinitionHooks()
{
    StarFieldDefinitionHooks hooks;
    hooks.create = [] { return std::unique_ptr<CQVArchiveObj>(new CStarFieldObj); };
    // Both sides arrive as the archive base class. If either is not a star field definition, the
    // cast gives null and the target stays as it was.
    hooks.copy = [](CQVArchiveObj& target, const CQVArchiveObj& source) {
        auto* to = dynamic_cast<CStarFieldObj*>(&target);
        const auto* from = dynamic_cast<const CStarFieldObj*>(&source);
        if (to && from)
            to->Copy(*from);
    };
    SetStarFieldDefinitionHooks(std::move(hooks));
}

namespace {
// Layouts and workspaces are read at start-up, before any subsystem is
// installed: a program holding the star field knows its record from the
// first moment, or a page it wrote would read as damaged at the next start.
const bool kDefinitionHooksInstalled = (InstallStarFieldDefinitionHooks(), true);
} // namespace

void InstallStarField(SMoraineGlobals& globals)
{
    // The hooks are normally in place since static initialisation; the test keeps a set that is
    // already installed from being replaced.
    if (!HasStarFieldDefinitionHooks())
        InstallStarFieldDefinitionHooks();
    // The folder must be set before LoadAll below reads the saved definitions. Without a profile
    // it is left unchanged.
    if (globals.profile)
        CStarFieldObj::SetFolder(globals.profile->m_strStarfieldFolder);
    CStarFieldGroup& group = globals.starFields.Create();
    group.LoadAll();
    SetStarFieldGroup(&group);
    CStarFieldRegion::NewStarFieldHandler() = [] { NewStarField(); };
    CStarFieldRegion::ActivateQuoteListsHandler() = [] { ActivateQuoteLists(); };
    // With no global managers this stays null, and showing a star field then returns false instead
    // of reaching a workspace.
    Workspaces() = globals.globalManagers ? &globals.globalManagers->WorkSpaces() : nullptr;
    CMoraineDoc* document = globals.document.Get();
    // The document pointer is captured once, but m_pCurrentBlock is read on each call, so the
    // region follows later changes of the current block. The document must outlive this handler,
    // or RemoveStarField must run first.
    CStarFieldRegion::CurrentListBlock() = [document] { return document ? document->m_pCurrentBlock : nullptr; };
    RegisterRegionKind(CStarFieldRegion::kKind, &MakeRegion);
    RegisterChildViewMaker(CWK_STAR_FIELD, [](CLogicChildWindow* window) { return new CStarFieldView(window); });
    RegisterSubsystemCommand(kCmdNewStarField, [](unsigned, CSecurities*) { return NewStarField(); });
    RegisterSubsystemCommand(kCmdOpenStarField, [](unsigned, CSecurities*) { return OpenStarField(); });
    RegisterSubsystemCommand(kCmdDeleteStarField, [](unsigned, CSecurities*) { return DeleteStarField(); });
}

// Clears the entry points first, and the group and workspace pointers they use last, so no command
// stays registered over a cleared pointer. The group object itself remains in the globals.
void RemoveStarField()
{
    for (unsigned id : {kCmdNewStarField, kCmdDeleteStarField, kCmdOpenStarField})
        RegisterSubsystemCommand(id, nullptr);
    RegisterChildViewMaker(CWK_STAR_FIELD, nullptr);
    RegisterRegionKind(CStarFieldRegion::kKind, nullptr);
    CStarFieldRegion::CurrentListBlock() = nullptr;
    CStarFieldRegion::NewStarFieldHandler() = nullptr;
    CStarFieldRegion::ActivateQuoteListsHandler() = nullptr;
    SetStarFieldGroup(nullptr);
    Workspaces() = nullptr;
}
