/*
 * Builds dialogs from templates as Qt widgets and gives them a message-style life. DoModal, or
 * Create with a template id, leads to BuildWindow, which makes the window, lays out the controls,
 * places it on the screen and then sends WM_INITDIALOG, whose handler loads variables into
 * controls. Signals from input controls and buttons come back as WM_COMMAND, and OnCommand picks
 * out OK and Cancel. UpdateData runs the DDX functions in either direction, and EndDialog records
 * the result that DoModal returns.
 */
#include "platform/gui/Dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/gui/QtConvert.h"
#include "platform/gui/ScreenFit.h"
#include "platform/gui/WndBridge.h"
#include "platform/text/Format.h"

namespace {

// MakeControl stores the control's id on its widget under this property name.
const char* const kIdProperty = "moraine_ctrl_id";

// Sends a control notification to the dialog the way controls do.
void notify(CDialog* dlg, UINT id, UINT code, QWidget* from)
{
    // A signal that arrives when the dialog has no window is dropped. The id travels in the low
    // word and the code in the high word, as OnCommand unpacks them.
    if (dlg && dlg->IsWindow())
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(from));
}

// Kinds that share a form row with the label before them. Before any other kind, such as a check
// box, the label gets a row of its own.
bool pairsWithLabel(DlgCtl k)
{
    return k == DlgCtl::Edit || k == DlgCtl::Password || k == DlgCtl::Combo || k == DlgCtl::DropList ||
           k == DlgCtl::List || k == DlgCtl::MultiEdit;
}

} // namespace

// The QDialog of a CDialog: events go to the CDialog first.
class CDialogWidget : public CRoutedWidget<QDialog> {
public:
    CDialogWidget(CDialog* owner, QWidget* parent, Qt::WindowFlags f) : CRoutedWidget<QDialog>(parent, f), owner_(owner) {}
    void done(int r) override { QDialog::done(r); }
    // Escape and Enter without a default button come here; they become commands.
    void reject() override
    {
        // Nothing closes here: the command reaches OnCancel, which decides. owner_ is used only
        // while the widget still has an owner.
        if (OwnerOfWidget(this))
            owner_->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    void accept() override
    {
        // The dialog stays open if OnOK finds a value it can't accept.
        if (OwnerOfWidget(this))
            owner_->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    // Closes for real. It goes round accept() and reject(), which would send the command again and
    // so lead back into EndDialog.
    void EndWith(int r) { QDialog::done(r); }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (CWnd* o = OwnerOfWidget(this))
            CWndBridge::Paint(o, e->region());
    }

private:
    CDialog* owner_;
};

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), m_nIDTemplate(templateId)
{
    m_inputToWidgetByDefault = true;
}

CDialog::~CDialog() = default;

// Qt::Dialog makes this a window of its own even with a parent. DoModal and EndDialog cast the
// widget to CDialogWidget, so the type made here must stay that or derive from it.
QWidget* CDialog::CreateWidget(QWidget* parent, Qt::WindowFlags flags)
{
    return new CDialogWidget(this, parent, flags | Qt::Dialog);
}

// Uses no template, so this path doesn't go through BuildControls.
BOOL CDialog::Create(const std::string& text, DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(text, style, rect, parent, id);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    // An existing window is kept as it is, and the new arguments are ignored.
    if (IsWindow())
        return TRUE;
    // Zero keeps the template id given to the constructor.
    if (templateId)
        m_nIDTemplate = templateId;
    if (parent)
        m_pParentWnd = parent;
    // Makes EndDialog hide the window instead of ending an event loop.
    m_modal = false;
    return BuildWindow(parent);
}

// The order matters: the controls must exist before the size is worked out and before
// WM_INITDIALOG, whose handler fills them.
BOOL CDialog::BuildWindow(CWnd* ownerParent)
{
    const DialogTemplate* tmpl = FindDialogTemplate(m_nIDTemplate);
    if (!tmpl)
        return FALSE;
    const CRect rc(0, 0, DialogUnitsToPixelsX(tmpl->widthDu), DialogUnitsToPixelsY(tmpl->heightDu));
    if (!CWnd::CreateEx(WS_EX_DLGMODALFRAME, tmpl->caption, WS_POPUP | WS_CAPTION | WS_SYSMENU, rc, ownerParent,
                        m_nIDTemplate))
        return FALSE;
    BuildControls(*tmpl);
    // Centre over the owner (the screen without one), as dialogs open, and
    // inside the screen's free area with every control on it, whatever the
    // scale: the template's size gives way, down to what the controls need.
    if (QWidget* w = GetWidget()) {
        QWidget* owner = w->parentWidget();
        const QRect area = AvailableScreenArea(owner ? owner->window() : w);
        const QPoint centre = owner ? owner->window()->geometry().center() : area.center();
        // Each dimension takes the larger value: a 300x200 template whose controls need 340x180
        // asks for 340x200.
        const QSize wanted = w->size().expandedTo(w->minimumSizeHint());
        const QMargins frame = WindowFrameMargins(w);
        const QRect placed = FitInArea(wanted, centre, area, frame);
        w->resize(placed.size());
        w->move(placed.topLeft() - QPoint(frame.left(), frame.top())); // a window's position is its frame's
    }
    // The handler may destroy the window, so IsWindow is asked again below and for the return
    // value.
    SendMessage(WM_INITDIALOG, 0, 0);
    // The caption is set by now: a dialog narrower than its title widens, so
    // that the window manager's title bar shows it whole (pages that go into
    // other dialogs have no caption).
    if (QWidget* w = IsWindow() ? GetWidget() : nullptr;
        w && !w->windowTitle().isEmpty() && w->width() < TitleBarWidth(w->windowTitle())) {
        QWidget* owner = w->parentWidget();
        const QRect area = AvailableScreenArea(owner ? owner->window() : w);
        const QMargins frame = WindowFrameMargins(w);
        // Keeps the height and asks for the same centre, so a dialog 200 wide with a title needing
        // 260 grows about 30 to each side where the screen has room.
        const QRect placed = FitInArea(QSize(TitleBarWidth(w->windowTitle()), w->height()),
                                       w->geometry().center(), area, frame);
        w->resize(placed.size());
        w->move(placed.topLeft() - QPoint(frame.left(), frame.top()));
    }
    return IsWindow();
}

// Makes the widget for one template entry and connects its signals to notify. Each connection has
// the widget as its context, so it ends with the widget. Initial text is set before connecting and
// sends no notification.
QWidget* CDialog::MakeControl(const DialogControl& c, QWidget* parent)
{
    QWidget* w = nullptr;
    const QString text = ToQString(c.caption);
    const UINT id = c.id;
    switch (c.kind) {
    case DlgCtl::Static: w = new QLabel(text, parent); break;
    case DlgCtl::Edit:
    case DlgCtl::Password: {
        auto* e = new QLineEdit(text, parent);
        if (c.kind == DlgCtl::Password)
            e->setEchoMode(QLineEdit::Password);
        // textChanged also fires when code sets the text, so EN_CHANGE doesn't prove that the user
        // typed.
        QObject::connect(e, &QLineEdit::textChanged, e, [this, id, e] { notify(this, id, EN_CHANGE, e); });
        w = e;
        break;
    }
    case DlgCtl::MultiEdit: {
        auto* e = new QPlainTextEdit(text, parent);
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [this, id, e] { notify(this, id, EN_CHANGE, e); });
        w = e;
        break;
    }
    case DlgCtl::Button:
    case DlgCtl::DefButton: {
        auto* b = new QPushButton(text, parent);
        // Qt makes push buttons in a dialog auto-default, so a focused one would take Enter.
        // Turning that off leaves Enter to the DefButton.
        b->setAutoDefault(false);
        if (c.kind == DlgCtl::DefButton)
            b->setDefault(true);
        QObject::connect(b, &QPushButton::clicked, b, [this, id, b] { notify(this, id, BN_CLICKED, b); });
        w = b;
        break;
    }
    case DlgCtl::Check: {
        auto* b = new QCheckBox(text, parent);
        // clicked isn't emitted by setChecked, so ticking the box that way sends no BN_CLICKED.
        QObject::connect(b, &QCheckBox::clicked, b, [this, id, b] { notify(this, id, BN_CLICKED, b); });
        w = b;
        break;
    }
    case DlgCtl::Radio: {
        auto* b = new QRadioButton(text, parent);
        QObject::connect(b, &QRadioButton::clicked, b, [this, id, b] { notify(this, id, BN_CLICKED, b); });
        w = b;
        break;
    }
    case DlgCtl::Combo:
    case DlgCtl::DropList: {
        auto* cb = new QComboBox(parent);
        cb->setEditable(c.kind == DlgCtl::Combo);
        if (c.kind == DlgCtl::Combo)
            cb->setEditText(text);
        // activated reports only the user's choice, even of the item already shown;
        // setCurrentIndex in DDX_CBIndex sends nothing.
        QObject::connect(cb, &QComboBox::activated, cb, [this, id, cb] { notify(this, id, CBN_SELCHANGE, cb); });
        w = cb;
        break;
    }
    case DlgCtl::List: {
        auto* l = new QListWidget(parent);
        // Unlike the combo box, this also fires when code changes the row, as DDX_LBIndex does.
        QObject::connect(l, &QListWidget::currentRowChanged, l, [this, id, l] { notify(this, id, LBN_SELCHANGE, l); });
        QObject::connect(l, &QListWidget::itemDoubleClicked, l, [this, id, l] { notify(this, id, LBN_DBLCLK, l); });
        w = l;
        break;
    }
    case DlgCtl::Group: w = new QGroupBox(text, parent); break;
    case DlgCtl::Progress: w = new QProgressBar(parent); break;
    case DlgCtl::Custom: {
        w = new QWidget(parent);
        // Lets the area take the spare room in its layout.
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        break;
    }
    }
    w->setProperty(kIdProperty, id);
    return w;
}

// Lays the controls out by their order in the template. For example, Static, Edit, Custom, Check
// gives a labelled row, a stretching area, and a second form holding the check box.
void CDialog::BuildControls(const DialogTemplate& tmpl)
{
    QWidget* body = GetWidget();
    auto* main = new QVBoxLayout(body);
    auto* form = new QFormLayout;
    main->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QFormLayout* current = form;
    QWidget* currentParent = body;
    QLabel* pendingLabel = nullptr;
    // A label is held back until the next control shows whether they share a row; this gives a
    // label left alone its own row.
    auto flushLabel = [&] {
        if (pendingLabel)
            current->addRow(pendingLabel);
        pendingLabel = nullptr;
    };
    for (const DialogControl& c : tmpl.controls) {
        // Push buttons go to the bottom row wherever they stand in the template, even after a
        // group. A waiting label goes on waiting.
        if (c.kind == DlgCtl::Button || c.kind == DlgCtl::DefButton) {
            buttons->addWidget(MakeControl(c, body));
            continue;
        }
        if (c.kind == DlgCtl::Group) {
            flushLabel();
            auto* box = static_cast<QGroupBox*>(MakeControl(c, body));
            // Later controls go into this box until another group starts; nothing returns to the
            // outer form.
            current = new QFormLayout(box);
            currentParent = box;
            main->addWidget(box);
            continue;
        }
        QWidget* w = MakeControl(c, currentParent);
        if (c.kind == DlgCtl::Static) {
            flushLabel();
            pendingLabel = static_cast<QLabel*>(w);
            continue;
        }
        if (pendingLabel && pairsWithLabel(c.kind)) {
            current->addRow(pendingLabel, w);
            pendingLabel = nullptr;
            continue;
        }
        flushLabel();
        // Outside a group, a custom area takes the stretch of the main column, and a new form is
        // begun so that later controls come below it.
        if (c.kind == DlgCtl::Custom && current == form) {
            main->addWidget(w, 1);
            form = new QFormLayout;
            main->addLayout(form);
            current = form;
        } else {
            current->addRow(w);
        }
    }
    // A label at the end of the template has no control after it to trigger this.
    flushLabel();
    main->addLayout(buttons);
}

// Returns the value given to EndDialog, or -1 when the window can't be built. A window that
// already exists is reused.
int CDialog::DoModal()
{
    if (!IsWindow() && !BuildWindow(m_pParentWnd))
        return -1;
    m_modal = true;
    m_nModalResult = -1;
    auto* w = static_cast<CDialogWidget*>(GetWidget());
    w->setModal(true);
    // Runs a nested event loop until EndDialog closes the widget. Handlers may destroy the window
    // meanwhile, so IsWindow is tested before w is used again.
    if (IsWindow())
        w->exec();
    m_modal = false;
    // The owner becomes the active window again, as when a modal dialog
    // ends on the desktop, so that the keys typed next reach it even where
    // no window manager hands the activation back.
    if (QWidget* owner = w && IsWindow() ? w->parentWidget() : nullptr)
        if (QWidget* top = owner->window(); top->isVisible() && !QApplication::activeModalWidget())
            top->activateWindow();
    // The controls go with the window, so values needed after DoModal must already be in
    // variables, as OnOK arranges.
    if (IsWindow())
        DestroyWindow();
    return m_nModalResult;
}

// A modeless dialog is only hidden: its window lives on, and a later Create with a template id
// returns TRUE at once.
void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    if (auto* w = static_cast<CDialogWidget*>(GetWidget())) {
        if (m_modal)
            w->EndWith(result);
        else
            w->hide();
    }
}

BOOL CDialog::OnInitDialog()
{
    // An override that skips this base method must load the controls itself.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed exchange leaves the dialog open for the user to correct the entry.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

// No UpdateData here, so the variables keep their values from before any unsaved edits.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    // Failure is looked at only after the exchange, so fields read before a bad one have already
    // changed their variables.
    return !dx.m_failed;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    // Other notifications are left unhandled, so an EN_CHANGE can't close the dialog whatever its
    // control's id.
    if (code != BN_CLICKED)
        return FALSE;
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

// Closing the window takes the same path as the Cancel button, so an overridden command handler
// sees both.
void CDialog::OnClose() { SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

LRESULT CDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG)
        return OnInitDialog();
    if (msg == WM_NEXTDLGCTL) {
        // wParam 0: the next control in the tab order; otherwise (with lParam 0) the previous one.
        if (QWidget* focus = QApplication::focusWidget(); focus && GetWidget() && GetWidget()->isAncestorOf(focus)) {
            QWidget* next = wParam == 0 ? focus->nextInFocusChain() : focus->previousInFocusChain();
            // Skips widgets that Tab can't reach or that are hidden or disabled. The focus chain
            // is a ring, so coming back to the starting widget ends the search and leaves the
            // focus alone.
            while (next && next != focus && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible() || !next->isEnabled()))
                next = wParam == 0 ? next->nextInFocusChain() : next->previousInFocusChain();
            if (next && next != focus)
                next->setFocus(wParam == 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        }
        return 0;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}

void DDX_Text(CDataExchange* dx, UINT id, std::string& value)
{
    if (dx->m_bSaveAndValidate)
        value = dx->m_pDlgWnd->GetDlgItemText(id);
    else
        dx->m_pDlgWnd->SetDlgItemText(id, value);
}

void DDX_Text(CDataExchange* dx, UINT id, int& value)
{
    if (dx->m_bSaveAndValidate) {
        BOOL ok = FALSE;
        int v = static_cast<int>(dx->m_pDlgWnd->GetDlgItemInt(id, &ok));
        // Text that isn't a number leaves the variable as it was and fails the exchange, which
        // keeps OnOK from closing.
        if (ok)
            value = v;
        else
            dx->Fail();
    } else {
        dx->m_pDlgWnd->SetDlgItemInt(id, value);
    }
}

void DDX_Text(CDataExchange* dx, UINT id, double& value)
{
    if (dx->m_bSaveAndValidate) {
        const std::string t = dx->m_pDlgWnd->GetDlgItemText(id);
        size_t used = 0;
        double v = ParseDouble(t, &used);
        // Zero characters used means that no number was found, which tells bad text from a real 0.
        if (used > 0)
            value = v;
        else
            dx->Fail();
    } else {
        // %g shows at most six significant digits: 3.14159265 appears as 3.14159, and that is what
        // a later save reads.
        dx->m_pDlgWnd->SetDlgItemText(id, Format("%g", value));
    }
}

void DDX_Check(CDataExchange* dx, UINT id, int& value)
{
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(dx->m_pDlgWnd->IsDlgButtonChecked(id));
    else
        dx->m_pDlgWnd->CheckDlgButton(id, static_cast<UINT>(value));
}

void DDX_CBIndex(CDataExchange* dx, UINT id, int& index)
{
    auto* cb = qobject_cast<QComboBox*>(dx->m_pDlgWnd->GetDlgItemWidget(id));
    // A missing control, or one of another type, is passed over without failing the exchange.
    if (!cb)
        return;
    // -1 stands for no selection in both directions.
    if (dx->m_bSaveAndValidate)
        index = cb->currentIndex();
    else
        cb->setCurrentIndex(index);
}

void DDX_LBIndex(CDataExchange* dx, UINT id, int& index)
{
    auto* l = qobject_cast<QListWidget*>(dx->m_pDlgWnd->GetDlgItemWidget(id));
    if (!l)
        return;
    if (dx->m_bSaveAndValidate)
        index = l->currentRow();
    else
        l->setCurrentRow(index);
}

void DDX_Control(CDataExchange* dx, UINT id, CWnd& control)
{
    // The exchange runs many times in a dialog's life, but a control is attached only the first
    // time.
    if (control.IsWindow())
        return;
    if (QWidget* w = dx->m_pDlgWnd->GetDlgItemWidget(id))
        control.Attach(w);
}
