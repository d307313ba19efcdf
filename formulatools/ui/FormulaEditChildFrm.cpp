#include "formulatools/ui/FormulaEditChildFrm.h"

#include "formulatools/ui/FormulaEditCtrl.h"
#include "formulatools/ui/FormulaEditView.h"
#include "platform/gui/GuiApp.h"
#include "platform/uikit/MdiTabClient.h"
#include "shell/mainframe/MainFrame.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

QPointer<CFormulaEditChildFrm> g_editorFrame;
QPointer<QWidget> g_previousChild;

CMdiTabClient* TabClient()
{
    auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    return frame ? frame->TabClient() : nullptr;
}

} // namespace

CFormulaEditDoc& CFormulaEditDoc::Shared()
{
    static CFormulaEditDoc document;
    return document;
}

CFormulaEditChildFrm::CFormulaEditChildFrm(QWidget* parent) : QWidget(parent), m_pView(new CFormulaEditView(this))
{
    setWindowTitle("公式编辑");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pView);
    g_editorFrame = this;
}

CFormulaEditChildFrm::~CFormulaEditChildFrm()
{
    if (g_editorFrame == this)
        g_editorFrame = nullptr;
}

CFormulaEditChildFrm* CFormulaEditChildFrm::Current() { return g_editorFrame.data(); }

CFormulaEditChildFrm* OpenFormulaEditor(CFormulaObject* formula, bool isNew, CFormulaTreeCtrl* tree)
{
    CMdiTabClient* tabs = TabClient();
    if (!tabs)
        return nullptr;
    (void)CFormulaEditDoc::Shared();
    if (tabs->ActiveWindow() != g_editorFrame.data())
        g_previousChild = tabs->ActiveWindow();
    CFormulaEditChildFrm* frame = g_editorFrame.data();
    if (!frame) {
        frame = new CFormulaEditChildFrm(tabs->ClientArea());
        tabs->AddWindow(frame, "公式编辑");
        frame->View().onClosed = [tabs = QPointer<CMdiTabClient>(tabs)] {
            if (!tabs || !g_editorFrame)
                return;
            tabs->HideWindow(g_editorFrame.data());
            if (g_previousChild && tabs->IndexOf(g_previousChild.data()) >= 0)
                tabs->Activate(g_previousChild.data());
        };
    }
    tabs->Activate(frame);
    frame->show();
    // Opening another formula drops what was not confirmed.
    frame->View().SetFormula(formula, isNew, tree);
    frame->View().ExchangeFormula(false);
    frame->View().Editor().setFocus();
    return frame;
}
