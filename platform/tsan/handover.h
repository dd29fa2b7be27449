#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <utility>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
#endif

// Qt hands a queued call from one thread to another under locks of its own, in
// code that ThreadSanitizer does not see; so the call's captures, written by the
// sending thread, look raced with the receiving thread that reads them, and the
// receiver's reads with the sender's deletion of the call. The calls that cross
// threads go through postCall(), which tells the sanitizer of the hand-over Qt
// makes; in other builds it is a queued QMetaObject::invokeMethod.
namespace qm::tsan {

// What this thread did before release(token) happens before what another thread
// does after acquire(token) on the same token.
inline void release([[maybe_unused]] const void *token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void *>(token));
#endif
}

inline void acquire([[maybe_unused]] const void *token)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void *>(token));
#endif
}

// A call that Qt keeps in its queue as a copy of its own. Each copy, once built,
// hands itself over under its own address: the thread that runs it takes it over
// before it reads the captures, and hands it on to the thread that destroys it.
template <typename Call>
class HandedOver {
  public:
    explicit HandedOver(Call call) : m_call(std::move(call)) { release(this); }
    HandedOver(const HandedOver &other) : m_call(other.m_call) { release(this); }
    HandedOver(HandedOver &&other) noexcept : m_call(std::move(other.m_call)) { release(this); }
    HandedOver &operator=(const HandedOver &) = delete;
    HandedOver &operator=(HandedOver &&) = delete;
    ~HandedOver() { acquire(this); }

    void operator()()
    {
        acquire(this);
        m_call();
        release(this);
    }

  private:
    Call m_call;
};

// A copy that shares no data with `value`. Data of Qt's is let go by its count of
// references, and the last one out frees it: when the thread that hands a value over
// keeps a reference of its own, and the receiver lets go of its copy inside Qt, the
// sanitizer sees no order between the sender's release and that free. What a thread
// hands over and keeps as well, it hands over as an unshared copy.
inline QByteArray unshared(const QByteArray &bytes)
{
    return bytes.isNull() ? QByteArray() : QByteArray(bytes.constData(), bytes.size());
}

inline QString unshared(const QString &text)
{
    return text.isNull() ? QString() : QString(text.constData(), text.size());
}

template <typename Item>
QList<Item> unshared(const QList<Item> &list)
{
    QList<Item> copy;
    copy.reserve(list.size());
    for (const Item &item : list)
        copy.append(unshared(item));
    return copy;
}

} // namespace qm::tsan

namespace qm {

// Runs `call` on the thread of `context`, from its event loop, after the calls
// posted to it before; nothing when `context` is gone by then.
template <typename Call>
void postCall(QObject *context, Call call)
{
    QMetaObject::invokeMethod(context, tsan::HandedOver<Call>(std::move(call)), Qt::QueuedConnection);
}

// Runs `call` on the thread of `context`, another thread than this one, and waits
// until it has run: what it did happens before what follows.
template <typename Call>
void callAndWait(QObject *context, Call call)
{
    const auto done = [&call] {
        call();
        tsan::release(&call);
    };
    QMetaObject::invokeMethod(context, tsan::HandedOver<decltype(done)>(done), Qt::BlockingQueuedConnection);
    tsan::acquire(&call);
}

} // namespace qm
