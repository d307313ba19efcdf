/*
 * Runs a combo box whose list is a tree: an edit and a button in one frame, and a popup that holds
 * a QTreeWidget. Mouse and key events of these widgets lead to DropDown, Accept, Cancel and
 * HandleKey, and Notify reports the outcome to the parent as WM_COMMAND. m_bDropped marks the
 * popup as open; Accept and Cancel clear it before they hide the popup, so that the hide is not
 * taken for another cancel. m_bQuiet silences selections made by code. Create must succeed before
 * paths can be found or added, as it makes the popup.
 */
#include "controls/ui/ComboTree.h"

#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyleOption>
#include <QVBoxLayout>

#include "controls/popups/PopupText.h"
#include "controls/ui/DialogControls.h"
#include "platform/gui/Messages.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/WndBridge.h"

namespace {

constexpr int kTipDelayMs = 200;

std::vector<std::string> SplitPath(const std::string& path, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty parts are kept, and the <= lets a last one through: with '/' as separator "a//b" gives
    // "a", "", "b", and "a/" gives "a", "".
    while (start <= path.size()) {
        const size_t end = path.find(separator, start);
        parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

} // namespace

CPopupText& ComboTree::SharedTip()
{
    // One tip serves every combo, made at the first use; only one popup's tip can therefore show
    // at a time.
    static CPopupText tip;
    return tip;
}

// Outside activity on the parent dialog while dropped: a move, a resize, a
// press or the dialog's deactivation cancels as the focus lost.
class ComboTree::ParentFilter : public QObject {
public:
    explicit ParentFilter(ComboTree* combo) : m_combo(combo) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::WindowDeactivate:
            // Cancel reaches Close, which deletes this filter, so no member may be used after the
            // call. Returning false lets the parent still handle the event.
            if (m_combo->IsDropped())
                m_combo->Cancel(true);
            break;
        default:
            break;
        }
        return false;
    }

private:
    ComboTree* m_combo;
};

ComboTreeEdit::ComboTreeEdit(ComboTree* combo, QWidget* parent) : QWidget(parent), m_combo(combo)
{
    setFocusPolicy(Qt::StrongFocus);
    // The text is set by the program or by a choice in the tree, not typed, so no input method is
    // needed.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void ComboTreeEdit::SetText(const QString& text)
{
    m_text = text;
    update();
}

void ComboTreeEdit::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool focused = m_combo->HasFocusInside();
    const QPalette& pal = palette();
    p.fillRect(rect(), focused ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    if (focused) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect();
        option.backgroundColor = pal.color(QPalette::Highlight);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
    p.setPen(focused ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    p.setFont(font());
    p.drawText(rect().adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

void ComboTreeEdit::keyPressEvent(QKeyEvent* e)
{
    if (!m_combo->HandleKey(e->key(), e->modifiers()))
        QWidget::keyPressEvent(e); // Tab moves on; typed characters change nothing
}

void ComboTreeEdit::mousePressEvent(QMouseEvent* e)
{
    setFocus(Qt::MouseFocusReason);
    // The same press opens the tree or, when it is open, accepts its current item; the button does
    // likewise.
    if (e->button() == Qt::LeftButton)
        m_combo->IsDropped() ? m_combo->Accept() : m_combo->DropDown();
}

ComboTreeButton::ComboTreeButton(ComboTree* combo, QWidget* parent) : QWidget(parent), m_combo(combo)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedWidth(QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void ComboTreeButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOption option;
    option.initFrom(this);
    option.state |= m_pushed ? QStyle::State_Sunken : QStyle::State_Raised;
    if (!isEnabled())
        option.state &= ~QStyle::State_Enabled;
    style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &p, this);
    // The arrow moves one pixel right and down with the sunken bevel.
    if (m_pushed)
        option.rect.translate(1, 1);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &p, this);
}

void ComboTreeButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_pushed = true;
    update();
    // The button takes no focus itself, so the edit gets it and keyboard input goes on from there.
    m_combo->GetEdit()->setFocus(Qt::MouseFocusReason);
    m_combo->IsDropped() ? m_combo->Accept() : m_combo->DropDown();
}

void ComboTreeButton::mouseReleaseEvent(QMouseEvent*)
{
    m_pushed = false;
    update();
}

ComboTreeDropList::ComboTreeDropList(ComboTree* combo)
    : QFrame(nullptr, Qt::Popup), m_combo(combo), m_tree(new QTreeWidget(this))
{
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_tree);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setObjectName(QStringLiteral("ComboTreeDropList"));
    m_tree->viewport()->setMouseTracking(true);
    // Qt sends mouse events to the viewport but key events to the tree itself, so both are
    // filtered.
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    setFocusProxy(m_tree);
    // The tip needs a CWnd as owner, so this widget is attached to one for its lifetime and
    // detached in the destructor.
    m_tipOwner.Attach(this);
    QObject::connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
                     [this](QTreeWidgetItem* item, int) { m_combo->DoubleClicked(item); });
    QObject::connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { m_combo->SelectionMoved(); });
}

ComboTreeDropList::~ComboTreeDropList()
{
    m_tipOwner.Detach();
}

void ComboTreeDropList::keyPressEvent(QKeyEvent* e)
{
    if (!m_combo->HandleKey(e->key(), e->modifiers()))
        QFrame::keyPressEvent(e);
}

void ComboTreeDropList::mousePressEvent(QMouseEvent* e)
{
    // A press outside the popup: on the combo's own edit or button it
    // accepts, anywhere else Qt closes the popup and that cancels.
    const QPoint global = e->globalPosition().toPoint();
    // An open popup also receives presses made outside it, so the edit and the button do not
    // handle this one. The frame is compared in global coordinates, since the event's position is
    // relative to the popup.
    if (!rect().contains(e->position().toPoint())) {
        QWidget* frame = m_combo->GetWidget();
        if (frame && QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size()).contains(global)) {
            m_combo->Accept();
            return;
        }
    }
    QFrame::mousePressEvent(e);
}

void ComboTreeDropList::hideEvent(QHideEvent* e)
{
    QFrame::hideEvent(e);
    ComboTree::SharedTip().Cancel();
    // Still dropped here means that Qt closed the popup by itself, for Accept and Cancel clear the
    // state before hiding. That closing counts as a cancel from outside.
    if (m_combo->IsDropped())
        m_combo->Cancel(true);
}

bool ComboTreeDropList::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_tree && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // True keeps the key from the tree; false lets the tree use it, for example to move the
        // selection.
        return m_combo->HandleKey(key->key(), key->modifiers());
    }
    if (watched == m_tree->viewport()) {
        if (e->type() == QEvent::MouseMove)
            ShowTip(static_cast<QMouseEvent*>(e)->position().toPoint());
        else if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            ComboTree::SharedTip().Cancel();
    }
    return QFrame::eventFilter(watched, e);
}

void ComboTreeDropList::ShowTip(QPoint at)
{
    QTreeWidgetItem* item = m_tree->itemAt(at);
    CPopupText& tip = ComboTree::SharedTip();
    // Moving within one item leaves its tip alone; after the tip was cancelled the same item may
    // show it again.
    if (item == m_tipItem && !tip.m_bCancelled)
        return;
    m_tipItem = item;
    tip.Cancel();
    if (!item)
        return;
    const QRect text = m_tree->visualItemRect(item);
    const int width = m_tree->fontMetrics().horizontalAdvance(item->text(0));
    // Only a text cut off at the right gets a tip. With the item at 20, an indentation of 20 and a
    // viewport 200 wide, a text of 150 pixels ends at 190 and fits, while one of 180 ends at 220
    // and gets the tip.
    const int indent = text.left() + m_tree->indentation();
    if (indent + width <= m_tree->viewport()->width())
        return;
    const QPoint screen = m_tree->viewport()->mapToGlobal(QPoint(indent - 3, text.top()));
    // The tip window is made once and from then on only given a new text and place.
    if (!tip.IsWindow())
        tip.Create(CPoint(screen.x(), screen.y()), &m_tipOwner);
    tip.SetText(FromQString(item->text(0)));
    tip.MoveWindow(screen.x(), screen.y(), width + 6 + 2 * tip.m_nMarginX, text.height() + 2 * tip.m_nMarginY);
    tip.ShowDelayed(kTipDelayMs);
}

ComboTree::ComboTree() = default;

ComboTree::~ComboTree()
{
    // Neither the popup nor the filter has a Qt parent, so they are deleted here. The edit and the
    // button are children of the frame.
    delete m_pDropList;
    delete m_pFilter;
}

QWidget* ComboTree::CreateWidget(QWidget* parent, Qt::WindowFlags)
{
    auto* frame = new CRoutedWidget<QWidget>(parent);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_pEdit = new ComboTreeEdit(this, frame);
    m_pEdit->setObjectName(QStringLiteral("ComboTreeEdit"));
    m_pButton = new ComboTreeButton(this, frame);
    m_pButton->setObjectName(QStringLiteral("ComboTreeButton"));
    layout->addWidget(m_pEdit, 1);
    layout->addWidget(m_pButton);
    // Focus given to the frame goes on to the edit, which handles the keys.
    frame->setFocusProxy(m_pEdit);
    frame->setAutoFillBackground(true);
    if (parent)
        m_pEdit->setFont(parent->font());
    return frame;
}

BOOL ComboTree::Create(const CRect& rect, int dropWidth, int dropHeight, CWnd* parent, UINT id)
{
    // A drop size of zero or less becomes 200 pixels.
    m_nDropWidth = dropWidth > 0 ? dropWidth : 200;
    m_nDropHeight = dropHeight > 0 ? dropHeight : 200;
    if (!CWnd::Create(std::string(), WS_CHILD | WS_VISIBLE, rect, parent, id))
        return FALSE;
    // A second Create keeps the popup and the items in it, and only sizes it anew.
    if (!m_pDropList)
        m_pDropList = new ComboTreeDropList(this);
    m_pDropList->resize(m_nDropWidth, m_nDropHeight);
    return TRUE;
}

BOOL ComboTree::ReplaceDlgItem(UINT id, CWnd* dialog)
{
    QWidget* old = dialog ? dialog->GetDlgItemWidget(id) : nullptr;
    if (!old)
        return FALSE;
    int dropWidth = 200, dropHeight = 200;
    // The popup takes its size from the combo box replaced. A box 24 high with 10 visible items
    // and a font height of 16 gives 24 + 10 * 20 = 224; a row counts as at least 16.
    if (auto* box = qobject_cast<QComboBox*>(old)) {
        dropWidth = std::max(box->width(), box->view()->sizeHint().width());
        dropHeight = box->height() + box->maxVisibleItems() * std::max(box->fontMetrics().height() + 4, 16);
    }
    // QRect::right() is the last pixel inside, left + width - 1, while CRect wants the edge after
    // it. Left 10 and width 100 give right() 109, so 110 is passed.
    const QRect place = old->geometry();
    // Made without the id, so that the id still finds the combo box to replace.
    if (!Create(CRect(place.left(), place.top(), place.right() + 1, place.bottom() + 1), dropWidth, dropHeight, dialog,
                0))
        return FALSE;
    // The geometry taken above is relative to the parent of the old control, so the new one must
    // have the same parent. Its places in the stacking and tab order are set next to the old
    // control before that is replaced.
    QWidget* w = GetWidget();
    w->setParent(old->parentWidget());
    w->stackUnder(old);
    QWidget::setTabOrder(old, w);
    return ReplaceDialogControl(*dialog, id, *this);
}

QTreeWidgetItem* ComboTree::FindPath(const std::string& path) const
{
    if (!m_pDropList || path.empty())
        return nullptr;
    QTreeWidget* tree = m_pDropList->Tree();
    QTreeWidgetItem* at = nullptr;
    // Each part goes one level down, with a null item standing for the top of the tree. The text
    // must match exactly and the first of equal siblings is taken; a part not found at any level
    // ends the search with null.
    for (const std::string& part : SplitPath(path, m_pDropList->m_separator)) {
        const QString text = ToQString(part);
        QTreeWidgetItem* found = nullptr;
        const int n = at ? at->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < n && !found; ++i) {
            QTreeWidgetItem* child = at ? at->child(i) : tree->topLevelItem(i);
            if (child->text(0) == text)
                found = child;
        }
        if (!found)
            return nullptr;
        at = found;
    }
    return at;
}

QTreeWidgetItem* ComboTree::FindItemByPath(const std::string& path, bool add)
{
    if (!add)
        return FindPath(path);
    if (!m_pDropList || path.empty())
        return nullptr;
    QTreeWidget* tree = m_pDropList->Tree();
    QTreeWidgetItem* at = nullptr;
    // Follows the path as FindPath does but makes what is missing: for "a/b/c" with '/' as
    // separator and only "a" present, it adds "b" and "c" and returns "c".
    for (const std::string& part : SplitPath(path, m_pDropList->m_separator)) {
        const QString text = ToQString(part);
        QTreeWidgetItem* found = nullptr;
        const int n = at ? at->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < n && !found; ++i) {
            QTreeWidgetItem* child = at ? at->child(i) : tree->topLevelItem(i);
            if (child->text(0) == text)
                found = child;
        }
        if (!found) {
            // Constructed with a parent, the item is appended as its last child and belongs to it.
            found = at ? new QTreeWidgetItem(at, QStringList(text)) : new QTreeWidgetItem(tree, QStringList(text));
        }
        at = found;
    }
    return at;
}

QTreeWidgetItem* ComboTree::AddString(const std::string& path)
{
    // Adds nothing to the tree: it selects an item already there and shows its text in the edit.
    // An unknown path changes nothing and sends nothing.
    QTreeWidgetItem* item = FindPath(path);
    if (!item)
        return nullptr;
    // Without this the selection signal would send a second CODE_SELCHANGE while the tree is open.
    m_bQuiet = true;
    m_pDropList->Tree()->setCurrentItem(item);
    m_bQuiet = false;
    m_pEdit->SetText(item->text(0));
    Notify(CODE_SELCHANGE);
    return item;
}

std::string ComboTree::GetItemPath(QTreeWidgetItem* item) const
{
    std::string path;
    // Climbs from the item to the top and puts each text in front: "c", "b/c", "a/b/c". A null
    // item gives an empty path. FindPath leads back to the same item only if siblings differ and
    // no text contains the separator.
    for (QTreeWidgetItem* at = item; at; at = at->parent())
        path = FromQString(at->text(0)) + (path.empty() ? std::string() : m_pDropList->m_separator + path);
    return path;
}

std::string ComboTree::GetSelectedPath() const
{
    return m_pDropList ? GetItemPath(m_pDropList->Tree()->currentItem()) : std::string();
}

void ComboTree::SetWindowText(const std::string& text)
{
    // Changes the text shown, not the item selected in the tree.
    if (m_pEdit)
        m_pEdit->SetText(ToQString(text));
}

std::string ComboTree::GetEditText() const { return m_pEdit ? FromQString(m_pEdit->Text()) : std::string(); }

void ComboTree::Notify(UINT code)
{
    // The low word carries the control's id and the high word the code; lParam carries this
    // object's pointer. The message is sent, not posted, so the parent's handler runs before the
    // caller's next step.
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(this));
}

bool ComboTree::HasFocusInside() const
{
    QWidget* focus = QApplication::focusWidget();
    // Focus in the popup's tree does not count.
    return focus && (focus == m_pEdit || focus == m_pButton || focus == GetWidget());
}

void ComboTree::DropDown()
{
    QWidget* frame = GetWidget();
    if (m_bDropped || !frame || !m_pDropList)
        return;
    m_pEdit->setFocus(Qt::OtherFocusReason);
    const QPoint topLeft = frame->mapToGlobal(QPoint(0, 0));
    const QRect combo(topLeft, frame->size());
    const QScreen* screen = frame->screen() ? frame->screen() : QApplication::primaryScreen();
    const QRect desk = screen ? screen->geometry() : QRect(0, 0, 1 << 20, 1 << 20);
    // Opens below the combo, or above it if the screen ends too soon. On a screen 1080 high, a
    // combo from 876 to 899 with a drop height of 200 would reach 1100, so the popup goes to 876 -
    // 200 = 676. Too wide for the right side, it is lined up with the combo's right edge instead.
    int top = combo.bottom() + 1;
    if (top + m_nDropHeight > desk.bottom() + 1)
        top = combo.top() - m_nDropHeight;
    int left = combo.left();
    if (left + m_nDropWidth > desk.right() + 1)
        left = combo.right() + 1 - m_nDropWidth;
    m_pDropList->setGeometry(left, top, m_nDropWidth, m_nDropHeight);
    // Kept as a path and not as an item pointer, so that Cancel looks it up again and an item
    // deleted meanwhile is just not found.
    m_strRemembered = GetSelectedPath();
    // Set before the popup shows and the parent is told, so that a handler of CODE_DROPDOWN
    // already finds the combo open.
    m_bDropped = true;
    m_pDropList->show();
    m_pDropList->Tree()->setFocus(Qt::PopupFocusReason);
    Notify(CODE_DROPDOWN);
    if (QWidget* parent = GetParent() ? GetParent()->GetWidget() : nullptr) {
        // The filter watches the parent only while the tree is open; Close removes it.
        delete m_pFilter;
        m_pFilter = new ParentFilter(this);
        parent->installEventFilter(m_pFilter);
    }
    m_pEdit->update();
    m_pButton->update();
}

void ComboTree::Close()
{
    m_bDropped = false;
    delete m_pFilter; // Qt drops the filter with its object
    m_pFilter = nullptr;
    // The popup may be hidden already when its own hideEvent led here. Close sends no message;
    // that is left to Accept and Cancel.
    if (m_pDropList && m_pDropList->isVisible())
        m_pDropList->hide();
    if (m_pEdit) {
        m_pEdit->update();
        m_pButton->update();
    }
}

void ComboTree::Accept()
{
    if (!m_bDropped)
        return;
    QTreeWidgetItem* item = m_pDropList->Tree()->currentItem();
    m_bDropped = false; // the popup's hide is no cancel
    // The edit is updated before the message, so the handler reads the new text. With no current
    // item the popup closes without a message.
    if (item) {
        m_pEdit->SetText(item->text(0));
        Notify(CODE_SELENDOK);
    }
    Close();
}

void ComboTree::Cancel(bool outside)
{
    if (!m_bDropped)
        return;
    m_bDropped = false;
    // Outside activity sends CODE_KILLFOCUS first and then CODE_SELENDCANCEL; Escape sends only
    // the latter.
    if (outside)
        Notify(CODE_KILLFOCUS);
    // The selection goes back before CODE_SELENDCANCEL, so the handler finds the item that was
    // chosen at the opening. The edit needs no change, as moving through the tree does not alter
    // its text.
    if (QTreeWidgetItem* remembered = FindPath(m_strRemembered)) {
        m_bQuiet = true;
        m_pDropList->Tree()->setCurrentItem(remembered);
        m_bQuiet = false;
    }
    Notify(CODE_SELENDCANCEL);
    Close();
}

bool ComboTree::HandleKey(int key, Qt::KeyboardModifiers mods)
{
    const bool alt = mods & Qt::AltModifier;
    // While closed only F4 and Alt+Down are used. False hands the key back to the widget that
    // received it, so Tab still moves the focus and plain arrows change nothing here.
    if (!m_bDropped) {
        if (key == Qt::Key_F4 || (alt && key == Qt::Key_Down)) {
            DropDown();
            return true;
        }
        return false;
    }
    if (key == Qt::Key_F4 || key == Qt::Key_Return || key == Qt::Key_Enter || (alt && key == Qt::Key_Up)) {
        Accept();
        return true;
    }
    if (key == Qt::Key_Escape) {
        Cancel(false);
        return true;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // Accepts before the focus moves, so the popup is closed by the time the next control gets
        // it.
        Accept();
        if (m_pEdit)
            m_pEdit->MoveFocus(key == Qt::Key_Tab);
        return true;
    }
    return false; // the tree moves its selection
}

void ComboTree::SelectionMoved()
{
    // Only moves in the open tree are reported, not those that AddString or Cancel make.
    if (!m_bQuiet && m_bDropped)
        Notify(CODE_SELCHANGE);
}

void ComboTree::DoubleClicked(QTreeWidgetItem* item)
{
    // An item with children is chosen this way only if m_bSelectParent is set.
    if (!item || (item->childCount() > 0 && !m_bSelectParent))
        return; // the tree opened or closed it
    // The parent gets CODE_DBLCLK first and CODE_SELENDOK from Accept after it.
    Notify(CODE_DBLCLK);
    Accept();
}
