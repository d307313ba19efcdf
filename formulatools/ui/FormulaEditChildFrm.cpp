/*
 * Hosts the formula editor as a tab of the main window and keeps one such frame for reuse.
 * OpenFormulaEditor goes through the application services when they exist, else straight to the
 * editor windows object: CreateEditorFrame finds or makes the frame, then EditInFrame activates it
 * and hands the formula to the view. Closing the editor only hides its tab and returns to the tab
 * used before. The frame's menu holds no logic; it forwards command ids to the view.
 */
#include "formulatools/ui/FormulaEditChildFrm.h"

#include "formulatools/ui/FormulaEditCtrl.h"
#include "formulatools/ui/FormulaEditView.h"
#include "formulatools/ui/FormulaTreeCtrl.h"
#include "platform/gui/GuiApp.h"
#include "platform/uikit/MdiTabClient.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/ui/AppServices.h"
#include "shell/scheme/ui/SchemeDialogColours.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QVBoxLayout>

#include <vector>

namespace {

// The frame's menu: the source as a text file, and the code editor's edit commands.
struct SFrameMenuItem {
    UINT id; // 0: a separator
    const char* text;
};
struct SFrameMenu {
    const char* title;
    std::vector<SFrameMenuItem> items;
};
// The ids go unchanged to the view's RunCommand and IsCommandEnabled, so an entry added here needs
// a command the view knows.
const SFrameMenu kFrameMenus[] = {
    {"文件(&F)", {{57601, "导入文本(&O)..."}, {57603, "保存文本(&S)"}, {57604, "另存文本(&A)..."}}},
    {"编辑(&E)", {{57643, "撤消(&U)"}, {57644, "恢复(&R)"}, {0, ""}, {57635, "剪切(&T)"}, {57634, "复制(&C)"}, {57637, "粘贴(&P)"}}},
};

// Both are guarded pointers that become null when the widget is destroyed, so a closed tab leaves
// no dangling pointer.
QPointer<CFormulaEditChildFrm> g_editorFrame;
QPointer<QWidget> g_previousChild;

CMdiTabClient* TabClient()
{
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    // Null when there is no main window or it is not a CMainFrame; the callers then open no
    // editor.
    return frame ? frame->TabClient() : nullptr;
}

class CFormulaEditorWindows : public IFormulaEditorWindows {
public:
    CWnd* CreateEditorFrame() override
    {
        CMdiTabClient* tabs = TabClient();
        if (!tabs)
            return nullptr;
        (void)CFormulaEditDoc::Shared();
        CFormulaEditChildFrm* frame = g_editorFrame.data();
        // A hidden frame is still found here and used again; a new one is made only after the old
        // one was destroyed.
        if (!frame) {
            frame = new CFormulaEditChildFrm(tabs->ClientArea());
            tabs->AddWindow(frame, "公式编辑");
            // The tab client is captured as a guarded pointer, because the callback may run after
            // it is gone.
            frame->View().onClosed = [tabs = QPointer<CMdiTabClient>(tabs)] {
                if (!tabs || !g_editorFrame)
                    return;
                tabs->HideWindow(g_editorFrame.data());
                // The earlier tab may still exist but have left the tab client, so its place there
                // is checked as well.
                if (g_previousChild && tabs->IndexOf(g_previousChild.data()) >= 0)
                    tabs->Activate(g_previousChild.data());
            };
        }
        return CWnd::FromHandle(frame);
    }

    void EditInFrame(CWnd* frameWnd, CFormulaObject* formula, CWnd* treeCtrl, BOOL isNew) override
    {
        CMdiTabClient* tabs = TabClient();
        auto* frame = frameWnd ? dynamic_cast<CFormulaEditChildFrm*>(frameWnd->GetWidget()) : nullptr;
        if (!tabs || !frame)
            return;
        // Remembered only when another tab is active. Opening a second formula from within the
        // editor would otherwise make the editor its own previous tab, and closing would lead back
        // to it.
        if (tabs->ActiveWindow() != frame)
            g_previousChild = tabs->ActiveWindow();
        tabs->Activate(frame);
        frame->show();
        // Opening another formula drops what was not confirmed.
        frame->View().SetFormula(formula, isNew != FALSE, dynamic_cast<CFormulaTreeCtrl*>(treeCtrl));
        frame->View().ExchangeFormula(false);
        frame->View().Editor().setFocus();
    }
};

} // namespace

CFormulaEditDoc& CFormulaEditDoc::Shared()
{
    // Built on the first call and kept until the program ends, so the document outlives each
    // frame.
    static CFormulaEditDoc document;
    return document;
}

CFormulaEditChildFrm::CFormulaEditChildFrm(QWidget* parent) : QWidget(parent), m_pView(new CFormulaEditView(this))
{
    setWindowTitle("公式编辑");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pMenuBar = new QMenuBar(this);
    // Keeps the menu inside the tab on platforms that would move it to a system-wide menu bar.
    m_pMenuBar->setNativeMenuBar(false);
    ApplySchemeToDialog(this);
    m_pMenuBar->setAutoFillBackground(true);
    for (const SFrameMenu& m : kFrameMenus) {
        QMenu* menu = m_pMenuBar->addMenu(QString::fromUtf8(m.title));
        for (const SFrameMenuItem& item : m.items) {
            if (item.id == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(item.text));
            // The id is stored in the action so that the handler for aboutToShow can ask about it
            // later; separators carry none and are skipped there.
            action->setData(item.id);
            QObject::connect(action, &QAction::triggered, this, [this, id = item.id] { m_pView->RunCommand(id); });
        }
        // Each item asks the view whether it can run now.
        QObject::connect(menu, &QMenu::aboutToShow, this, [this, menu] {
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    action->setEnabled(m_pView->IsCommandEnabled(action->data().toUInt()));
        });
    }
    layout->addWidget(m_pMenuBar);
    layout->addWidget(m_pView);
    // The constructor registers the frame itself, so Current() finds it however it was created.
    g_editorFrame = this;
}

CFormulaEditChildFrm::~CFormulaEditChildFrm()
{
    // Clears the pointer only if it means this frame, and does so before the services are told, so
    // that Current() no longer returns a frame being destroyed.
    if (g_editorFrame == this)
        g_editorFrame = nullptr;
    // The next edit makes a new window.
    if (CAppServices* app = GetAppServices())
        app->OnEditorFrameClosed();
}

CFormulaEditChildFrm* CFormulaEditChildFrm::Current() { return g_editorFrame.data(); }

IFormulaEditorWindows& FormulaEditorWindows()
{
    static CFormulaEditorWindows windows;
    return windows;
}

CFormulaEditChildFrm* OpenFormulaEditor(CFormulaObject* formula, bool isNew, CFormulaTreeCtrl* tree)
{
    CWnd* frame = nullptr;
    if (CAppServices* app = GetAppServices()) {
        frame = app->EditFormula(formula, tree, isNew ? TRUE : FALSE);
    } else {
        IFormulaEditorWindows& windows = FormulaEditorWindows();
        frame = windows.CreateEditorFrame();
        if (frame)
            windows.EditInFrame(frame, formula, tree, isNew ? TRUE : FALSE);
    }
    // Null when no frame could be made, for instance without a tab client, or when the window
    // returned is of another type.
    return frame ? dynamic_cast<CFormulaEditChildFrm*>(frame->GetWidget()) : nullptr;
}
