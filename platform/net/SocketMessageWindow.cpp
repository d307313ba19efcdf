/*
 * Turns socket readiness and finished host lookups into messages for a window procedure.
 * AsyncSelect sets up two notifiers per socket; when one fires, OnReadable or OnWritable works out
 * what happened and Post queues it, and event() hands it to the procedure if the selection still
 * stands. Each report disarms its notifier, and the Note functions at the end arm it again once
 * the program has read, accepted or found its send blocked. Lookups run on detached threads and
 * come back through a mailbox that the window empties when it goes. Selections are kept per
 * thread, so a socket must be selected and used on the window's own thread.
 */
#include "platform/net/SocketMessageWindow.h"

#include "platform/net/SelectHooks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <netdb.h>
#include <set>
#include <sys/ioctl.h>
#include <thread>
#include <unordered_map>

namespace {

const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kSelectEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kLookupEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

std::atomic<uint64_t> g_selectSerial{0};
// Incremented before use, so the first handle is 1 and 0 stays free to mean that the lookup could
// not be started.
std::atomic<uintptr_t> g_lookupHandle{0};

// Carries both plain and selection messages; event() looks at serial only for kSelectEvent, so
// plain messages leave it 0.
struct MessageEvent : QEvent {
    MessageEvent(QEvent::Type t, unsigned m, uintptr_t w, intptr_t l, uint64_t serial = 0)
        : QEvent(t), msg(m), wParam(w), lParam(l), serial(serial) {}
    unsigned msg;
    uintptr_t wParam;
    intptr_t lParam;
    uint64_t serial;
};

struct LookupEvent : QEvent {
    LookupEvent(unsigned m, uintptr_t h, int e, std::vector<uint32_t> a)
        : QEvent(kLookupEvent), msg(m), handle(h), error(e), addrs(std::move(a)) {}
    unsigned msg;
    uintptr_t handle;
    int error;
    std::vector<uint32_t> addrs;
};

// Where a lookup worker delivers; the window clears the target when it goes.
struct Mailbox {
    // A worker holds this from its check of target until its event is posted, so the target cannot
    // be destroyed between the two.
    std::mutex mutex;
    QObject* target = nullptr;
};

} // namespace

struct SelectState;

struct CSocketMessageWindow::Impl : QObject {
    explicit Impl(WindowProc p) : proc(std::move(p)), mailbox(std::make_shared<Mailbox>())
    {
        mailbox->target = this;
    }
    ~Impl() override;

    bool event(QEvent* e) override;
    void Post(SelectState& st, long ev, int error);
    void Update(SelectState& st);
    void OnReadable(SOCKET s);
    void OnWritable(SOCKET s);
    void Forget(SOCKET s);

    void Call(unsigned msg, uintptr_t w, intptr_t l)
    {
        if (dead)
            return;
        // A count and not a flag, because a procedure that runs its own event loop can be entered
        // again. While it is above 0 the window's destructor puts off deleting this object, which
        // the lines after the call still use.
        ++dispatching;
        proc(msg, w, l);
        --dispatching;
    }

    WindowProc proc;
    int dispatching = 0;
    std::atomic<bool> dead{false}; // the window object is gone; only the release is pending
    std::shared_ptr<Mailbox> mailbox;
    std::unordered_map<SOCKET, std::unique_ptr<SelectState>> states;
    // Being in this set is what lets a finished lookup reach the procedure; cancelling only erases
    // the handle.
    std::set<uintptr_t> pendingLookups;
    // Filled only while the procedure handles that lookup's message.
    std::map<uintptr_t, std::vector<uint32_t>> lookupResults;
};

struct SelectState {
    SOCKET s = INVALID_SOCKET;
    unsigned msg = 0;
    long mask = 0;
    // Copied into the events posted for this selection. If socket 7 is selected with serial 4 and
    // then again with serial 5, a queued event holding 4 is dropped.
    uint64_t serial = 0;
    CSocketMessageWindow::Impl* owner = nullptr;
    std::unique_ptr<QSocketNotifier> rd;
    std::unique_ptr<QSocketNotifier> wr;
    // While set, the write notifier runs even without FD_WRITE in the mask, since writability is
    // how the outcome of a connect shows.
    bool connecting = false;
    bool listening = false;
    bool connected = false; // an unconnected socket polls as hung up: never read it
    // Cleared when FD_READ or FD_ACCEPT falls due, set again by NoteRecv or NoteAccept.
    bool readArmed = true;
    bool writeArmed = false;
    bool finished = false; // FD_CLOSE or a failed connect was reported
};

namespace {

// The calling thread's selections by socket, so the socket calls can re-arm them.
thread_local std::unordered_map<SOCKET, SelectState*> t_selections;

SelectState* Find(SOCKET s)
{
    auto it = t_selections.find(s);
    return it == t_selections.end() ? nullptr : it->second;
}

} // namespace

// Must run on the owning thread, because t_selections is that thread's map and the notifiers
// belong to it.
CSocketMessageWindow::Impl::~Impl()
{
    {
        std::lock_guard<std::mutex> lock(mailbox->mutex);
        mailbox->target = nullptr;
    }
    for (auto& [s, st] : states)
        t_selections.erase(s);
}

// Queues and never calls the procedure directly, so st is still valid for the Update that follows
// in the callers. Events outside the mask are dropped, but the caller's state changes stand.
void CSocketMessageWindow::Impl::Post(SelectState& st, long ev, int error)
{
    if (!(st.mask & ev))
        return;
    QCoreApplication::postEvent(this, new MessageEvent(kSelectEvent, st.msg, static_cast<uintptr_t>(st.s),
                                                       static_cast<intptr_t>(WSAMAKESELECTREPLY(ev, error)),
                                                       st.serial));
}

// Derives both notifiers from the flags, so it has to follow every change of them. The notifiers
// keep firing while the condition lasts: unread data with readArmed left on would flood the queue.
void CSocketMessageWindow::Impl::Update(SelectState& st)
{
    bool wantRead = !st.finished && (st.connected || st.listening) && st.readArmed &&
                    (st.mask & (FD_READ | FD_ACCEPT | FD_CLOSE | FD_OOB));
    bool wantWrite = !st.finished && (st.connecting || (st.writeArmed && (st.mask & FD_WRITE)));
    if (st.rd->isEnabled() != wantRead)
        st.rd->setEnabled(wantRead);
    if (st.wr->isEnabled() != wantWrite)
        st.wr->setEnabled(wantWrite);
}

void CSocketMessageWindow::Impl::OnReadable(SOCKET s)
{
    auto it = states.find(s);
    if (it == states.end())
        return;
    SelectState& st = *it->second;
    if (st.listening) {
        st.readArmed = false;
        Post(st, FD_ACCEPT, 0);
        Update(st);
        return;
    }
    // Waiting bytes are reported before a close, so the program can read what came before the peer
    // hung up.
    int waiting = 0;
    if (::ioctl(s, FIONREAD, &waiting) == 0 && waiting > 0) {
        // Reported once; the next report waits for the program's recv.
        st.readArmed = false;
        Post(st, FD_READ, 0);
        Update(st);
        return;
    }
    // Readable with no bytes counted usually means the end of the stream. The peek tells end (0),
    // error (-1) and data that has just arrived apart, and leaves the byte for the program's recv.
    // EAGAIN and EINTR change nothing, so the notifier stays on.
    char probe;
    ssize_t n = ::recv(s, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) {
        st.readArmed = false;
        Post(st, FD_READ, 0);
    } else if (n == 0) {
        st.finished = true;
        Post(st, FD_CLOSE, 0);
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        st.finished = true;
        Post(st, FD_CLOSE, wsock::ErrorFromErrno(errno));
    }
    Update(st);
}

void CSocketMessageWindow::Impl::OnWritable(SOCKET s)
{
    auto it = states.find(s);
    if (it == states.end())
        return;
    SelectState& st = *it->second;
    if (st.connecting) {
        st.connecting = false;
        // SO_ERROR holds the result of the connect; writability alone comes with failure as well
        // as success.
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
            err = errno;
        if (err != 0) {
            st.finished = true;
            Post(st, FD_CONNECT, wsock::ErrorFromErrno(err));
        } else {
            st.connected = true;
            st.readArmed = true;
            // FD_WRITE is posted right here, so the notifier stays off until NoteSendBlocked asks
            // for the next one.
            st.writeArmed = false;
            Post(st, FD_CONNECT, 0);
            Post(st, FD_WRITE, 0);
        }
    } else {
        st.writeArmed = false;
        Post(st, FD_WRITE, 0);
    }
    Update(st);
}

// Destroys the SelectState, so callers must not use their pointer to it afterwards. Events already
// queued find no state and are dropped.
void CSocketMessageWindow::Impl::Forget(SOCKET s)
{
    auto it = states.find(s);
    if (it == states.end())
        return;
    t_selections.erase(s);
    it->second->rd->setEnabled(false);
    it->second->wr->setEnabled(false);
    states.erase(it);
}

bool CSocketMessageWindow::Impl::event(QEvent* e)
{
    if (e->type() == kMessageEvent) {
        auto* m = static_cast<MessageEvent*>(e);
        Call(m->msg, m->wParam, m->lParam);
        return true;
    }
    if (e->type() == kSelectEvent) {
        auto* m = static_cast<MessageEvent*>(e);
        auto it = states.find(static_cast<SOCKET>(m->wParam));
        // An event of a selection that ended or was replaced (the handle may
        // already belong to a new socket) is stale.
        if (it == states.end() || it->second->serial != m->serial)
            return true;
        Call(m->msg, m->wParam, m->lParam);
        return true;
    }
    if (e->type() == kLookupEvent) {
        auto* m = static_cast<LookupEvent*>(e);
        if (pendingLookups.erase(m->handle) == 0)
            return true; // cancelled
        // Stored before the call so that the procedure can fetch the addresses with HostAddresses,
        // and erased after it.
        lookupResults[m->handle] = std::move(m->addrs);
        // The error goes in the high word: 11001 (0x2AF9) gives 0x2AF90000. The unsigned cast
        // keeps the shift from overflowing a signed int.
        Call(m->msg, m->handle, static_cast<intptr_t>(static_cast<uint32_t>(m->error) << 16));
        lookupResults.erase(m->handle);
        return true;
    }
    return QObject::event(e);
}

CSocketMessageWindow::CSocketMessageWindow(WindowProc proc) : impl_(new Impl(std::move(proc))) {}

CSocketMessageWindow::~CSocketMessageWindow()
{
    {
        // Waits for a worker that is just posting; later ones find no target and discard their
        // result.
        std::lock_guard<std::mutex> lock(impl_->mailbox->mutex);
        impl_->mailbox->target = nullptr;
    }
    if (IsOwnerThread() && impl_->dispatching == 0) {
        delete impl_;
    } else {
        // Released later by its own thread: notifiers belong to it, and a window
        // procedure may be running right now (a handler that deletes its socket).
        impl_->dead = true;
        if (IsOwnerThread()) {
            // The sockets are copied first because Forget erases from the map being walked.
            std::vector<SOCKET> selected;
            for (auto& [s, st] : impl_->states)
                selected.push_back(s);
            for (SOCKET s : selected)
                impl_->Forget(s);
        }
        impl_->deleteLater();
    }
}

bool CSocketMessageWindow::ThreadHasEventLoop()
{
    // Posted events and socket notifiers both depend on the thread's event dispatcher.
    return QCoreApplication::instance() != nullptr && QThread::currentThread()->eventDispatcher() != nullptr;
}

bool CSocketMessageWindow::IsOwnerThread() const
{
    return impl_->thread() == QThread::currentThread();
}

// May be called from other threads. True means queued, not handled.
bool CSocketMessageWindow::PostMessage(unsigned msg, uintptr_t wParam, intptr_t lParam)
{
    QCoreApplication::postEvent(impl_, new MessageEvent(kMessageEvent, msg, wParam, lParam));
    return true;
}

int CSocketMessageWindow::AsyncSelect(SOCKET s, unsigned msg, long mask)
{
    if (s == INVALID_SOCKET) {
        wsock::WSASetLastError(WSAENOTSOCK);
        return SOCKET_ERROR;
    }
    // A socket is selected by one window at a time; a new selection replaces the old.
    if (SelectState* old = Find(s))
        old->owner->Forget(s);
    // The old selection has already ended above, so a zero mask needs nothing more.
    if (mask == 0)
        return 0;

    auto st = std::make_unique<SelectState>();
    st->s = s;
    st->msg = msg;
    st->mask = mask;
    st->serial = ++g_selectSerial;
    st->owner = impl_;
    // The socket may have begun listening or connected before it was selected, when the Note
    // functions found no state to update, so the system is asked.
    int acceptConn = 0;
    socklen_t len = sizeof acceptConn;
    st->listening = ::getsockopt(s, SOL_SOCKET, SO_ACCEPTCONN, &acceptConn, &len) == 0 && acceptConn;
    sockaddr_in peer{};
    socklen_t plen = sizeof peer;
    // A connected socket reports that it can send at once.
    st->connected = ::getpeername(s, reinterpret_cast<sockaddr*>(&peer), &plen) == 0;
    st->writeArmed = st->connected;
    st->rd = std::make_unique<QSocketNotifier>(s, QSocketNotifier::Read);
    st->wr = std::make_unique<QSocketNotifier>(s, QSocketNotifier::Write);
    // Notifiers start enabled; they stay off until the handlers are connected and Update has
    // decided.
    st->rd->setEnabled(false);
    st->wr->setEnabled(false);
    Impl* impl = impl_;
    QObject::connect(st->rd.get(), &QSocketNotifier::activated, impl, [impl, s] { impl->OnReadable(s); });
    QObject::connect(st->wr.get(), &QSocketNotifier::activated, impl, [impl, s] { impl->OnWritable(s); });
    SelectState* raw = st.get();
    impl_->states[s] = std::move(st);
    t_selections[s] = raw;
    impl_->Update(*raw);
    return 0;
}

uintptr_t CSocketMessageWindow::AsyncGetHostByName(unsigned msg, const std::string& host)
{
    uintptr_t handle = ++g_lookupHandle;
    // Registered before the thread starts, so the answer finds its handle however fast it comes.
    impl_->pendingLookups.insert(handle);
    std::shared_ptr<Mailbox> mailbox = impl_->mailbox;
    try {
        // The worker holds the mailbox and copies of its arguments, never the window, which may be
        // gone before getaddrinfo returns.
        std::thread([mailbox, msg, handle, host] {
            addrinfo hints{};
            hints.ai_family = AF_INET;
            // Without a socket type getaddrinfo would list the same address once for each type.
            hints.ai_socktype = SOCK_STREAM;
            addrinfo* res = nullptr;
            int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &res);
            std::vector<uint32_t> addrs;
            if (rc == 0) {
                for (addrinfo* p = res; p; p = p->ai_next)
                    if (p->ai_family == AF_INET)
                        addrs.push_back(reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr.s_addr);
                ::freeaddrinfo(res);
            }
            int error = wsock::ErrorFromLookup(rc);
            if (error == 0 && addrs.empty())
                error = WSANO_DATA;
            // Locked only after the lookup, so a window being destroyed does not wait for the name
            // server.
            std::lock_guard<std::mutex> lock(mailbox->mutex);
            if (mailbox->target)
                QCoreApplication::postEvent(mailbox->target, new LookupEvent(msg, handle, error, std::move(addrs)));
        }).detach();
    } catch (const std::system_error&) {
        impl_->pendingLookups.erase(handle);
        wsock::WSASetLastError(WSAENOBUFS);
        return 0;
    }
    return handle;
}

std::vector<uint32_t> CSocketMessageWindow::HostAddresses(uintptr_t handle) const
{
    auto it = impl_->lookupResults.find(handle);
    return it == impl_->lookupResults.end() ? std::vector<uint32_t>{} : it->second;
}

// Does not stop the worker; its event is ignored on arrival. From inside the lookup's own message
// this fails, as the handle is no longer pending.
int CSocketMessageWindow::CancelAsyncRequest(uintptr_t handle)
{
    if (impl_->pendingLookups.erase(handle) == 0) {
        wsock::WSASetLastError(WSAEINVAL);
        return SOCKET_ERROR;
    }
    return 0;
}

namespace wsock::detail {

// If 100 bytes wait and the program reads 40, the armed notifier fires for the other 60 and
// FD_READ is posted again.
void NoteRecv(SOCKET s)
{
    if (SelectState* st = Find(s); st && !st->finished && !st->listening) {
        st->readArmed = true;
        st->owner->Update(*st);
    }
}

void NoteSendBlocked(SOCKET s)
{
    if (SelectState* st = Find(s); st && !st->finished) {
        st->writeArmed = true;
        st->owner->Update(*st);
    }
}

void NoteConnectStarted(SOCKET s)
{
    if (SelectState* st = Find(s)) {
        st->connecting = true;
        // Lets a socket whose earlier connect failed report again.
        st->finished = false;
        st->owner->Update(*st);
    }
}

void NoteConnectedAtOnce(SOCKET s)
{
    if (SelectState* st = Find(s)) {
        st->connecting = false;
        st->connected = true;
        st->readArmed = true;
        // No wait for writability takes place here, so the two messages OnWritable would post are
        // posted directly, in the same order.
        st->owner->Post(*st, FD_CONNECT, 0);
        st->owner->Post(*st, FD_WRITE, 0);
        st->owner->Update(*st);
    }
}

void NoteListening(SOCKET s)
{
    if (SelectState* st = Find(s)) {
        st->listening = true;
        st->readArmed = true;
        st->owner->Update(*st);
    }
}

// With three connections waiting, each accept arms the notifier again, giving one FD_ACCEPT at a
// time.
void NoteAccept(SOCKET s)
{
    if (SelectState* st = Find(s); st && st->listening) {
        st->readArmed = true;
        st->owner->Update(*st);
    }
}

// The system may give the same number to a new socket, which must not inherit this selection.
void NoteClosed(SOCKET s)
{
    if (SelectState* st = Find(s))
        st->owner->Forget(s);
}

} // namespace wsock::detail
