/*
 * Lists news items in one window that is kept between uses, and passes document notices on to it.
 * Reload walks the document's indexes and fills the list and m_rows side by side, so a list
 * position is also a position in m_rows; selecting a row then fetches its text through
 * ShowSelectedText. InstallNewsView hooks the document's two notices, ShowNewsSource makes the
 * window on first use, and RemoveNewsView undoes both. The hooks and the window only borrow the
 * document, so it must outlive the call to RemoveNewsView.
 */
#include "info/ui/NewsView.h"

#include "foundation/util/ui/Clipboard.h"
#include "info/NewsDoc.h"
#include "info/NewsFind.h"
#include "info/ui/InfoListColumns.h"
#include "info/ui/InfoTreeCtrl.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/Wnd.h"
#include "shell/scheme/ui/SchemeDialogColours.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kListHeight = 260;

QString Q(const std::string& utf8) { return QString::fromUtf8(utf8.data(), int(utf8.size())); }

// The document is borrowed. The view is a QPointer because a parent window may delete it, and the
// pointer then reads null instead of dangling.
struct SNewsViewInstalled {
    CNewsDoc* news = nullptr;
    QPointer<CNewsView> view;
};

SNewsViewInstalled& NewsViewInstalled()
{
    static SNewsViewInstalled installed;
    return installed;
}

} // namespace

CNewsView::CNewsView(CNewsDoc& news, QWidget* parent) : QWidget(parent, Qt::Window), m_news(news)
{
    setWindowTitle(QStringLiteral("公告资讯"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    ApplySchemeToDialog(this);
    m_list = new QTreeWidget(this);
    SetInfoListHeader(m_list);
    m_list->setFixedHeight(kListHeight);
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_find = new QLineEdit(this);
    auto* next = new QPushButton(QStringLiteral("查找下一个"), this);
    auto* previous = new QPushButton(QStringLiteral("查找上一个"), this);
    auto* copyList = new QPushButton(QStringLiteral("复制列表"), this);
    auto* copyText = new QPushButton(QStringLiteral("复制正文"), this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_find, 1);
    bar->addWidget(next);
    bar->addWidget(previous);
    bar->addWidget(copyList);
    bar->addWidget(copyText);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_list);
    layout->addWidget(m_text, 1);
    resize(760, 560);

    // Connected before the Reload below, so selecting the first row already shows its text.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { ShowSelectedText(); });
    connect(next, &QPushButton::clicked, this, [this] { FindText(m_find->text().toStdString(), true); });
    connect(previous, &QPushButton::clicked, this, [this] { FindText(m_find->text().toStdString(), false); });
    connect(m_find, &QLineEdit::returnPressed, this, [this] { FindText(m_find->text().toStdString(), true); });
    connect(copyList, &QPushButton::clicked, this, [this] { CopyList(); });
    connect(copyText, &QPushButton::clicked, this, [this] { CopyText(); });
    auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(find, &QShortcut::activated, this, [this] { m_find->setFocus(); m_find->selectAll(); });
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, [this] { CloseNews(); });
    Reload();
}

void CNewsView::Reload()
{
    m_list->clear();
    m_rows.clear();
    // Every item is listed only when both names are empty. With index "a" and an empty type the
    // filter still applies, and only groups of "a" whose type is empty pass.
    const bool all = m_sourceIndex.empty() && m_sourceType.empty();
    for (const auto& index : m_news.Indexes())
        for (const auto& group : index->groups) {
            if (!all && (index->name != m_sourceIndex || group->type != m_sourceType))
                continue;
            for (const SInfoIndexRecord& record : group->records) {
                // Row and record are added together to keep their positions equal. The row points
                // into the document's index and copies nothing, so m_rows must be rebuilt when the
                // indexes change.
                m_rows.push_back({index.get(), &record});
                AddInfoListRow(m_list, record);
            }
        }
    SetColumnWidths();
    // A reload moves the selection to the first row, and the change signal then shows its text. An
    // empty list leaves the pane as it was.
    if (!m_rows.empty())
        m_list->setCurrentItem(m_list->topLevelItem(0));
}

void CNewsView::SetSource(const std::string& indexName, const std::string& type)
{
    m_sourceIndex = indexName;
    m_sourceType = type;
    // Cleared here because ShowSelectedText ignores an empty text, which would leave the former
    // source's text under the new list.
    m_text->clear();
    Reload();
}

void CNewsView::CloseNews()
{
    m_sourceIndex.clear();
    m_sourceType.clear();
    hide();
}

void CNewsView::SetColumnWidths() { SetInfoListColumnWidths(m_list); }

// The widths are set later through the event queue. With this as the context object, the queued
// call is dropped if the window is deleted first.
void CNewsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The list has its new width once the layout has run.
    QMetaObject::invokeMethod(this, [this] { SetColumnWidths(); }, Qt::QueuedConnection);
}

void CNewsView::ShowSelectedText()
{
    const int row = m_list->indexOfTopLevelItem(m_list->currentItem());
    if (row < 0 || size_t(row) >= m_rows.size())
        return;
    const std::string text = m_news.GetItemText(m_rows[size_t(row)].index, m_rows[size_t(row)].record);
    // An empty text (the content file still on its way) leaves the pane as it was.
    if (!text.empty())
        m_text->setPlainText(Q(text));
}

bool CNewsView::FindText(const std::string& text, bool forward)
{
    // The records are copied in row order, so the index FindNewsTitle returns is directly a list
    // row. With nothing selected, the search gets -1 as its start.
    std::vector<SInfoIndexRecord> records;
    records.reserve(m_rows.size());
    for (const SRow& row : m_rows)
        records.push_back(*row.record);
    const int found = FindNewsTitle(records, m_list->indexOfTopLevelItem(m_list->currentItem()), text, forward);
    if (found < 0)
        return false;
    QTreeWidgetItem* item = m_list->topLevelItem(found);
    m_list->setCurrentItem(item);
    m_list->scrollToItem(item);
    return true;
}

std::string CNewsView::ListText() const
{
    std::string text;
    QTreeWidgetItem* header = m_list->headerItem();
    // The tab goes before each cell but the first: cells a, b and c give a, tab, b, tab, c, then
    // CR LF.
    auto addRow = [&text](QTreeWidgetItem* item, int columns) {
        for (int c = 0; c < columns; ++c) {
            if (c)
                text += '\t';
            text += item->text(c).toStdString();
        }
        text += "\r\n";
    };
    addRow(header, m_list->columnCount());
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        addRow(m_list->topLevelItem(i), m_list->columnCount());
    return text;
}

std::string CNewsView::ItemText() const { return m_text->toPlainText().toStdString(); }

void CNewsView::CopyList()
{
    // An empty list leaves the clipboard alone instead of replacing its content with the header
    // line.
    if (m_list->topLevelItemCount() > 0)
        CopyTextToClipboard(ListText());
}

void CNewsView::CopyText() { CopyTextToClipboard(ItemText()); }

void InstallNewsView(CNewsDoc* news)
{
    SNewsViewInstalled& installed = NewsViewInstalled();
    installed.news = news;
    if (!news)
        return;
    // The notices look the window up when they run, so they can be hooked before it exists and
    // skip it once it is deleted.
    news->SetIndexesChanged([] {
        if (CNewsView* view = GetNewsView())
            view->Reload();
        RefillInfoTree();
    });
    news->SetItemsArrived([] {
        if (CNewsView* view = GetNewsView())
            view->ShowSelectedText();
    });
}

void ShowNewsSource(const std::string& indexName, const std::string& type)
{
    SNewsViewInstalled& s = NewsViewInstalled();
    if (!s.news)
        return;
    if (!s.view) {
        CWnd* main = AfxGetMainWnd();
        s.view = new CNewsView(*s.news, main ? main->GetWidget() : nullptr);
    }
    s.view->SetSource(indexName, type);
    s.view->show();
    s.view->raise();
    s.view->activateWindow();
}

void RemoveNewsView()
{
    SNewsViewInstalled& installed = NewsViewInstalled();
    if (installed.news) {
        // The hooks go first, so no document notice can reach the window once it is deleted.
        installed.news->SetIndexesChanged(nullptr);
        installed.news->SetItemsArrived(nullptr);
    }
    delete installed.view.data();
    installed.view = nullptr;
    installed.news = nullptr;
}

CNewsView* GetNewsView() { return NewsViewInstalled().view.data(); }
