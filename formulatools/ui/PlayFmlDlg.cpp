/*
 * Plays the formulas of a tree into the active chart, one per timer tick. OnPlayPause checks the
 * speed and starts the timer; each tick runs OnNext, where Step moves the tree selection to the
 * next formula and ShowItem hands it to the chart. The previous and next buttons use the same path
 * without the timer. The tree selection is the only record of the playing position, so a formula
 * the user selects there is where the next step starts from. Closing by the window or by cancel
 * goes through Close, which stops the timer before the dialog is destroyed.
 */
#include "formulatools/ui/PlayFmlDlg.h"

#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "formula/FormulaObject.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "shell/workspace/ChildWindowKinds.h"

#include <QGuiApplication>
#include <QIntValidator>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdlib>
#include <functional>

namespace {

constexpr uint16_t kPlayerTreeMode = 3;

// Takes F5 pressed in the window (or any control in it) before the control does.
class F5Filter : public QObject {
public:
    // The window is the filter's parent, so Qt deletes the filter with it and drops it from the
    // application. No one else has to remove it.
    F5Filter(QWidget* window, std::function<void()> act) : QObject(window), m_window(window), m_act(std::move(act)) {}
    bool eventFilter(QObject* target, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(e)->key() != Qt::Key_F5)
            return false;
        auto* w = qobject_cast<QWidget*>(target);
        // Installed on the application, the filter sees the events of all its windows; this test
        // leaves F5 alone outside the player.
        if (!w || (w != m_window && !m_window->isAncestorOf(w)))
            return false;
        m_act();
        return true;
    }

private:
    QWidget* m_window;
    std::function<void()> m_act;
};

UINT PlayTemplate()
{
    // Registers the template only when it is not found, so opening the player again does not add a
    // second one.
    if (!FindDialogTemplate(IDD_PLAY_FML))
        RegisterDialogTemplate({IDD_PLAY_FML, "播放公式", 170, 260,
                                {{DlgCtl::Static, 0, "速度(次/分)"},
                                 {DlgCtl::Edit, IDC_PLAY_SPEED, "60"},
                                 {DlgCtl::Button, IDC_PLAY_PREVIOUS, "上一个"},
                                 {DlgCtl::Button, IDC_PLAY_NEXT, "下一个"},
                                 {DlgCtl::Button, IDC_PLAY_PLAY, "播放"},
                                 {DlgCtl::Button, IDC_PLAY_SIZE, "<<"},
                                 {DlgCtl::Static, IDC_PLAY_TEXT, ""},
                                 {DlgCtl::Custom, IDC_FORMULA_TREE, ""}}});
    return IDD_PLAY_FML;
}

} // namespace

CPlayFmlDlg::CPlayFmlDlg(CWnd* parent) : CQVModelessDlg(PlayTemplate(), parent) {}

CPlayFmlDlg::~CPlayFmlDlg() = default;

int CPlayFmlDlg::StepMilliseconds(int speed)
{
    // The fraction is cut off: 180 a minute gives 333 ms. Zero or less gives 0 instead of a
    // division by zero.
    return speed > 0 ? static_cast<int>(60.0 / speed * 1000.0) : 0;
}

void CPlayFmlDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVModelessDlg::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_FORMULA_TREE);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_tree.Create(WS_VISIBLE, CRect(0, 0, 200, 260), this, 0);
    layout->addWidget(m_tree.GetWidget());
    area->setMinimumHeight(240);
    if (auto* speed = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_PLAY_SPEED)))
        speed->setValidator(new QIntValidator(0, 999, speed)); // digits only; the range is checked on play
    // F5 plays or pauses wherever the focus is in the player, the speed edit included.
    QWidget* body = GetWidget();
    qApp->installEventFilter(new F5Filter(body, [this] { OnPlayPause(); }));
}

BOOL CPlayFmlDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    QWidget* w = GetWidget();
    // The corner position is worked out once and reused at later starts of the same object.
    // QRect::right() lies one pixel inside the edge, hence the + 1: a right edge of 1920 and a
    // width of 400 give x = 1919 + 1 - 400 - 50 = 1470.
    if (!m_bPlaced) {
        const QRect screen = w->screen() ? w->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
        const QSize size = w->frameGeometry().size();
        m_position = QPoint(screen.right() + 1 - size.width() - 50, screen.bottom() + 1 - size.height() - 100);
        m_bPlaced = true;
    }
    w->move(m_position);
    m_tree.SetTreeMode(kPlayerTreeMode);
    m_tree.SetOwner(this);
    m_tree.CollapseKinds();
    // The full size must be taken before any toggling, while the tree still has its room. The
    // compact size keeps the width and ends 5 pixels below the text line.
    m_fullSize = w->size();
    const QWidget* text = GetDlgItemWidget(IDC_PLAY_TEXT);
    m_compactSize = QSize(m_fullSize.width(), text ? text->geometry().bottom() + 1 + 5 : m_fullSize.height());
    SetDlgItemText(IDC_PLAY_SPEED, std::to_string(m_nSpeed));
    // OnToggleSize applies the state named by the flag and then flips it, so this opens the player
    // at full size and makes the next click shrink it.
    m_bExpandNext = true;
    OnToggleSize();
    if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(IDC_PLAY_PREVIOUS)))
        b->setToolTip("上一个");
    if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(IDC_PLAY_NEXT)))
        b->setToolTip("下一个");
    SetPlaying(false);
    return TRUE;
}

bool CPlayFmlDlg::ReadSpeed()
{
    const std::string text = GetDlgItemText(IDC_PLAY_SPEED);
    char* end = nullptr;
    const long speed = std::strtol(text.c_str(), &end, 10);
    // *end rejects anything after the digits. A 0 or 999 gets past the edit's validator and is
    // refused here; m_nSpeed changes only when the check passes.
    if (text.empty() || *end || speed < kMinSpeed || speed > kMaxSpeed) {
        QVMessageBox(Format("请输入%d至%d之间的值", kMinSpeed, kMaxSpeed));
        return false;
    }
    m_nSpeed = static_cast<int>(speed);
    return true;
}

void CPlayFmlDlg::SetPlaying(bool on)
{
    m_bPlaying = on;
    // The first step comes after 100 ms whatever the speed, so pressing play shows a formula
    // almost at once. OnTimer then sets the real interval.
    if (on)
        SetTimer(kStepTimer, 100);
    else
        KillTimer(kStepTimer);
    SetDlgItemText(IDC_PLAY_PLAY, on ? "暂停" : "播放");
    if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(IDC_PLAY_PLAY)))
        b->setToolTip(on ? "暂停 F5" : "播放 F5");
}

void CPlayFmlDlg::OnPlayPause()
{
    // The speed is read only when starting, so a wrong entry cannot keep the user from pausing.
    if (!m_bPlaying && !ReadSpeed())
        return;
    SetPlaying(!m_bPlaying);
}

void CPlayFmlDlg::OnTimer(UINT_PTR id)
{
    if (id != kStepTimer) {
        CQVModelessDlg::OnTimer(id);
        return;
    }
    // The timer is stopped during the step and set again afterwards, so a slow chart cannot pile
    // up ticks; the interval counts from the end of the step and uses the latest speed.
    KillTimer(kStepTimer);
    OnNext();
    if (m_strShown.empty()) {
        SetPlaying(false); // nothing can be shown: no chart is active
        return;
    }
    if (m_bPlaying)
        SetTimer(kStepTimer, static_cast<UINT>(StepMilliseconds(m_nSpeed)));
}

void CPlayFmlDlg::Step(bool forward)
{
    // Composite conditions are passed over; every formula item is a stop.
    for (int guard = 0; guard < 10000; ++guard) {
        HTREEITEM item = forward ? m_tree.SelectNextFormula() : m_tree.SelectPreviousFormula();
        if (!item)
            return;
        if (m_tree.GetItemKind(item) == FTI_FORMULA) {
            ShowItem();
            return;
        }
    }
}

void CPlayFmlDlg::OnNext() { Step(true); }

void CPlayFmlDlg::OnPrevious() { Step(false); }

void CPlayFmlDlg::ShowItem()
{
    auto* view = dynamic_cast<CSecChartView*>(ActiveViewOfKind(CWK_CHART));
    CFormulaObject* formula = m_tree.SelectedFormula();
    if (!view || !formula)
        return;
    CMainChartWnd* chart = view->Logic().MainChart();
    if (!chart)
        return;
    // From here on a chart has been found; the earlier returns leave m_strShown as it was, and
    // OnTimer stops playing if it is still empty.
    chart->SetIndicator(formula, nullptr, false, nullptr, true);
    m_strShown = formula->m_strName;
    SetDlgItemText(IDC_PLAY_TEXT, formula->m_strName + " " + formula->m_strDescription);
    // Makes the player the active window again after the chart was changed, so its keys go on
    // working.
    GetWidget()->activateWindow();
}

void CPlayFmlDlg::OnSpeedChange()
{
    if (!m_bPlaying || !ReadSpeed())
        return;
    // Setting the same timer id replaces the running interval, so a new speed takes effect in 100
    // ms instead of after the old wait, which at 1 a minute could be 60 seconds.
    SetTimer(kStepTimer, 100);
}

void CPlayFmlDlg::OnToggleSize()
{
    QWidget* w = GetWidget();
    // m_bExpandNext names the state this call brings about, not the present one; size, caption,
    // tooltip and tree must all use it before it is flipped at the end.
    w->resize(m_bExpandNext ? m_fullSize : m_compactSize);
    SetDlgItemText(IDC_PLAY_SIZE, m_bExpandNext ? "<<" : ">>");
    if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(IDC_PLAY_SIZE)))
        b->setToolTip(m_bExpandNext ? "高级 <<" : "高级 >>");
    if (QWidget* area = GetCustomArea(IDC_FORMULA_TREE))
        area->setVisible(m_bExpandNext);
    m_bExpandNext = !m_bExpandNext;
}

void CPlayFmlDlg::Close()
{
    if (m_bPlaying)
        SetPlaying(false);
    DestroyDialog();
}

LRESULT CPlayFmlDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CLOSE) {
        Close();
        return 0;
    }
    return CQVModelessDlg::WindowProc(msg, wParam, lParam);
}

BOOL CPlayFmlDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // The high word tells a text change from a click, so the edit is handled apart from the
    // buttons.
    if (id == IDC_PLAY_SPEED && HIWORD(wParam) == EN_CHANGE) {
        OnSpeedChange();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
        case IDC_PLAY_PLAY: OnPlayPause(); return TRUE;
        case IDC_PLAY_SIZE: OnToggleSize(); return TRUE;
        case IDC_PLAY_PREVIOUS: OnPrevious(); return TRUE;
        case IDC_PLAY_NEXT: OnNext(); return TRUE;
        case IDCANCEL: Close(); return TRUE;
        default: break;
        }
    }
    return CQVModelessDlg::OnCommand(wParam, lParam);
}
