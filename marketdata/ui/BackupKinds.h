#pragma once
// The kinds of user files the backup and restore pages offer: check box
// 1082 + i stands for bit i of the kind mask, 11 kinds, and "所有数据" (1101)
// stands for all of them.

#include "platform/gui/Wnd.h"

#include <cstdint>

constexpr UINT IDC_FIRST_BACKUP_KIND = 1082;
constexpr int kBackupKinds = 11;
constexpr uint32_t kAllBackupKinds = (1u << kBackupKinds) - 1;
constexpr UINT IDC_ALL_BACKUP_KINDS = 1101;

extern const char* const kBackupKindNames[kBackupKinds];

// All 11 bits with all, else the bits of the page's checked kind boxes.
uint32_t GetBackupKindMask(const CWnd& page, bool all);
void SetBackupKindChecks(CWnd& page, uint32_t mask);
// "所有数据" clicked: every kind box takes its state and is disabled while it is set.
void FollowAllBackupKinds(CWnd& page, bool all);
