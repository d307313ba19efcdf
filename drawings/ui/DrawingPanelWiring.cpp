/*
 * Connects the drawing list to the management panel, to the charts' symbol picker and to the tool
 * editor's icon picker. Installing stores the list in one shared static record and hands out
 * function hooks, and those hooks read the record when they are called later. The tree is made
 * when the panel asks for it, and the picker when it is first shown. Removal unhooks everything
 * before it destroys the picker and forgets the list.
 */
#include "drawings/ui/DrawingPanelWiring.h"

#include "chartwindows/ui/ChartWindowServices.h"
#include "drawings/PaintObjList.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "drawings/ui/PaintObjTreeCtrl.h"
#include "drawings/ui/SpecialCharDlg.h"
#include "platform/gui/GuiApp.h"
#include "shell/accel/ui/AddAccelToolDlg.h"
#include "shell/mainframe/CenterPanel.h"

#include <memory>

namespace {

// The list is borrowed and must stay alive until removal; the picker is owned here.
struct SDrawingPanelInstalled {
    CPaintObjList* list = nullptr;
    std::unique_ptr<CSpecialCharDlg> picker;
};

SDrawingPanelInstalled& DrawingPanelInstalled()
{
    static SDrawingPanelInstalled installed;
    return installed;
}

std::unique_ptr<CWnd> MakeDrawingTree(CWnd* tabControl, UINT id)
{
    // The tree takes the list as it is at this moment, so the list has to be stored before the
    // panel can ask for a tree.
    auto tree = std::make_unique<CPaintObjTreeCtrl>(DrawingPanelInstalled().list);
    if (!tree->Create(WS_VISIBLE | WS_CHILD, CRect(0, 0, 235, 120), tabControl, id))
        return nullptr;
    tree->SetStyle(0);
    // Only a raw pointer is registered, since ownership goes to the caller with the return value.
    CPaintObjTreeCtrl::SetMainTree(tree.get());
    return tree;
}

void ShowPicker(CWnd* parent)
{
    SDrawingPanelInstalled& installed = DrawingPanelInstalled();
    // One picker for the whole program, so it belongs to the main window
    // rather than to the chart that first showed it.
    if (!installed.picker)
        installed.picker = std::make_unique<CSpecialCharDlg>(AfxGetMainWnd() ? AfxGetMainWnd() : parent);
    // The picker object can exist without a window, so the window is made again when it is
    // missing.
    if (!installed.picker->IsWindow())
        installed.picker->Create(FALSE);
    installed.picker->ShowWindow(SW_SHOW);
}

IPaneDrawing* TakePickedSymbol(CSecurities* security)
{
    SDrawingPanelInstalled& installed = DrawingPanelInstalled();
    CSpecialCharDlg* picker = installed.picker.get();
    // A selection counts only while the picker is visible; hiding it makes the next chart click an
    // ordinary one.
    if (!picker || !picker->IsWindow() || !picker->IsWindowVisible() || !installed.list)
        return nullptr;
    SSpecialSelection selection;
    if (!picker->GetSelection(selection))
        return nullptr;
    CPaintObject* symbol = installed.list->NewPaintObject(PAINT_SYMBOL, security);
    if (!symbol)
        return nullptr;
    ApplySpecialSelection(*symbol, selection);
    // One pick places one symbol. The selection is cleared only after the object exists, so a
    // failed creation leaves the pick in place.
    picker->ClearSelection();
    return symbol;
}

} // namespace

CSpecialCharDlg* GetSymbolPicker() { return DrawingPanelInstalled().picker.get(); }

void InstallDrawingPanelAndPicker(CPaintObjList* list)
{
    DrawingPanelInstalled().list = list;
    SetCenterPanelTree(CENTER_TAB_DRAWINGS, {&MakeDrawingTree, [](CWnd* tree) {
                                                 // Sets made on the charts since show on the tab's next look.
                                                 if (auto* drawings = dynamic_cast<CPaintObjTreeCtrl*>(tree))
                                                     drawings->RefreshAll();
                                             }});
    // The chart's file commands change the file the tree's root names.
    if (auto files = ChartWindowServices().drawingFiles)
        ChartWindowServices().drawingFiles = [files](unsigned id, CWnd* parent, CSecurities* security,
                                                     uint16_t cycle) {
            // The earlier handler runs first and the tree is refreshed whatever it returns,
            // because save as (22912) changes the file yet reports false.
            const bool changed = files(id, parent, security, cycle);
            if (CPaintObjTreeCtrl* tree = CPaintObjTreeCtrl::GetMainTree())
                tree->RefreshAll();
            return changed;
        };
    ChartWindowServices().showSymbolPicker = &ShowPicker;
    ChartWindowServices().takePickedSymbol = &TakePickedSymbol;
    CAddAccelToolDLg::SetImagePicker(&CSpecialCharDlg::PickIcon);
}

void RemoveDrawingPanelAndPicker()
{
    CAddAccelToolDLg::SetImagePicker(nullptr);
    ChartWindowServices().showSymbolPicker = nullptr;
    ChartWindowServices().takePickedSymbol = nullptr;
    SetCenterPanelTree(CENTER_TAB_DRAWINGS, {});
    // The window goes before its object. The wrapped drawingFiles hook is not reset here;
    // RemoveDrawings clears it right after this call.
    if (DrawingPanelInstalled().picker && DrawingPanelInstalled().picker->IsWindow())
        DrawingPanelInstalled().picker->DestroyDialog();
    DrawingPanelInstalled().picker.reset();
    DrawingPanelInstalled().list = nullptr;
}
