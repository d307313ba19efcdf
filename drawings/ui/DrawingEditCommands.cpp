/*
 * Runs the two edit commands on one drawing and reports whether it changed. RunDrawingEditCommand
 * picks a dialog by command id and by IsTextDrawing, and the helper behind that dialog writes into
 * the object and marks the list modified. Text and font edits reach the object only after the user
 * confirms, while the settings dialog reports each save through a callback as it happens, possibly
 * while it is still open.
 */
#include "drawings/ui/DrawingEditCommands.h"

#include "controls/ui/ShowTextDlg.h"
#include "drawings/PaintObjList.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "drawings/ui/PaintObjSetDlg.h"
#include "platform/gui/FontFaceMap.h"
#include "platform/gui/Wnd.h"

#include <QFontDialog>

namespace {

constexpr unsigned kSettingsCommand = 22921;
constexpr unsigned kFontCommand = 22922;

// The default text font of the drawings (as their painting uses it).
LOGFONT DrawingTextFont(const CPaintObject& object)
{
    if (object.m_bOwnFont)
        return object.m_font;
    LOGFONT f;
    f.lfHeight = 16;
    f.lfWidth = 8;
    f.lfFaceName = "system";
    return f;
}

bool EditText(CPaintObjList& list, CWnd* parent, CPaintObject& object)
{
    CShowTextDlg dlg(parent);
    dlg.m_strCaption = "请输入文字";
    dlg.m_strText = object.m_strText;
    dlg.m_bEditable = TRUE;
    // OK with unchanged text counts as no edit, so the list is not marked modified for it.
    if (dlg.DoModal() != IDOK || dlg.m_strText == object.m_strText)
        return false;
    object.m_strText = dlg.m_strText;
    list.SetModified();
    return true;
}

bool EditSettings(CPaintObjList& list, CWnd* parent, CPaintObject& object, int barCount,
                  const std::function<void()>& repaint)
{
    bool changed = false;
    CPaintObjSetDlg dlg(parent);
    // Runs on every save, so Apply can trigger it several times, and once more when Cancel takes
    // applied settings back. The result therefore comes from changed and not from DoModal.
    dlg.SetObject(&object, barCount, [&](bool storeAsDefaults) {
        if (storeAsDefaults)
            list.SetKindDefaults(&object);
        list.SetModified();
        changed = true;
        if (repaint)
            repaint();
    });
    dlg.DoModal();
    return changed;
}

bool EditFont(CPaintObjList& list, CWnd* parent, CPaintObject& object)
{
    if (!IsTextDrawing(object))
        return false;
    const LOGFONT was = DrawingTextFont(object);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, MakeQFont(was), parent ? parent->GetWidget() : nullptr);
    if (!ok)
        return false;
    object.m_font = LogFontOf(chosen, was);
    // Without this flag DrawingTextFont would ignore the stored font and keep returning the
    // default one.
    object.m_bOwnFont = 1;
    list.SetModified();
    return true;
}

} // namespace

bool IsTextDrawing(const CPaintObject& object)
{
    return object.m_nKind == PAINT_TEXT || (object.m_nKind == PAINT_SYMBOL && object.m_fParam[0] == 1.0f);
}

bool RunDrawingEditCommand(CPaintObjList& list, unsigned id, CWnd* parent, CPaintObject* object, int barCount,
                           const std::function<void()>& repaint)
{
    if (!object)
        return false;
    if (id == kFontCommand)
        return EditFont(list, parent, *object);
    if (id != kSettingsCommand)
        return false;
    if (IsTextDrawing(*object))
        return EditText(list, parent, *object);
    return EditSettings(list, parent, *object, barCount, repaint);
}
