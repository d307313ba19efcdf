#pragma once
// The popup "标记证券" of the list menus: the ten marks "标记①" .. "标记⑩"
// (commands 23289 .. 23298) and "删除标记" (23299).

class CMenu;

// Fills an empty popup with the mark commands.
void FillSecurityMarkMenu(CMenu& popup);
