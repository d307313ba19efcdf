// The formula editor view's commands: the source as a GBK text file, the
// code editor's edit commands and its edit menu.

#include "formulatools/ui/FormulaEditView.h"

#include "formulatools/FormulaTextFile.h"
#include "formulatools/ui/FormulaEditCtrl.h"
#include "formulatools/ui/FormulaToolServices.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/Menu.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMimeData>

namespace {

// ID_EDIT_COPY, ID_EDIT_CUT and ID_EDIT_PASTE come with the grid's.
enum : UINT {
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_OUTLINE_ON = 32777,
    ID_SHOW_LINE_NUMBERS = 32778,
};
constexpr UINT kEditMenuId = 156;
constexpr const char* kTextFilter = "txt files(*.txt)|*.txt|All Files (*.*)|*.*||";

void RegisterEditMenu()
{
    // The initialiser of a local static runs at the first call only, so the menu is registered
    // once however often it is opened. The first number of each entry is its depth: "编辑" at 0 is
    // the popup that ShowEditMenu takes with GetSubMenu(0), and the two entries at 2 belong to
    // "大纲" at 1.
    static const bool registered = [] {
        RegisterMenuResource(kEditMenuId, {{0, MF_POPUP, 0, "编辑"},
                                           {1, MF_STRING, ID_EDIT_CUT, "剪切&x"},
                                           {1, MF_STRING, ID_EDIT_COPY, "拷贝&c"},
                                           {1, MF_STRING, ID_EDIT_PASTE, "粘贴&v"},
                                           {1, MF_POPUP, 0, "大纲"},
                                           {2, MF_STRING, ID_OUTLINE_ON, "开启大纲"},
                                           {2, MF_STRING, ID_SHOW_LINE_NUMBERS, "显示行号"}});
        return true;
    }();
    (void)registered;
}

// Under the wait cursor while it lives.
struct SWaitCursor {
    // Qt stacks override cursors, so each set needs exactly one restore. The destructor gives it
    // on every way out of the scope; a copy would restore a second time, hence no copying.
    SWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~SWaitCursor() { QApplication::restoreOverrideCursor(); }
    SWaitCursor(const SWaitCursor&) = delete;
    SWaitCursor& operator=(const SWaitCursor&) = delete;
};

// The file dialog for a text file, starting at the one used last.
bool AskTextPath(QWidget* owner, bool open, const char* title, const std::string& last, std::string* path)
{
    FileDialogRequest request;
    request.open = open;
    request.title = title;
    request.defaultExt = "txt";
    request.filter = kTextFilter;
    request.initialPath = last;
    return PromptForFileName(CWnd::FromHandle(owner), request, path) != FALSE;
}

// The editor's text into the file; a failure is said and leaves the text modified.
bool WriteEditorText(CFormulaEditCtrl& editor, const std::string& path)
{
    std::string message;
    bool written = false;
    {
        // The inner scope ends before the message box below, so the message is not shown under the
        // wait cursor.
        SWaitCursor wait;
        written = WriteFormulaTextFile(path, editor.Text(), &message);
    }
    if (!written) {
        QVMessageBox(message, MB_OK | MB_ICONERROR);
        return false;
    }
    // Reached only after a successful write; ID_FILE_SAVE is then disabled until the text is
    // edited again.
    editor.setModified(false);
    return true;
}

} // namespace

void CFormulaEditView::ImportText()
{
    std::string path;
    if (!AskTextPath(window(), true, "Select file", m_strTextPath, &path))
        return;
    // The file is read into a local, so the editor keeps its text when the read fails.
    std::string text;
    std::string message;
    bool read = false;
    {
        SWaitCursor wait;
        read = ReadFormulaTextFile(path, &text, &message);
    }
    if (!read) {
        QVMessageBox(message, MB_OK | MB_ICONERROR);
        return;
    }
    // Remembered only once read: a later save must not write over a file
    // that was refused.
    m_strTextPath = path;
    m_pEditor->SetText(text);
    // Cleared after SetText, so that the imported text counts as unmodified whatever the
    // replacement did to the flag.
    m_pEditor->setModified(false);
    m_pEditor->setFocus();
    setWindowTitle(QString::fromStdString(path));
}

void CFormulaEditView::SaveText()
{
    // RunCommand does not ask IsCommandEnabled first, so a save can arrive here with no file
    // known.
    if (m_strTextPath.empty())
        SaveTextAs();
    else
        WriteEditorText(*m_pEditor, m_strTextPath);
}

void CFormulaEditView::SaveTextAs()
{
    std::string path;
    // The write runs only when a path was chosen. If either step fails the former path stays, and
    // the next SaveText still goes to that file.
    if (!AskTextPath(window(), false, "保存公式文本", m_strTextPath, &path) || !WriteEditorText(*m_pEditor, path))
        return;
    m_strTextPath = path;
    setWindowTitle(QString::fromStdString(path));
}

bool CFormulaEditView::IsCommandEnabled(UINT id) const
{
    // An id that is not the view's also gets true here; only RunCommand's result tells such ids
    // apart.
    switch (id) {
    // Needs both an edit and a known file: right after an import it is disabled, after one typed
    // character enabled, and for text typed with no file known it stays disabled, leaving
    // ID_FILE_SAVE_AS.
    case ID_FILE_SAVE: return m_pEditor->isModified() && !m_strTextPath.empty();
    case ID_EDIT_CUT:
    case ID_EDIT_COPY: return m_pEditor->hasSelectedText();
    case ID_EDIT_PASTE: {
        // The clipboard may give no data object at all, so the pointer is tested before it is
        // asked for text.
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return data && data->hasText();
    }
    case ID_EDIT_UNDO: return m_pEditor->isUndoAvailable();
    case ID_EDIT_REDO: return m_pEditor->isRedoAvailable();
    default: return true;
    }
}

bool CFormulaEditView::RunCommand(UINT id)
{
    // True means that the id belongs to the view, not that the command did anything: a cancelled
    // file dialog also ends in true.
    switch (id) {
    case ID_FILE_OPEN: ImportText(); return true;
    case ID_FILE_SAVE: SaveText(); return true;
    case ID_FILE_SAVE_AS: SaveTextAs(); return true;
    case ID_EDIT_CUT: m_pEditor->cut(); return true;
    case ID_EDIT_COPY: m_pEditor->copy(); return true;
    case ID_EDIT_PASTE: m_pEditor->paste(); return true;
    case ID_EDIT_UNDO: m_pEditor->undo(); return true;
    case ID_EDIT_REDO: m_pEditor->redo(); return true;
    case ID_OUTLINE_ON: SayNotAvailable("开启大纲"); return true;
    case ID_SHOW_LINE_NUMBERS: m_pEditor->ShowLineNumbers(!m_pEditor->IsShowingLineNumbers()); return true;
    default: return false;
    }
}

void CFormulaEditView::ShowEditMenu(const QPoint& screen)
{
    // Must come before LoadMenu, which finds the menu by the id registered here.
    RegisterEditMenu();
    CMenu menu;
    if (!menu.LoadMenu(kEditMenuId))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // Set at each opening, since the selection and the clipboard change between two openings.
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE})
        popup->EnableMenuItem(id, MF_BYCOMMAND | (IsCommandEnabled(id) ? MF_ENABLED : MF_GRAYED));
    popup->CheckMenuItem(ID_SHOW_LINE_NUMBERS,
                         MF_BYCOMMAND | (m_pEditor->IsShowingLineNumbers() ? MF_CHECKED : MF_UNCHECKED));
    // With TPM_RETURNCMD the chosen id comes back as the result instead of being sent as a
    // command; 0 means the menu was closed without a choice.
    const UINT id = popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x(), screen.y(), nullptr);
    if (id)
        RunCommand(id);
}

bool CFormulaEditView::eventFilter(QObject* watched, QEvent* event)
{
    // The code editor's right click shows the view's edit menu; from the
    // keyboard it opens a little inside the editor's corner.
    if (event->type() == QEvent::ContextMenu && (watched == m_pEditor || watched == m_pEditor->viewport())) {
        auto* e = static_cast<QContextMenuEvent*>(event);
        // A keyboard request has no useful mouse position, so a point 5 pixels in from the
        // viewport's corner is used: with the corner at (200, 300) on the screen the menu opens at
        // (205, 305).
        const QPoint screen = e->reason() == QContextMenuEvent::Keyboard
                                  ? m_pEditor->viewport()->mapToGlobal(QPoint(5, 5))
                                  : e->globalPos();
        ShowEditMenu(screen);
        // Ends the event here, so the editor does not open a context menu of its own as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
