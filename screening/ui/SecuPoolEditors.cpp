/*
 * Opens the modal editor that matches an object's m_wKind and reports whether it was accepted;
 * kinds without a case of their own get a one-line caption prompt.
 */
#include "screening/ui/SecuPoolEditors.h"

#include "controls/ui/TextInputDlg.h"
#include "screening/SecuPoolObj.h"
#include "screening/ui/PoolStateDlg.h"
#include "screening/ui/SecPoolRangeDlg.h"
#include "screening/ui/SecPoolSetCondDlg.h"

namespace {

bool EditCaption(CSecuPoolObj& object, CWnd* parent)
{
    CTextInputDlg dlg(parent);
    if (object.m_wKind == POOL_TEXT) {
        dlg.m_strCaption = "文字";
        dlg.m_strLabel = "请输入文字";
    } else {
        dlg.m_strCaption = "说明文字";
        dlg.m_strLabel = "请输入说明文字";
    }
    // The prompt edits a copy, so a cancel leaves the caption unchanged.
    dlg.m_strValue = object.m_strText;
    if (dlg.DoModal() != IDOK)
        return false;
    object.m_strText = dlg.m_strValue;
    return true;
}

} // namespace

bool EditSecuPoolObject(CSecuPoolObj& object, CWnd* parent)
{
    // The casts are unchecked and rely on m_wKind agreeing with the object's real class.
    switch (object.m_wKind) {
    case POOL_RANGE: {
        CSecPoolRangeDlg dlg(static_cast<CSecuPoolRangeObj*>(&object), parent);
        return dlg.DoModal() == IDOK;
    }
    case POOL_COND: {
        CSecPoolSetCondDlg dlg(static_cast<CSecuPoolCondObj*>(&object), parent);
        return dlg.DoModal() == IDOK;
    }
    case POOL_STATE: {
        CPoolStateDlg dlg(static_cast<CSecuPoolStateObj*>(&object), parent);
        return dlg.DoModal() == IDOK;
    }
    // These kinds have nothing to edit, and the caller gets true without a dialog.
    case POOL_FLOW:
    case POOL_GARBAGE: return true;
    default: return EditCaption(object, parent);
    }
}
