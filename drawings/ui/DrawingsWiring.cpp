#include "drawings/ui/DrawingsWiring.h"

#include "chartcore/ui/ChartPaintTables.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "drawings/PaintObjList.h"
#include "drawings/PaintObject.h"
#include "drawings/PaneDrawingStore.h"
#include "drawings/ui/DcPaintSink.h"
#include "drawings/ui/DrawingEditCommands.h"
#include "drawings/ui/DrawingFileCommands.h"
#include "drawings/ui/DrawingPanelWiring.h"
#include "shell/document/MoraineDoc.h"

#include <QTimer>

#include <memory>

namespace {

struct SDrawingsInstalled {
    CPaintObjList* list = nullptr;
    CMoraineDoc* document = nullptr;
    std::unique_ptr<CPaneDrawingStore> store;
    bool refreshPending = false;
};

SDrawingsInstalled g_installed;

// One sink for all the drawings of a pane: their clip and font are set once.
void PaintDrawings(CDC* dc, const std::vector<CPaintObject*>& objects)
{
    if (!dc)
        return;
    CDcPaintSink sink(dc, CurrentChartPaintContext());
    for (CPaintObject* object : objects)
        object->Draw(&sink, TRUE, FALSE);
}

// The views hear of a change once the command that made it has ended, so no
// chart is rebuilt under the pane that is removing a drawing. A repaint is
// enough: every pane looks its drawing set up again when it paints.
void ChartsChanged(bool, bool)
{
    if (g_installed.refreshPending)
        return;
    g_installed.refreshPending = true;
    QTimer::singleShot(0, [] {
        if (!g_installed.refreshPending)
            return; // taken out meanwhile
        g_installed.refreshPending = false;
        if (g_installed.document)
            g_installed.document->NotifyAllViews(false, false);
    });
}

} // namespace

void InstallDrawings(CPaintObjList* list, CMoraineDoc* document)
{
    if (!list)
        return;
    g_installed.list = list;
    g_installed.document = document;
    g_installed.store = std::make_unique<CPaneDrawingStore>(*list, &PaintDrawings);
    SetPaneDrawingStore(g_installed.store.get());
    list->SetChartsChangedHandler(&ChartsChanged);
    ChartWindowServices().drawingFiles = [list](unsigned id, CWnd* parent, CSecurities* security, uint16_t cycle) {
        return RunDrawingFileCommand(*list, id, parent, security, cycle);
    };
    ChartWindowServices().editDrawing = [list](unsigned id, CWnd* parent, IPaneDrawing* drawing, int barCount,
                                               const std::function<void()>& repaint) {
        return RunDrawingEditCommand(*list, id, parent, dynamic_cast<CPaintObject*>(drawing), barCount, repaint);
    };
    ChartWindowServices().isTextDrawing = [](const IPaneDrawing* drawing) {
        const auto* object = dynamic_cast<const CPaintObject*>(drawing);
        return object && IsTextDrawing(*object);
    };
    InstallDrawingPanelAndPicker(list);
}

void RemoveDrawings()
{
    if (!g_installed.list)
        return;
    RemoveDrawingPanelAndPicker();
    ChartWindowServices().drawingFiles = nullptr;
    ChartWindowServices().editDrawing = nullptr;
    ChartWindowServices().isTextDrawing = nullptr;
    g_installed.list->SetChartsChangedHandler(nullptr);
    if (g_installed.list->IsModified())
        g_installed.list->Save();
    SetPaneDrawingStore(nullptr);
    g_installed = SDrawingsInstalled();
}
