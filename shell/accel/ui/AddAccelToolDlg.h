#pragma once
// The dialog that edits one quick tool ("增加快速工具项"): its name, the short
// name a text button shows, or the built-in image or icon file of an icon
// button, and its tip.

#include <functional>
#include <string>

#include "controls/dialogs/QVBaseDialog.h"

class CAccelToolItem;

class CAddAccelToolDLg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 597;
    enum : UINT {
        IDC_BROWSE = 1006,
        IDC_PREVIEW = 1066,
        IDC_USE_ICON = 1082,
        IDC_CUSTOM_ICON = 1083,
        IDC_CAPTION = 1180,
        IDC_SHORT_NAME = 1181,
        IDC_ICON_FILE = 1182,
        IDC_DESCRIPTION = 1183,
    };

    // Picks a built-in image; gives its number, or -1 when none was chosen.
    using ImagePicker = std::function<int(CWnd* parent)>;
    // The picker of the built-in images, installed by the part of the program
    // that owns the shared images.
    static void SetImagePicker(ImagePicker picker);

    explicit CAddAccelToolDLg(CWnd* parent = nullptr);

    // toItem: the dialog's values into the item; else the item's into the
    // dialog. The dialog remembers the item either way; nothing for null.
    void ExchangeItem(CAccelToolItem* item, BOOL toItem);

    BOOL m_bUseIcon = FALSE;
    BOOL m_bCustomIcon = TRUE;
    std::string m_strCaption;
    std::string m_strShortName;
    std::string m_strIconFile;
    std::string m_strDescription;
    int m_nImageIndex = -1;
    CAccelToolItem* m_pItem = nullptr;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnPaint() override;

private:
    void OnBrowse();
    void ShowPreview();
};
