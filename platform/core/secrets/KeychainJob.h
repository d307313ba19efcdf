#pragma once
// Runs one QtKeychain job to its end on the calling thread, which needs a Qt
// application object; false when the secret service did not answer in time
// (it then counts as absent). Once a job ran, the keychain library stays
// loaded until the process ends: it keeps a job queue of its own for the
// rest of the process, which a library unloaded with its user (a driver)
// would leave behind with its code gone.

namespace QKeychain {
class Job;
}

inline constexpr int kKeychainWaitMs = 5000;

bool RunKeychainJob(QKeychain::Job& job);
