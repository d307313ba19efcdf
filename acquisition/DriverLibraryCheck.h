#pragma once
// The start-up check of the program's own driver library: present in the
// program's folder, loadable, and built for this program's driver interface.
// It loads the library, reads its entry table and frees it again; nothing of
// the driver is started.

#include <string>

// True when libfeedlink.so in `folder` can be used; otherwise false with a
// sentence for the user in problem.
bool CheckDriverLibrary(const std::string& folder, std::string& problem);
