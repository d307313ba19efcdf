#pragma once
// The chart framework joining the running program: its own region kinds in
// the region factory. Install before any window builds its regions; nothing
// to take out. Its regions paint with the shell's scheme objects, which the
// session makes before installing any subsystem.

void InstallChartFramework();
