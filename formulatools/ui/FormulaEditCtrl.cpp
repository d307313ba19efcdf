#include "formulatools/ui/FormulaEditCtrl.h"

#include "formulatools/FormulaColourScanner.h"
#include "platform/text/Gbk.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QSyntaxHighlighter>
#include <QTextBlock>

#include <algorithm>

std::string FormulaRowToGbk(const QString& row, std::vector<int>* positionOfColumn)
{
    std::string gbk;
    positionOfColumn->clear();
    for (int i = 0; i < row.size();) {
        const int length = row[i].isHighSurrogate() && i + 1 < row.size() ? 2 : 1;
        const std::string one = Utf8ToGbk(row.mid(i, length).toStdString());
        const bool pair = one.size() == 2 && IsGbkLeadByte(static_cast<unsigned char>(one[0]));
        const bool single = one.size() == 1 && static_cast<unsigned char>(one[0]) < 0x80;
        gbk += pair || single ? one : std::string("?");
        positionOfColumn->push_back(i);
        i += length;
    }
    positionOfColumn->push_back(static_cast<int>(row.size()));
    return gbk;
}

namespace {

QColor ColourOf(FormulaColour c)
{
    switch (c) {
    case FormulaColour::Comment: return QColor(0x00, 0x80, 0x00);
    case FormulaColour::Function:
    case FormulaColour::Keyword: return QColor(0x00, 0x00, 0xFF);
    case FormulaColour::Number: return QColor(0xFF, 0x00, 0x00);
    case FormulaColour::Script: return QColor(0x00, 0x40, 0x80);
    case FormulaColour::DoubleQuoted: return QColor(0xFF, 0x00, 0xFF);
    case FormulaColour::Default: break;
    }
    return {};
}

} // namespace

class CFormulaHighlighter : public QSyntaxHighlighter {
public:
    explicit CFormulaHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}
    bool on = true;

protected:
    void highlightBlock(const QString& text) override
    {
        if (!on) {
            setCurrentBlockState(0);
            return;
        }
        int state = previousBlockState() < 0 ? 0 : previousBlockState();
        std::vector<int> position;
        const std::string gbk = FormulaRowToGbk(text, &position);
        for (const SFormulaColourBlock& b : ScanFormulaRow(gbk, &state)) {
            QTextCharFormat format;
            format.setForeground(ColourOf(b.colour));
            const int from = position[static_cast<size_t>(b.start)];
            setFormat(from, position[static_cast<size_t>(b.end)] - from, format);
        }
        setCurrentBlockState(state);
    }
};

// The row numbers left of the text, painted by the editor.
class CFormulaLineNumbers : public QWidget {
public:
    explicit CFormulaLineNumbers(CFormulaEditCtrl* editor) : QWidget(editor), m_editor(editor) {}

protected:
    void paintEvent(QPaintEvent* e) override { m_editor->PaintLineNumbers(*this, e->rect()); }

private:
    CFormulaEditCtrl* m_editor;
};

CFormulaEditCtrl::CFormulaEditCtrl(QWidget* parent)
    : QPlainTextEdit(parent), m_pHighlighter(new CFormulaHighlighter(document())),
      m_pLineNumbers(new CFormulaLineNumbers(this))
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabStopDistance(4 * fontMetrics().horizontalAdvance(' '));
    QObject::connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { PlaceLineNumbers(); });
    QObject::connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0)
            m_pLineNumbers->scroll(0, dy);
        else
            m_pLineNumbers->update(0, rect.y(), m_pLineNumbers->width(), rect.height());
    });
    PlaceLineNumbers();
}

int CFormulaEditCtrl::LineNumberWidth() const
{
    if (!m_bLineNumbers)
        return 0;
    const int digits = std::max(2, static_cast<int>(QString::number(std::max(1, blockCount())).size()));
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void CFormulaEditCtrl::PlaceLineNumbers()
{
    const int width = LineNumberWidth();
    setViewportMargins(width, 0, 0, 0);
    const QRect inside = contentsRect();
    m_pLineNumbers->setGeometry(inside.left(), inside.top(), width, inside.height());
    m_pLineNumbers->setVisible(m_bLineNumbers);
}

void CFormulaEditCtrl::PaintLineNumbers(QWidget& margin, const QRect& dirty)
{
    QPainter painter(&margin);
    painter.fillRect(dirty, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.setFont(font());
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int rowHeight = fontMetrics().height();
    while (block.isValid() && top <= dirty.bottom()) {
        const int bottom = top + qRound(blockBoundingRect(block).height());
        if (block.isVisible() && bottom >= dirty.top())
            painter.drawText(0, top, margin.width() - 4, rowHeight, Qt::AlignRight | Qt::AlignVCenter,
                             QString::number(block.blockNumber() + 1));
        block = block.next();
        top = bottom;
    }
}

void CFormulaEditCtrl::ShowLineNumbers(bool on)
{
    if (m_bLineNumbers == on)
        return;
    m_bLineNumbers = on;
    PlaceLineNumbers();
}

void CFormulaEditCtrl::resizeEvent(QResizeEvent* e)
{
    QPlainTextEdit::resizeEvent(e);
    PlaceLineNumbers();
}

CFormulaEditCtrl::~CFormulaEditCtrl() = default;

void CFormulaEditCtrl::SetColouring(bool on)
{
    if (m_bColouring == on)
        return;
    m_bColouring = on;
    m_pHighlighter->on = on;
    m_pHighlighter->rehighlight();
}

std::string CFormulaEditCtrl::Text() const { return toPlainText().toStdString(); }

void CFormulaEditCtrl::SetText(const std::string& utf8)
{
    // Formula files keep CR LF; the editor's rows end at the LF.
    QString text = QString::fromStdString(utf8);
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    setPlainText(text);
}

void CFormulaEditCtrl::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_M && e->modifiers() == Qt::ControlModifier) {
        SetColouring(!m_bColouring);
        return;
    }
    // Ctrl+L also with Alt or Shift.
    const Qt::KeyboardModifiers others = e->modifiers() & ~(Qt::AltModifier | Qt::ShiftModifier | Qt::KeypadModifier);
    if (e->key() == Qt::Key_L && others == Qt::ControlModifier) {
        ShowLineNumbers(!m_bLineNumbers);
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void CFormulaEditCtrl::contextMenuEvent(QContextMenuEvent* e)
{
    QMenu* menu = createStandardContextMenu();
    menu->addSeparator();
    QAction* colouring = menu->addAction("彩色编辑");
    colouring->setCheckable(true);
    colouring->setChecked(m_bColouring);
    QObject::connect(colouring, &QAction::triggered, this, [this](bool on) { SetColouring(on); });
    QAction* numbers = menu->addAction("显示行号");
    numbers->setCheckable(true);
    numbers->setChecked(m_bLineNumbers);
    QObject::connect(numbers, &QAction::triggered, this, [this](bool on) { ShowLineNumbers(on); });
    menu->exec(e->globalPos());
    delete menu;
}
