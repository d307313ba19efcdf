/*
 * Draws a report list and its header with CDC code on top of a Qt tree widget. CreateWidget
 * installs a header view and an item delegate whose paint calls come back to CComHeaderCtrl::Paint
 * and CComListCtrl::DrawCell, so Qt keeps the layout, the selection and the item texts while this
 * code chooses colours and fonts. The column alignments in m_header serve both the header and the
 * cells. The tree exists only once the window is created, so the methods that use it test for it
 * first.
 */
#include "controls/ui/ComListCtrl.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <cstdlib>

#include "controls/common/FlatFace.h"
#include "controls/ui/SchemeFont.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/WndBridge.h"

namespace {

// The caption of a column placed by its alignment character and moved down
// to the middle of the rectangle for a font of that height.
void DrawAligned(CDC* dc, const std::string& text, CRect rc, char alignment, int fontHeight)
{
    UINT format = DT_SINGLELINE;
    if (alignment == '0') {
        rc.left += 3;
        format |= DT_LEFT;
    } else if (alignment == '2') {
        rc.right -= 3;
        format |= DT_RIGHT;
    } else {
        format |= DT_CENTER;
    }
    // No vertical flag is set, so the text starts at the top of rc and moving rc moves the text. A
    // 15-pixel font in a rectangle 25 high goes down (25 - 15) / 2 = 5 pixels.
    rc.OffsetRect(0, (rc.Height() - fontHeight) / 2);
    dc->DrawText(text, &rc, format);
}

// The view keeps only a reference to the list's m_header, so a change there shows at the next
// paint.
class ComHeaderView : public QHeaderView {
public:
    ComHeaderView(const CComHeaderCtrl& header, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), m_header(header)
    {
        setSectionsClickable(false);
    }
    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        // Qt's own height is scaled and the fraction cut off: 25 pixels at a factor of 1.5 give
        // 37.
        size.setHeight(m_header.LayoutHeight(size.height()));
        return size;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(viewport());
        std::vector<std::pair<int, int>> columns;
        for (int visual = 0; visual < count(); ++visual) {
            const int logical = logicalIndex(visual);
            if (isSectionHidden(logical))
                continue;
            // The scroll offset is already taken off here, so a column scrolled out to the left
            // has negative edges.
            const int left = sectionViewportPosition(logical);
            columns.emplace_back(left, left + sectionSize(logical));
        }
        const QRect all = viewport()->rect();
        PaintThroughDC(&painter, all, [&](CDC* dc, const CRect&) { m_header.Paint(dc, all.width(), all.height(), columns); });
    }

private:
    const CComHeaderCtrl& m_header;
};

class ComItemDelegate : public QStyledItemDelegate {
public:
    ComItemDelegate(const CComListCtrl* list, QObject* parent) : QStyledItemDelegate(parent), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        // The base paint is not called, so DrawCell must fill the whole cell, the selection colour
        // included.
        PaintThroughDC(painter, option.rect, [&](CDC* dc, const CRect& rc) {
            m_list->DrawCell(dc, rc, index.row(), index.column(), selected);
        });
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The delegate measures the row as usual; a set row height then replaces the height and
        // leaves the width.
        if (m_list->GetRowHeight() >= 1)
            size.setHeight(m_list->GetRowHeight());
        return size;
    }

private:
    const CComListCtrl* m_list;
};

} // namespace

// --- CComHeaderCtrl -----------------------------------------------------------------

void CComHeaderCtrl::PaintColumn(CDC* dc, const CRect& rect, int column) const
{
    // The bottom of a filled rectangle is exclusive, so each pass fills just row y, and rows 0 to
    // 24 take gradient steps 0 to 24. Starting at left + 1 leaves the first pixel of the column
    // unfilled.
    for (int y = rect.top; y <= rect.bottom; ++y)
        dc->FillSolidRect(CRect(rect.left + 1, y, rect.right, y + 1), HeaderGradientRow(m_gradient, y - rect.top));
    // The area right of the last column comes in as column -1: it gets the gradient and no
    // caption.
    if (column < 0 || column >= static_cast<int>(m_arrCaptions.size()))
        return;
    CFont font;
    font.CreateFont(m_nFontHeight, m_nFontWidth, 0, 0, 400, 0, 0, 0, 134, 0, 0, 0, 0, "宋体");
    CFont* old = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_crText);
    // A column without an alignment character has its caption centred, whereas DrawCell sets its
    // text to the left.
    const char alignment = column < static_cast<int>(m_strAlignments.size()) ? m_strAlignments[column] : '1';
    DrawAligned(dc, m_arrCaptions[column], rect, alignment, m_nFontHeight);
    dc->SelectObject(old);
}

void CComHeaderCtrl::Paint(CDC* dc, int width, int height, const std::vector<std::pair<int, int>>& columns) const
{
    // PaintColumn includes the bottom row, hence height - 1. With columns ending at 180 in a
    // header 300 wide, the rest is filled from 181 to 299. With no columns lastRight stays -1 and
    // the filling starts at 0.
    int lastRight = -1;
    for (size_t i = 0; i < columns.size(); ++i) {
        PaintColumn(dc, CRect(columns[i].first, 0, columns[i].second, height - 1), static_cast<int>(i));
        lastRight = std::max(lastRight, columns[i].second);
    }
    if (lastRight + 1 < width)
        PaintColumn(dc, CRect(lastRight, 0, width, height - 1), -1);
}

// --- CComListCtrl --------------------------------------------------------------------

CComListCtrl::CComListCtrl() { m_inputToWidgetByDefault = true; }

CComListCtrl::~CComListCtrl() = default;

QWidget* CComListCtrl::CreateWidget(QWidget* parent, Qt::WindowFlags)
{
    auto* tree = new CRoutedWidget<QTreeWidget>(parent);
    // The header view and the delegate get the tree as parent, so Qt deletes them with it.
    tree->setHeader(new ComHeaderView(m_header, tree));
    tree->setRootIsDecorated(false);
    tree->setUniformRowHeights(true);
    tree->setItemDelegate(new ComItemDelegate(this, tree));
    // A new QTreeWidget has one column; it is removed so that the count matches the empty caption
    // list.
    tree->setColumnCount(0);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    return tree;
}

QTreeWidget* CComListCtrl::GetTree() const { return qobject_cast<QTreeWidget*>(GetWidget()); }

QHeaderView* CComListCtrl::GetHeaderView() const { return GetTree() ? GetTree()->header() : nullptr; }

BOOL CComListCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(std::string(), style | WS_CHILD, rect, parent, id);
}

int CComListCtrl::InsertColumn(int index, const std::string& heading, int format, int width, int)
{
    QTreeWidget* tree = GetTree();
    if (!tree)
        return -1;
    const int count = tree->columnCount();
    // An index out of range is moved to the nearest end, so 99 in a list of two columns becomes 2.
    // The caption and the alignment go in at that same index, which keeps both lists in step with
    // the columns.
    index = std::clamp(index, 0, count);
    m_header.m_arrCaptions.insert(m_header.m_arrCaptions.begin() + index, heading);
    m_header.m_strAlignments.insert(m_header.m_strAlignments.begin() + index, HeaderAlignmentChar(format));
    QStringList labels;
    for (const std::string& caption : m_header.m_arrCaptions)
        labels << ToQString(caption);
    tree->setColumnCount(count + 1);
    tree->setHeaderLabels(labels);
    // A negative width leaves the column at Qt's default.
    if (width >= 0)
        tree->setColumnWidth(index, width);
    return index;
}

void CComListCtrl::SetRowHeight(int pixels)
{
    // Stored before the layout below, because the delegate reads it while the rows are measured.
    m_nRowHeight = pixels;
    // The rows are measured again.
    if (QTreeWidget* tree = GetTree()) {
        tree->setUniformRowHeights(false);
        tree->setUniformRowHeights(true);
        tree->doItemsLayout();
    }
}

void CComListCtrl::SetTextColor(COLORREF colour)
{
    m_crText = colour;
    if (QTreeWidget* tree = GetTree())
        tree->viewport()->update();
}

int CComListCtrl::InsertItem(int row, const std::string& text)
{
    QTreeWidget* tree = GetTree();
    if (!tree)
        return -1;
    // The row returned is the one used: asking for 99 in a list of 3 rows appends and returns 3.
    // The tree owns the item once it is inserted.
    row = std::clamp(row, 0, tree->topLevelItemCount());
    auto* item = new QTreeWidgetItem;
    item->setText(0, ToQString(text));
    tree->insertTopLevelItem(row, item);
    return row;
}

BOOL CComListCtrl::SetItemText(int row, int column, const std::string& text)
{
    QTreeWidget* tree = GetTree();
    QTreeWidgetItem* item = tree ? tree->topLevelItem(row) : nullptr;
    // The item is null for a row out of range as well as without a tree. The column needs its own
    // test, since Qt would add columns to fit it, beyond the captions in m_header.
    if (!item || column < 0 || column >= tree->columnCount())
        return FALSE;
    item->setText(column, ToQString(text));
    return TRUE;
}

std::string CComListCtrl::GetItemText(int row, int column) const
{
    QTreeWidget* tree = GetTree();
    QTreeWidgetItem* item = tree ? tree->topLevelItem(row) : nullptr;
    return item ? FromQString(item->text(column)) : std::string();
}

int CComListCtrl::GetItemCount() const { return GetTree() ? GetTree()->topLevelItemCount() : 0; }

BOOL CComListCtrl::DeleteAllItems()
{
    if (QTreeWidget* tree = GetTree())
        tree->clear();
    return TRUE;
}

const SComListColour* CComListCtrl::Find(const std::vector<SComListColour>& list, int row, int column,
                                         bool byCell) const
{
    // Row records match on the row alone, so their column of 0 means nothing. The pointer returned
    // goes into the vector and holds only until a record is added.
    for (const SComListColour& record : list)
        if (record.row == row && (!byCell || record.column == column))
            return &record;
    return nullptr;
}

void CComListCtrl::DrawCell(CDC* dc, const CRect& rect, int row, int column, bool selected) const
{
    // The colours go from general to particular: list, then row, then cell. With a red row record
    // and a blue cell record the text is blue.
    COLORREF text = m_crText;
    if (const SComListColour* r = Find(m_rowText, row, column, false))
        text = r->colour;
    if (const SComListColour* c = Find(m_cellText, row, column, true))
        text = c->colour;
    if (selected) {
        dc->FillSolidRect(rect, GetSysColor(COLOR_HIGHLIGHT));
        // Readable on the highlight, unless the row or cell asks for its own colour.
        if (!Find(m_rowText, row, column, false) && !Find(m_cellText, row, column, true))
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        // Each fill covers the one before, so a cell's background wins over its row's. A selected
        // cell shows neither.
        dc->FillSolidRect(rect, GetSysColor(COLOR_WINDOW));
        if (const SComListColour* r = Find(m_rowBack, row, column, false))
            dc->FillSolidRect(rect, r->colour);
        if (const SComListColour* c = Find(m_cellBack, row, column, true))
            dc->FillSolidRect(rect, c->colour);
    }
    // The font is read again for each cell painted, so a changed scheme shows at the next repaint.
    const LOGFONT lf = CurrentSchemeFont(5);
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(text);
    const char alignment =
        column < static_cast<int>(m_header.m_strAlignments.size()) ? m_header.m_strAlignments[column] : '0';
    // A font height may be negative in a LOGFONT, so its size is taken: -12 in a cell 20 high
    // moves the text down 4 pixels.
    DrawAligned(dc, GetItemText(row, column), rect, alignment, std::abs(lf.lfHeight));
    dc->SelectObject(old);
}
