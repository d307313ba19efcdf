#include "screening/ui/SecuPoolEditors.h"

#include "controls/ui/TextInputDlg.h"
#include "platform/core/MessageBox.h"
#include "screening/SecuPoolObj.h"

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
    dlg.m_strValue = object.m_strText;
    if (dlg.DoModal() != IDOK)
        return false;
    object.m_strText = dlg.m_strValue;
    return true;
}

} // namespace

bool EditSecuPoolObject(CSecuPoolObj& object, CWnd* parent)
{
    switch (object.m_wKind) {
    case POOL_RANGE:
    case POOL_COND:
    case POOL_STATE: ShowNotProvided("股票池属性"); return false;
    case POOL_FLOW:
    case POOL_GARBAGE: return true;
    default: return EditCaption(object, parent);
    }
}
