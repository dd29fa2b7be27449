// Linked into every program and test of a ThreadSanitizer build, and only there.
//
// Qt starts a child process with clone(CLONE_VM | CLONE_VFORK): until its exec the
// child runs in our memory, with the thread-local state of the thread that started
// it. The sanitizer's clone interceptor readies the child as after a fork, and done
// in our memory that work stays with the starting thread: from then on the
// sanitizer ignores every lock the thread takes, so that whatever it shares under a
// mutex looks raced. Without CLONE_VM the child readies a copy of our memory
// instead. CLONE_VFORK still holds us until the child's exec, and Qt learns of a
// failed start through a pipe, so the start is otherwise the same; the sanitizer
// turns vfork itself into fork for the same reason.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <sched.h>
#include <stdarg.h>
#include <sys/types.h>

typedef int (*CloneFunction)(int (*)(void *), void *, int, void *, ...);

// The sanitizer's interceptor, which calls the C library's clone; found before main.
static CloneFunction next;

__attribute__((constructor)) static void findNext(void)
{
    next = (CloneFunction)dlsym(RTLD_NEXT, "clone");
}

int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    pid_t *parentTid = va_arg(rest, pid_t *);
    void *tls = va_arg(rest, void *);
    pid_t *childTid = va_arg(rest, pid_t *);
    va_end(rest);
    if ((flags & CLONE_VFORK) && !(flags & CLONE_THREAD))
        flags &= ~CLONE_VM;
    return next(fn, stack, flags, arg, parentTid, tls, childTid);
}
