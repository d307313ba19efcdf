/*
 * Translates between a bit mask of backup kinds and a page's row of check boxes, where box i
 * stands for bit i.
 */
#include "marketdata/ui/BackupKinds.h"

const char* const kBackupKindNames[kBackupKinds] = {"板块数据", "公式数据", "画线数据", "系统预警",
                                                    "用户设置", "用户配置文件", "配色、快捷键", "备忘录",
                                                    "个股链接", "市场设置", "版面设计"};

uint32_t GetBackupKindMask(const CWnd& page, bool all)
{
    if (all)
        return kAllBackupKinds;
    uint32_t mask = 0;
    for (int i = 0; i < kBackupKinds; ++i)
        if (page.IsDlgButtonChecked(IDC_FIRST_BACKUP_KIND + UINT(i)))
            mask |= 1u << i;
    return mask;
}

// Mask 5 ticks boxes 0 and 2 and clears the others; bits from 11 up are ignored.
void SetBackupKindChecks(CWnd& page, uint32_t mask)
{
    for (int i = 0; i < kBackupKinds; ++i)
        page.CheckDlgButton(IDC_FIRST_BACKUP_KIND + UINT(i), (mask >> i) & 1u);
}

// Passing false also clears every box, so earlier single choices are lost.
void FollowAllBackupKinds(CWnd& page, bool all)
{
    for (int i = 0; i < kBackupKinds; ++i)
        if (CWnd* box = page.GetDlgItem(IDC_FIRST_BACKUP_KIND + UINT(i))) {
            page.CheckDlgButton(IDC_FIRST_BACKUP_KIND + UINT(i), all ? 1 : 0);
            box->EnableWindow(!all);
        }
}
