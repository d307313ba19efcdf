#pragma once
// The system settings ("系统设置"): one modal sheet whose pages are picked
// from a category tree on its left: the common settings, the outside order
// program, the shortcuts and, under "外观", the colours, fonts and schemes.
// The pages keep their edits until the sheet is confirmed; only saving or
// deleting a scheme and assigning keys take effect at once.

#include "controls/ui/QVPropertySheet.h"
#include "shell/settings/ui/CommonSeetingsDlg.h"
#include "shell/settings/ui/SetAcceleratorDlg.h"
#include "shell/settings/ui/SetFaceDlg.h"
#include "shell/settings/ui/WgDlg.h"

class CAccelGroup;
class CCategoriesTreeNavigator;
class CSettingsManager;

class CSettingSheet : public CQVPropertySheet {
public:
    CSettingSheet(const std::string& caption, CWnd* parent, UINT firstPage, CSettingsManager& settings,
                  CAccelGroup* accelerators, CWnd* hotKeyWindow);

    BOOL OnInitDialog() override;

    CCommonSeetingsDlg m_commonPage;
    CWgDlg m_wgPage;
    CSetAcceleratorDlg m_accelPage;
    CSetFaceDlg m_facePage;

    CCategoriesTreeNavigator* Navigator() const { return m_pNavigator; }

private:
    CCategoriesTreeNavigator* m_pNavigator = nullptr;
};
