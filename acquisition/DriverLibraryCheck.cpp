/*
 * Probes the driver library by loading it through a temporary binding, and turns a failure into
 * one of three sentences: missing, wrong interface version, or unusable with the binding's load
 * error.
 */
#include "acquisition/DriverLibraryCheck.h"

#include "acquisition/DriverLibrary.h"
#include "acquisition/QvDriver.h"
#include "platform/text/Format.h"

#include <sys/stat.h>

bool CheckDriverLibrary(const std::string& folder, std::string& problem)
{
    problem.clear();
    const std::string path = DriverLibraryPath(folder, kDriverLibraryFileName);
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        problem = Format("the data driver %s is missing from %s; no market data can be received",
                         kDriverLibraryFileName, folder.c_str());
        return false;
    }
    CQvDriver binding(folder);
    const bool loaded = binding.LoadLibrary() != 0;
    // Runs whatever the outcome; TableVersion and LoadError are read afterwards, so the freeing
    // and the reset have to leave both intact.
    binding.FreeDriverLibrary();
    binding.ResetPointers();
    if (loaded)
        return true;
    // A version of 0 is not reported as a mismatch: it gets the general sentence with the load
    // error, as does a matching version whose load failed.
    if (binding.TableVersion() != 0 && binding.TableVersion() != kDriverInterfaceVersion)
        problem = Format("the data driver %s does not match this program (interface version %u, expected %u); "
                         "no market data can be received",
                         path.c_str(), binding.TableVersion(), kDriverInterfaceVersion);
    else
        problem = Format("the data driver %s cannot be used (%s); no market data can be received", path.c_str(),
                         binding.LoadError().c_str());
    return false;
}
