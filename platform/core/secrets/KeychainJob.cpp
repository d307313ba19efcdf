#include "platform/core/secrets/KeychainJob.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <dlfcn.h>

namespace {

void KeepKeychainLibraryLoaded()
{
    static const bool kept = [] {
        Dl_info info{};
        const void* inKeychain = &QKeychain::Job::staticMetaObject;
        return dladdr(inKeychain, &info) != 0 && info.dli_fname &&
               dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
    }();
    (void)kept;
}

} // namespace

bool RunKeychainJob(QKeychain::Job& job)
{
    if (!QCoreApplication::instance())
        return false;
    KeepKeychainLibraryLoaded();
    bool done = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    // A timer of this call's own, not a single shot: that one would outlive
    // the call, and the library, until it fires.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(kKeychainWaitMs);
    job.setAutoDelete(false);
    job.start();
    if (!done)
        loop.exec();
    return done;
}
