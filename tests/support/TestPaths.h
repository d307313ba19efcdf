#pragma once

// Paths of the checkout and the build that tests and benchmarks need (data
// files, the built program, drivers to load). They are read at run time from
// a small file the build generates for each target, never written into the
// compile line: objects that hold no path of their own checkout are the same
// in every clone, so a clean clone in another folder takes them from the
// compiler cache and compiles only that one file anew. The build force-includes
// this header into a target that declares paths (moraine_test_paths), and each
// declared name is a macro expanding to Path("NAME").
namespace moraine_test {

// The value the build gave NAME; an empty string for a name it did not give.
const char* Path(const char* name);

} // namespace moraine_test
