#pragma once
// The chart framework joining the running program: its paint tables taken
// from the profile's scheme (regions painted before the profile was read
// would keep the built-in one) and its own region kinds in the factory.
// Install before any window builds its regions; nothing to take out.

void InstallChartFramework();
