#include "shell/keyboard/ui/KeyboardDlg.h"

#include "platform/gui/FontFaceMap.h"
#include "shell/keyboard/TypedCycleForm.h"
#include "shell/keyboard/ui/KeyboardWizard.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QVBoxLayout>

// The shown entries as list rows; captions are made only for rows on screen.
class CKeyboardListModel : public QAbstractListModel {
public:
    explicit CKeyboardListModel(const CKeyboardCandidates& c) : m_c(c) {}
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_c.GetShownCount());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return QString::fromStdString(m_c.GetShownCaption(static_cast<size_t>(index.row())));
    }
    void Refill()
    {
        beginResetModel();
        endResetModel();
    }

private:
    const CKeyboardCandidates& m_c;
};

namespace {

// Up, Down, Page Up and Page Down typed in the edit move the list's
// selection; Enter in the edit or the list chooses (the dialog has no default button).
class CEditKeysToList : public QObject {
public:
    CEditKeysToList(QObject* parent, QListView* list, CDialog* dlg) : QObject(parent), m_list(list), m_dlg(dlg) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, e);
        auto* ke = static_cast<QKeyEvent*>(e);
        switch (ke->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            QKeyEvent copy(ke->type(), ke->key(), ke->modifiers(), ke->text());
            if (watched != m_list)
                QApplication::sendEvent(m_list, &copy);
            return watched != m_list;
        }
        default: return QObject::eventFilter(watched, e);
        }
    }

private:
    QListView* m_list;
    CDialog* m_dlg;
};

} // namespace

void RegisterKeyboardDlgTemplate()
{
    static const bool done = [] {
        RegisterDialogTemplate({CKeyboardDlg::IDD, "键盘精灵", 127, 139,
                                {{DlgCtl::Edit, CKeyboardDlg::IDC_TEXT, ""}, {DlgCtl::Custom, CKeyboardDlg::IDC_LIST, ""}}});
        return true;
    }();
    (void)done;
}

CKeyboardDlg::CKeyboardDlg(const SKeyboardSources& sources, CWnd* owner)
    : CDialog(IDD, owner), m_sources(sources), m_candidates(sources, 0), m_pOwner(owner)
{
    RegisterKeyboardDlgTemplate();
}

CKeyboardDlg::~CKeyboardDlg() = default;

void CKeyboardDlg::BuildControls(const DialogTemplate& tmpl)
{
    CDialog::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_LIST);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pList = new QListView(area);
    m_pList->setUniformItemSizes(true); // thousands of rows stay fast
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_pList);
    if (QLayout* main = GetWidget()->layout()) {
        main->setContentsMargins(1, 1, 1, 1);
        main->setSpacing(2);
    }
    LOGFONT lf{};
    lf.lfHeight = 14;
    lf.lfWidth = 7;
    lf.lfWeight = 500;
    lf.lfCharSet = 0;
    lf.lfFaceName = "宋体";
    QFont font = MakeQFont(lf);
    // Descriptions are aligned with spaces: the list needs fixed-pitch Latin.
    font.setFixedPitch(true);
    if (!QFontInfo(font).fixedPitch())
        font.setFamily(QStringLiteral("WenQuanYi Micro Hei Mono"));
    m_pList->setFont(font);
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_TEXT))) {
        edit->setFont(font);
        edit->installEventFilter(new CEditKeysToList(edit, m_pList, this));
        m_pList->installEventFilter(new CEditKeysToList(m_pList, m_pList, this));
    }
    QObject::connect(m_pList, &QListView::doubleClicked, m_pList, [this] { OnOK(); });
}

BOOL CKeyboardDlg::OnInitDialog()
{
    m_candidates = CKeyboardCandidates(m_sources, m_dwMask);
    m_model = std::make_unique<CKeyboardListModel>(m_candidates);
    if (m_pList)
        m_pList->setModel(m_model.get());
    // The bottom-right corner of the owner, 18 pixels above its bottom edge.
    CWnd* ref = m_pOwner;
    QWidget* refWidget = ref ? ref->GetWidget() : nullptr;
    if (!refWidget)
        refWidget = QApplication::activeWindow();
    if (QWidget* w = GetWidget(); w && refWidget) {
        const QRect area(refWidget->mapToGlobal(QPoint(0, 0)), refWidget->size());
        const QSize size = w->frameGeometry().size();
        w->move(area.right() + 1 - size.width(), area.bottom() + 1 - size.height() - 18);
    }
    // The keys typed while the candidates were gathered are still on their
    // way to the window below, which drops them once this dialog shows over
    // it: delivered now, they come back as the opener's type-ahead. The
    // timers wait for the dialog's own loop.
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
    m_strOpening += TakeWizardTypeAhead();
    m_bUpdating = true;
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_TEXT))) {
        edit->setText(QString::fromStdString(m_strOpening).toUpper());
        edit->setFocus();
        // The caret after the text once the dialog shows (showing selects it all).
        QTimer::singleShot(0, edit, [edit] { edit->end(false); });
    }
    m_bUpdating = false;
    m_strText = m_strOpening;
    for (char& c : m_strText)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // One typed key opens with every candidate; a committed text with its matches.
    const bool oneKey = m_strText.size() == 1;
    if (!m_strText.empty())
        ShowCandidates(oneKey);
    return TRUE;
}

BOOL CKeyboardDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_TEXT && HIWORD(wParam) == EN_CHANGE) {
        if (!m_bUpdating)
            OnEditUpdate();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CKeyboardDlg::OnEditUpdate()
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_TEXT));
    if (!edit)
        return;
    // Typed letters become capitals, as the edit's upper-case style did.
    const QString text = edit->text();
    QString upper = text;
    for (QChar& ch : upper)
        if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
            ch = QChar(ch.unicode() - 'a' + 'A');
    if (upper != text) {
        const int pos = edit->cursorPosition();
        m_bUpdating = true;
        edit->setText(upper);
        edit->setCursorPosition(pos);
        m_bUpdating = false;
    }
    m_strText = upper.toStdString();
    if (m_strText.empty()) {
        OnCancel();
        return;
    }
    ShowCandidates(false);
}

void CKeyboardDlg::ShowCandidates(bool showAll)
{
    m_candidates.ShowFor(m_strText, showAll);
    if (!m_model)
        return;
    m_model->Refill();
    if (m_pList && m_candidates.GetShownCount() > 0)
        m_pList->setCurrentIndex(m_model->index(0, 0));
}

void CKeyboardDlg::OnOK()
{
    const QModelIndex current = m_pList ? m_pList->currentIndex() : QModelIndex();
    const SKeyboardItem* chosen = current.isValid() ? m_candidates.GetShownItem(static_cast<size_t>(current.row())) : nullptr;
    if (chosen) {
        if (m_pResult) {
            m_pResult->kind = chosen->kind;
            m_pResult->caption = chosen->caption;
            m_pResult->target = chosen->target;
        }
        EndDialog(IDOK);
        return;
    }
    if (m_sources.chart && m_sources.chart->HasChartLogicView() && !m_strText.empty() && (m_dwMask & KBMODE_TYPED_CYCLES))
        ApplyTypedCycle(m_strText, m_sources.settings, *m_sources.chart);
    EndDialog(IDOK);
}
