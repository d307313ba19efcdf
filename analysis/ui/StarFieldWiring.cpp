#include "analysis/ui/StarFieldWiring.h"

#include "analysis/StarFieldGroup.h"
#include "analysis/StarFieldObj.h"
#include "analysis/ui/StarFieldRegion.h"
#include "analysis/ui/StarFieldView.h"
#include "chartcore/BaseGraphicCtrl.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/MessageBox.h"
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

CWorkSpaceManager*& Workspaces()
{
    static CWorkSpaceManager* workspaces = nullptr;
    return workspaces;
}

CBaseChartRegion* MakeRegion(uintptr_t)
{
    return new CStarFieldRegion;
}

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
// there is none), showing a fresh default definition.
bool NewStarField()
{
    CWorkSpaceManager* workspaces = Workspaces();
    CLogicWorkSpace* live = workspaces ? workspaces->GetLiveWorkSpace() : nullptr;
    if (!live)
        return false;
    CLogicChildWindow* window = live->FindFirstOfKind(CWK_STAR_FIELD);
    if (!window) {
        if (!live->OpenChildWindow(CWK_STAR_FIELD))
            return false;
        window = live->FindFirstOfKind(CWK_STAR_FIELD);
    }
    if (!window)
        return false;
    if (IChildWindowHost* host = live->GetHost())
        host->ShowChildFrame(window, true);
    if (CStarFieldRegion* star = StarFieldOf(window)) {
        const CStarFieldObj fresh;
        star->ApplyDefinition(fresh);
    }
    return true;
}

} // namespace

void InstallStarFieldDefinitionHooks()
{
    StarFieldDefinitionHooks hooks;
    hooks.create = [] { return std::unique_ptr<CQVArchiveObj>(new CStarFieldObj); };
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
    if (!HasStarFieldDefinitionHooks())
        InstallStarFieldDefinitionHooks();
    if (globals.profile)
        CStarFieldObj::SetFolder(globals.profile->m_strStarfieldFolder);
    globals.starFields.Create().LoadAll();
    Workspaces() = globals.globalManagers ? &globals.globalManagers->WorkSpaces() : nullptr;
    CMoraineDoc* document = globals.document.Get();
    CStarFieldRegion::CurrentListBlock() = [document] { return document ? document->m_pCurrentBlock : nullptr; };
    RegisterRegionKind(CStarFieldRegion::kKind, &MakeRegion);
    RegisterChildViewMaker(CWK_STAR_FIELD, [](CLogicChildWindow* window) { return new CStarFieldView(window); });
    RegisterSubsystemCommand(kCmdNewStarField, [](unsigned, CSecurities*) { return NewStarField(); });
    // The list dialog that opens and deletes saved star fields comes later.
    for (unsigned id : {kCmdDeleteStarField, kCmdOpenStarField})
        RegisterSubsystemCommand(id, [](unsigned, CSecurities*) {
            ShowNotProvided("星空图");
            return true;
        });
}

void RemoveStarField()
{
    for (unsigned id : {kCmdNewStarField, kCmdDeleteStarField, kCmdOpenStarField})
        RegisterSubsystemCommand(id, nullptr);
    RegisterChildViewMaker(CWK_STAR_FIELD, nullptr);
    RegisterRegionKind(CStarFieldRegion::kKind, nullptr);
    CStarFieldRegion::CurrentListBlock() = nullptr;
    Workspaces() = nullptr;
}
