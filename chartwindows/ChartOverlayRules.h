#pragma once
// The option rules of the overlay, gap and volume-stack commands of the
// chart window.

// 23333 "标记未回补" (1) and 23334 "标记所有" (2): the command's value, or 0
// (gaps off) when that value is already set.
int GapSettingAfterCommand(unsigned id, int current);
// 22975 "幅度叠加" puts the price axis on the percentage kind (4), 22976
// "价格叠加" takes it from there to the arithmetic kind (1); any other kind
// stays. -1 when nothing changes.
int ScaleKindAfterOverlayCommand(unsigned id, int scaleKind);
// 22990-22992: the kind id - 22989, or 0 when it is already on.
int VolumeStackAfterCommand(unsigned id, int current);
