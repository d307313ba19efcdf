/*
 * Turns a QScintilla widget into the formula editor: a custom lexer colours rows, typed characters
 * open completion lists and call tips, and a compile error gets a mark. Scintilla counts positions
 * in UTF-8 bytes, Qt strings count UTF-16 units and the row scanner counts characters, so much of
 * the code converts between the three. A styling request runs through styleText and
 * FormulaRowToGbk to the scanner, and the state left on one row starts the next. Typing runs
 * through CharacterAdded to WordBefore, which serves both the completion list and the call tip.
 */
#include "formulatools/ui/FormulaEditCtrl.h"

#include "formulatools/FormulaColourScanner.h"
#include "formulatools/FormulaEditorWords.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "platform/text/Gbk.h"

#include <Qsci/qscilexercustom.h>

#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

// Converts each Unicode character by itself, so one that GBK lacks cannot shift the columns after
// it. The index into positionOfColumn counts characters, not GBK bytes: "均A" gives three bytes but
// the positions 0, 1 and 2, the last being the row's end. An empty row gives an empty string and
// the single entry 0.
std::string FormulaRowToGbk(const QString& row, std::vector<int>* positionOfColumn)
{
    std::string gbk;
    positionOfColumn->clear();
    for (int i = 0; i < row.size();) {
        // A surrogate pair is taken as one character: one such character followed by "A" gives
        // "?A" with positions 0, 2 and 3. A high surrogate that ends the row has no partner and is
        // taken alone, which keeps the loop inside the row.
        const int length = row[i].isHighSurrogate() && i + 1 < row.size() ? 2 : 1;
        const std::string one = Utf8ToGbk(row.mid(i, length).toStdString());
        const bool pair = one.size() == 2 && IsGbkLeadByte(static_cast<unsigned char>(one[0]));
        const bool single = one.size() == 1 && static_cast<unsigned char>(one[0]) < 0x80;
        // Accepts two shapes, a lead byte with its trail or one ASCII byte. Whatever else the
        // conversion returns, be it empty, a lone high byte or a longer sequence, becomes a single
        // "?", so columns and positions stay in step.
        gbk += pair || single ? one : std::string("?");
        positionOfColumn->push_back(i);
        i += length;
    }
    // styleText looks up the end column of each block, and a block that runs to the end of the row
    // needs this extra entry.
    positionOfColumn->push_back(static_cast<int>(row.size()));
    return gbk;
}

namespace {

// The marker of the error row and the indicator under the error's character.
constexpr int kErrorMarker = 0;
// Scintilla leaves indicators 0 to 7 to lexers; 8 is the first one meant for the application.
constexpr int kErrorIndicator = 8;
constexpr int kNumberMargin = 0;
constexpr int kMarkerMargin = 1;
// Completion opens from this many characters typed.
constexpr int kCompletionThreshold = 2;

// The scanner's colours on a light paper; on a dark one each the brighter
// form of its hue, so that comments and names stay readable.
QColor ColourOf(int style, bool darkPaper)
{
    if (darkPaper) {
        switch (style) {
        case CFormulaEditCtrl::StyleComment: return QColor(0x40, 0xC0, 0x40);
        case CFormulaEditCtrl::StyleFunction:
        case CFormulaEditCtrl::StyleKeyword: return QColor(0x60, 0xA0, 0xFF);
        case CFormulaEditCtrl::StyleNumber: return QColor(0xFF, 0x50, 0x50);
        case CFormulaEditCtrl::StyleScript: return QColor(0x40, 0xC0, 0xC0);
        case CFormulaEditCtrl::StyleDoubleQuoted: return QColor(0xFF, 0x60, 0xFF);
        // An invalid colour tells defaultColor to use the palette's text colour instead.
        default: return QColor();
        }
    }
    switch (style) {
    case CFormulaEditCtrl::StyleComment: return QColor(0x00, 0x80, 0x00);
    case CFormulaEditCtrl::StyleFunction:
    case CFormulaEditCtrl::StyleKeyword: return QColor(0x00, 0x00, 0xFF);
    case CFormulaEditCtrl::StyleNumber: return QColor(0xFF, 0x00, 0x00);
    case CFormulaEditCtrl::StyleScript: return QColor(0x00, 0x40, 0x80);
    case CFormulaEditCtrl::StyleDoubleQuoted: return QColor(0xFF, 0x00, 0xFF);
    default: return QColor();
    }
}

int StyleOf(FormulaColour c)
{
    switch (c) {
    case FormulaColour::Comment: return CFormulaEditCtrl::StyleComment;
    case FormulaColour::Function: return CFormulaEditCtrl::StyleFunction;
    case FormulaColour::Number: return CFormulaEditCtrl::StyleNumber;
    case FormulaColour::Script: return CFormulaEditCtrl::StyleScript;
    case FormulaColour::Keyword: return CFormulaEditCtrl::StyleKeyword;
    case FormulaColour::DoubleQuoted: return CFormulaEditCtrl::StyleDoubleQuoted;
    case FormulaColour::Default: break;
    }
    return CFormulaEditCtrl::StyleDefault;
}

// Judges single UTF-8 bytes. The bytes of a character beyond ASCII are all 0x80 or more, so a
// Chinese name counts as one word without being decoded; full-width punctuation counts as part of
// a word too.
bool IsWordByte(unsigned char c)
{
    return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

// Colours rows with the formula colouring scanner: the one colouring of
// formula source in the program. A row's carried state is its line state;
// a row whose state changes restyles the rows after it.
class CFormulaLexer : public QsciLexerCustom {
public:
    explicit CFormulaLexer(QObject* parent) : QsciLexerCustom(parent) {}
    bool on = true;

    const char* language() const override { return "Formula"; }
    // QScintilla takes an empty description to mean that the style does not exist and gives it no
    // font or colour. A style added after StyleDoubleQuoted needs this bound moved as well.
    QString description(int style) const override { return style <= CFormulaEditCtrl::StyleDoubleQuoted ? QString::number(style) : QString(); }
    bool caseSensitive() const override { return false; }
    QColor defaultColor(int style) const override
    {
        const QColor c = ColourOf(style, m_paper.lightness() < 128);
        return c.isValid() ? c : m_text;
    }
    QColor defaultPaper(int) const override { return m_paper; }
    const char* wordCharacters() const override
    {
        return "_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    }

    // m_text and m_paper must be set before the loop, because defaultColor reads both: the paper's
    // lightness picks the light or the dark colour set, and the text colour stands in for styles
    // without one.
    void SetColours(const QColor& text, const QColor& paper)
    {
        m_text = text;
        m_paper = paper;
        setDefaultColor(text);
        setDefaultPaper(paper);
        setPaper(paper, -1);
        for (int s = CFormulaEditCtrl::StyleDefault; s <= CFormulaEditCtrl::StyleDoubleQuoted; ++s)
            setColor(defaultColor(s), s);
    }

    // Scintilla asks for a byte range, but the scanner needs whole rows, so styling begins at the
    // start of the row that holds the first byte. It may also run past the requested end: a
    // comment opened in row 3 can change the state of the rows below, and they are restyled until
    // one ends in the state it already had.
    void styleText(int start, int end) override
    {
        QsciScintilla* e = editor();
        if (!e)
            return;
        const int lines = e->lines();
        int line = static_cast<int>(e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
        const int last = static_cast<int>(e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end));
        // Row 0 has no row above it and starts from state 0. Other rows rely on the row above
        // having been styled already.
        int state = line > 0 ? static_cast<int>(e->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line - 1)) : 0;
        for (; line < lines; ++line) {
            const int from = static_cast<int>(e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
            const int to = static_cast<int>(e->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line));
            // next lies behind the line break, so the break is styled with its row and the styled
            // ranges join without a gap. The last row has no break and stops at its own end.
            const int next = line + 1 < lines
                ? static_cast<int>(e->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1))
                : to;
            startStyling(from);
            if (on) {
                QString row = e->text(line);
                while (row.endsWith('\n') || row.endsWith('\r'))
                    row.chop(1);
                std::vector<int> position;
                const std::string gbk = FormulaRowToGbk(row, &position);
                // Widget positions (UTF-16) to bytes of the row's UTF-8.
                auto byteOf = [&](int column) { return static_cast<int>(row.left(position[static_cast<size_t>(column)]).toUtf8().size()); };
                // Counts the bytes of the row styled so far. setStyling continues where the last
                // call stopped, so a gap between blocks has to be filled: with blocks at bytes 0
                // to 2 and 5 to 7, three bytes of default style go in between, or the second
                // block's colour would land at byte 2. This needs the blocks in ascending order.
                int done = 0;
                for (const SFormulaColourBlock& b : ScanFormulaRow(gbk, &state)) {
                    const int a = byteOf(b.start);
                    const int z = byteOf(b.end);
                    if (a > done)
                        setStyling(a - done, CFormulaEditCtrl::StyleDefault);
                    setStyling(z - a, StyleOf(b.colour));
                    done = z;
                }
                // Covers the uncoloured tail and the line break; for a row without blocks, that is
                // the whole row.
                if (next - from > done)
                    setStyling(next - from - done, CFormulaEditCtrl::StyleDefault);
            } else {
                // Clears the state a row kept from when colouring was on. The change from a
                // nonzero state also carries the loop on to the next row.
                state = 0;
                setStyling(next - from, CFormulaEditCtrl::StyleDefault);
            }
            const int old = static_cast<int>(e->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line));
            e->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, line, state);
            // Rows up to last are styled whatever their state. Beyond it, an unchanged state means
            // the rows below would be scanned from the same start as before, so their colours
            // still hold.
            if (line >= last && old == state)
                break;
        }
    }

private:
    QColor m_text = Qt::black;
    QColor m_paper = Qt::white;
};

CFormulaEditCtrl::CFormulaEditCtrl(QWidget* parent) : QsciScintilla(parent), m_pLexer(new CFormulaLexer(this))
{
    // Makes Scintilla's positions UTF-8 byte offsets, which the arithmetic in styleText,
    // WordBefore and MarkError depends on.
    setUtf8(true);
    setEolMode(EolUnix);
    setWrapMode(WrapNone);
    setTabWidth(4);
    m_pLexer->setDefaultFont(font());
    m_pLexer->setFont(font(), -1);
    setLexer(m_pLexer);
    setBraceMatching(SloppyBraceMatch);
    setAutoCompletionSource(AcsNone); // the completion list is opened here, from the program's words
    SendScintilla(SCI_AUTOCSETIGNORECASE, 1);
    // Has Scintilla sort the list itself, so FormulaCompletions may return its words in any order.
    SendScintilla(SCI_AUTOCSETORDER, SC_ORDER_PERFORMSORT);
    SendScintilla(SCI_AUTOCSETAUTOHIDE, 1);
    // Must match the "\n" that ShowCompletions joins with. Scintilla's default separator is a
    // space, which would split a name that contains one.
    SendScintilla(SCI_AUTOCSETSEPARATOR, '\n');

    setMarginType(kNumberMargin, NumberMargin);
    setMarginType(kMarkerMargin, SymbolMargin);
    setMarginWidth(kMarkerMargin, 12);
    // A margin shows the markers whose bits are in its mask: 1 << 0 = 1 admits the error marker
    // here, and the mask 0 below keeps it out of the row numbers.
    setMarginMarkerMask(kMarkerMargin, 1 << kErrorMarker);
    setMarginMarkerMask(kNumberMargin, 0);
    markerDefine(RightTriangle, kErrorMarker);
    setMarkerBackgroundColor(QColor(0xFF, 0x00, 0x00), kErrorMarker);
    setMarkerForegroundColor(QColor(0x80, 0x00, 0x00), kErrorMarker);
    indicatorDefine(SquiggleIndicator, kErrorIndicator);
    setIndicatorForegroundColor(QColor(0xFF, 0x00, 0x00), kErrorIndicator);
    TakePaletteColours();

    QObject::connect(this, &QsciScintillaBase::SCN_CHARADDED, this, [this](int ch) { CharacterAdded(ch); });
    QObject::connect(this, &QsciScintilla::linesChanged, this, [this] { PlaceLineNumbers(); });
    // linesChanged reports later changes, so the first width is set by hand.
    PlaceLineNumbers();
}

CFormulaEditCtrl::~CFormulaEditCtrl() = default;

void CFormulaEditCtrl::changeEvent(QEvent* e)
{
    QsciScintilla::changeEvent(e);
    if (e->type() == QEvent::PaletteChange)
        TakePaletteColours();
}

// The lexer gets its colours before recolor, which restyles the text with them. The brace colours
// are fixed, except that their background follows the paper.
void CFormulaEditCtrl::TakePaletteColours()
{
    const QPalette& p = palette();
    const QColor text = p.color(QPalette::Text);
    const QColor paper = p.color(QPalette::Base);
    m_pLexer->SetColours(text, paper);
    setCaretForegroundColor(text);
    setMarginsForegroundColor(p.color(QPalette::PlaceholderText));
    setMarginsBackgroundColor(p.color(QPalette::Window));
    setSelectionBackgroundColor(p.color(QPalette::Highlight));
    setCallTipsBackgroundColor(p.color(QPalette::ToolTipBase));
    setCallTipsForegroundColor(p.color(QPalette::ToolTipText));
    setSelectionForegroundColor(p.color(QPalette::HighlightedText));
    setMatchedBraceForegroundColor(QColor(0xFF, 0x00, 0x00));
    setMatchedBraceBackgroundColor(paper);
    setUnmatchedBraceForegroundColor(QColor(0xFF, 0x00, 0xFF));
    setUnmatchedBraceBackgroundColor(paper);
    recolor();
}

// m_bOwnTree tells a tree set to null on purpose from one that was not set. The services are asked
// at each call, so a tree they replace later is picked up.
const CFormulaTree* CFormulaEditCtrl::Tree() const
{
    return m_bOwnTree ? m_pTree : FormulaToolServices().formulas;
}

void CFormulaEditCtrl::PlaceLineNumbers()
{
    if (!m_bLineNumbers) {
        setMarginWidth(kNumberMargin, 0);
        return;
    }
    // Room for the largest row number, at least two digits.
    const int digits = std::max(2, static_cast<int>(QString::number(std::max(1, lines())).size()));
    // Measures a string of nines in place of a pixel count, one digit wider than needed: 7 rows
    // give "999", 1000 rows give "99999".
    setMarginWidth(kNumberMargin, QString(digits + 1, QLatin1Char('9')));
}

void CFormulaEditCtrl::ShowLineNumbers(bool on)
{
    if (m_bLineNumbers == on)
        return;
    m_bLineNumbers = on;
    PlaceLineNumbers();
}

// m_bColouring and the lexer's flag must change together; recolor then sends the text through
// styleText, which reads the flag.
void CFormulaEditCtrl::SetColouring(bool on)
{
    if (m_bColouring == on)
        return;
    m_bColouring = on;
    m_pLexer->on = on;
    recolor();
}

std::string CFormulaEditCtrl::Text() const
{
    return text().toStdString();
}

void CFormulaEditCtrl::SetText(const std::string& utf8)
{
    // Formula files keep CR LF; the editor's rows end at the LF.
    QString text = QString::fromStdString(utf8);
    // The pairs go first. Replacing lone CRs first would turn "a\r\nb" into "a\n\nb", an extra row
    // that would throw off error rows.
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    // Done while the old text is still there, since the range to clear is taken from its length.
    ClearErrorMark();
    setText(text);
    // Keeps undo from going back past the load to the former text.
    SendScintilla(SCI_EMPTYUNDOBUFFER);
}

void CFormulaEditCtrl::InsertAtCaret(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    SendScintilla(SCI_REPLACESEL, 0UL, bytes.constData());
}

// The break goes before the new row, not after it, so an empty editor gets no blank first row.
void CFormulaEditCtrl::AppendRow(const QString& text)
{
    append(length() == 0 ? text : "\n" + text);
}

void CFormulaEditCtrl::MoveCaretToEnd()
{
    SendScintilla(SCI_DOCUMENTEND);
}

// Walks back over word bytes from the position to the row's start at most. With "x:=MA" and the
// position at its end, start moves from 5 to 3, which gives "MA" and 2 bytes. The byte count is
// for Scintilla's calls and the string's length for counting characters: "均线" is 6 bytes but size
// 2.
QString CFormulaEditCtrl::WordBefore(int position, int* bytes) const
{
    const int line = static_cast<int>(SendScintilla(SCI_LINEFROMPOSITION, position));
    const int from = static_cast<int>(SendScintilla(SCI_POSITIONFROMLINE, line));
    const QByteArray row = text(line).toUtf8().left(position - from);
    int start = static_cast<int>(row.size());
    while (start > 0 && IsWordByte(static_cast<unsigned char>(row[start - 1])))
        --start;
    // Never begin inside a character.
    while (start < row.size() && (static_cast<unsigned char>(row[start]) & 0xC0) == 0x80)
        ++start;
    *bytes = static_cast<int>(row.size()) - start;
    return QString::fromUtf8(row.mid(start));
}

// Takes no account of kCompletionThreshold, which CharacterAdded applies, so a direct call can
// open the list after one character. When no word or a number stands before the caret, m_offered
// keeps what was offered last.
void CFormulaEditCtrl::ShowCompletions()
{
    int bytes = 0;
    const QString word = WordBefore(static_cast<int>(SendScintilla(SCI_GETCURRENTPOS)), &bytes);
    // A number is no beginning of a name.
    if (word.isEmpty() || word[0].isDigit())
        return;
    m_offered = FormulaCompletions(word.toStdString(), Tree());
    if (m_offered.empty()) {
        SendScintilla(SCI_AUTOCCANCEL);
        return;
    }
    std::string list;
    for (const std::string& w : m_offered)
        list += (list.empty() ? "" : "\n") + w;
    // The byte count tells Scintilla how much of the name is already typed, so that choosing an
    // entry replaces it.
    SendScintilla(SCI_AUTOCSHOW, static_cast<unsigned long>(bytes), list.c_str());
}

// m_callTip keeps its text after the tip closes, so Scintilla is asked whether one is showing.
std::string CFormulaEditCtrl::ShownCallTip() const
{
    return SendScintilla(SCI_CALLTIPACTIVE) ? m_callTip : std::string();
}

void CFormulaEditCtrl::CharacterAdded(int ch)
{
    if (ch == '(') {
        int bytes = 0;
        // The caret already stands behind the "(", so one is taken off to look at the word before
        // it. For "MA(" at the start of the text the caret is at 3, at is 2 and bytes is 2, which
        // puts the tip at position 0, under the name.
        const int at = static_cast<int>(SendScintilla(SCI_GETCURRENTPOS)) - 1;
        const QString word = WordBefore(at, &bytes);
        m_callTip = FormulaCallTip(word.toStdString(), Tree());
        if (!m_callTip.empty())
            SendScintilla(SCI_CALLTIPSHOW, static_cast<unsigned long>(at - bytes), m_callTip.c_str());
        return;
    }
    if (ch == ')' || ch == ';' || ch == '\n') {
        SendScintilla(SCI_CALLTIPCANCEL);
        return;
    }
    // Codes beyond ASCII are mapped to 0x80 because a plain cast would keep just the low byte:
    // U+5728 would become 0x28, which is "(". An open list is left alone, as Scintilla narrows it
    // while typing goes on.
    if (ch < 0 || !IsWordByte(static_cast<unsigned char>(ch < 0x80 ? ch : 0x80)) || SendScintilla(SCI_AUTOCACTIVE))
        return;
    int bytes = 0;
    const QString word = WordBefore(static_cast<int>(SendScintilla(SCI_GETCURRENTPOS)), &bytes);
    // Counts UTF-16 units, not bytes, so a single Chinese character of three bytes does not open
    // the list yet.
    if (word.size() >= kCompletionThreshold)
        ShowCompletions();
}

// Turns the compiler's place into a row and character, then into a byte position for Scintilla.
// The old mark goes first, so a place outside the text leaves no mark at all.
void CFormulaEditCtrl::MarkError(int line, int column)
{
    ClearErrorMark();
    const SFormulaTextPlace place = FormulaErrorPlace(Text(), line, column);
    if (place.row < 0 || place.row >= lines())
        return;
    QString row = text(place.row);
    while (row.endsWith('\n') || row.endsWith('\r'))
        row.chop(1);
    // The character's offset: characters beyond the BMP are two UTF-16 units.
    int units = 0;
    // Stops at the row's end when the character lies beyond it. Character 1 after a surrogate pair
    // gives units 2.
    for (int c = 0; c < place.character && units < row.size(); ++c)
        units += row[units].isHighSurrogate() && units + 1 < row.size() ? 2 : 1;
    const int from = static_cast<int>(SendScintilla(SCI_POSITIONFROMLINE, place.row));
    const int at = from + static_cast<int>(row.left(units).toUtf8().size());
    // Is 0 when the error lies at the end of the row: there is no character to underline, and the
    // margin marker and the caret alone show the place.
    const int width = units < row.size() ? static_cast<int>(row.mid(units, row[units].isHighSurrogate() ? 2 : 1).toUtf8().size()) : 0;
    markerAdd(place.row, kErrorMarker);
    if (width > 0) {
        SendScintilla(SCI_SETINDICATORCURRENT, kErrorIndicator);
        SendScintilla(SCI_INDICATORFILLRANGE, at, width);
    }
    SendScintilla(SCI_GOTOPOS, at);
    m_nErrorRow = place.row;
    m_nErrorCharacter = place.character;
}

void CFormulaEditCtrl::ClearErrorMark()
{
    markerDeleteAll(kErrorMarker);
    SendScintilla(SCI_SETINDICATORCURRENT, kErrorIndicator);
    // Both the range and length() are in bytes, so this covers the whole text.
    SendScintilla(SCI_INDICATORCLEARRANGE, 0, length());
    m_nErrorRow = -1;
    m_nErrorCharacter = 0;
}

void CFormulaEditCtrl::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_M && e->modifiers() == Qt::ControlModifier) {
        SetColouring(!m_bColouring);
        return;
    }
    // Ctrl+L also with Alt or Shift.
    const Qt::KeyboardModifiers others = e->modifiers() & ~(Qt::AltModifier | Qt::ShiftModifier | Qt::KeypadModifier);
    // Caught before the base class, where Scintilla's default keys use Ctrl+L to cut the row and
    // Ctrl+Shift+L to delete it.
    if (e->key() == Qt::Key_L && others == Qt::ControlModifier) {
        ShowLineNumbers(!m_bLineNumbers);
        return;
    }
    QsciScintilla::keyPressEvent(e);
}

void CFormulaEditCtrl::contextMenuEvent(QContextMenuEvent* e)
{
    // QScintilla's own menu speaks English only: the same commands in Chinese.
    QMenu* menu = new QMenu(this);
    const bool writable = !isReadOnly();
    // An entry without text stands for a separator. The enabled states are worked out once, as the
    // menu opens.
    const struct {
        const char* text;
        bool enabled;
        void (QsciScintilla::*run)();
    } items[] = {
        {"撤销(&U)", writable && isUndoAvailable(), &QsciScintilla::undo},
        {"重做(&R)", writable && isRedoAvailable(), &QsciScintilla::redo},
        {nullptr, false, nullptr},
        {"剪切(&T)", writable && hasSelectedText(), &QsciScintilla::cut},
        {"复制(&C)", hasSelectedText(), &QsciScintilla::copy},
        {"粘贴(&P)", writable && SendScintilla(SCI_CANPASTE) != 0, &QsciScintilla::paste},
        {"删除", writable && hasSelectedText(), &QsciScintilla::removeSelectedText},
        {nullptr, false, nullptr},
    };
    for (const auto& item : items) {
        if (!item.text) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setEnabled(item.enabled);
        // run is copied into the handler, because item is a reference that ends with the loop
        // pass.
        QObject::connect(action, &QAction::triggered, this, [this, run = item.run] { (this->*run)(); });
    }
    QAction* all = menu->addAction("全选");
    all->setEnabled(length() > 0);
    QObject::connect(all, &QAction::triggered, this, [this] { selectAll(); });
    menu->addSeparator();
    QAction* colouring = menu->addAction("彩色编辑");
    colouring->setCheckable(true);
    colouring->setChecked(m_bColouring);
    QObject::connect(colouring, &QAction::triggered, this, [this](bool on) { SetColouring(on); });
    QAction* numbers = menu->addAction("显示行号");
    numbers->setCheckable(true);
    numbers->setChecked(m_bLineNumbers);
    QObject::connect(numbers, &QAction::triggered, this, [this](bool on) { ShowLineNumbers(on); });
    // Blocks until the menu closes, and a chosen action runs before it returns, so the menu can be
    // deleted right after.
    menu->exec(e->globalPos());
    delete menu;
}
