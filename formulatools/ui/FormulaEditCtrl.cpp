#include "formulatools/ui/FormulaEditCtrl.h"

#include "formulatools/FormulaColourScanner.h"
#include "platform/text/Gbk.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QSyntaxHighlighter>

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

CFormulaEditCtrl::CFormulaEditCtrl(QWidget* parent)
    : QPlainTextEdit(parent), m_pHighlighter(new CFormulaHighlighter(document()))
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabStopDistance(4 * fontMetrics().horizontalAdvance(' '));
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
    menu->exec(e->globalPos());
    delete menu;
}
