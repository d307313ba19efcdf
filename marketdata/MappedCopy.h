#pragma once
// Copying bytes out of a shared file mapping without the risk of its
// SIGBUS: a page the kernel cannot give (the file was cut behind our back,
// or the disk failed reading it) ends the copy with false instead of ending
// the program, and the caller reads the bytes the ordinary way, getting
// exactly what that read gives.
//
// The guard is a SIGBUS handler installed at the first copy; a SIGBUS that
// no copy of ours takes goes on to the handler that was there before (or
// ends the process as it would have).

#include <cstddef>

// Copies n bytes from a mapping to memory of the caller's; false when a page
// of the mapping faulted (to then holds part of the bytes) or the guard could
// not be installed.
bool CopyFromMapping(void* to, const void* from, size_t n);
