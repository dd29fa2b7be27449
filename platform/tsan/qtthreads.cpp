// Linked into every program and test of a ThreadSanitizer build, and only there:
// hand-overs between Qt's threads that Qt makes under its own mutex, which the
// sanitizer does not see, made visible to it or kept from happening.
#include <QThread>
#include <QThreadPool>
#include <QThreadPool>
#include <QVariant>

#include <dlfcn.h>

extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);

namespace {

// Qt's definition of a function that this file stands in for.
template <typename Function>
Function qtDefinition(const char *symbol)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

constexpr const char *kHandsOver = "quelmar.tsan.handsOverAtEnd";

// Whether the code at `address` is this program's own (the tree's, Qt's inline
// templates in it included) rather than a library's.
bool inThisProgram(const void *address)
{
    Dl_info caller{};
    Dl_info program{};
    return dladdr(address, &caller) != 0 && dladdr(reinterpret_cast<const void *>(&inThisProgram), &program) != 0 &&
           caller.dli_fbase == program.dli_fbase;
}

} // namespace

// A QThread ends and is waited for under Qt's mutex: when the thread had ended
// before wait() looked, what run() wrote would look raced with the waiting thread
// that reads it afterwards. The tree's starts and waits of a QThread come here
// instead of to Qt (Qt's own calls inside its library still go straight to Qt):
// the thread hands over what it did as it tells that it has finished, after run(),
// and a wait that saw it end takes that over.
void QThread::start(Priority priority)
{
    static const auto start = qtDefinition<void (*)(QThread *, Priority)>("_ZN7QThread5startENS_8PriorityE");
    // Once for each thread, however often it is started again.
    if (!property(kHandsOver).toBool()) {
        connect(this, &QThread::finished, this, [this] { __tsan_release(this); }, Qt::DirectConnection);
        setProperty(kHandsOver, true);
    }
    start(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    static const auto wait = qtDefinition<bool (*)(QThread *, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool ended = wait(this, deadline);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

// Two threads of Qt's pool take tasks from its queues, and give them back, under
// Qt's mutex in functions of Qt's that its symbols leave without a name, so that no
// rule could pass over them alone. Qt's own work (QtGui's smooth scaling and image
// conversion) runs on its pool with one thread, still judged against the thread
// that handed it the work; tasks that this program queues run on a pool of its own
// with as many threads as Qt's would have, where two of them that race are reported.
QThreadPool *QThreadPool::globalInstance()
{
    static const auto qtPool = [] {
        QThreadPool *pool = qtDefinition<QThreadPool *(*)()>("_ZN11QThreadPool14globalInstanceEv")();
        pool->setMaxThreadCount(1);
        return pool;
    }();
    static QThreadPool programPool;
    return inThisProgram(__builtin_return_address(0)) ? &programPool : qtPool;
}
