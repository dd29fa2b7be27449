// Shapes of code that the ThreadSanitizer build must judge right with the
// project's suppressions, one a run: "raceprobe <shape>". The shapes that race
// must be reported; the hand-overs that are sound must not.
#include "platform/tsan/handover.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace qm::probe {

namespace {

using namespace std::chrono_literals;

// Counts without a lock: two threads that both count race.
struct Tally {
    int count = 0;
    void add() { ++count; }
};

// A worker thread the way the programs write them.
class Worker : public QThread {
  public:
    explicit Worker(Tally &tally) : m_tally(tally) {}

  protected:
    void run() override { m_tally.add(); }

  private:
    Tally &m_tally;
};

void startChildProcess()
{
    QProcess child;
    child.start(QStringLiteral("/bin/true"), {});
    child.waitForFinished();
}

// A value handed to another thread under a mutex, waited for on the steady clock.
int guardedHandOver()
{
    std::mutex mutex;
    std::condition_variable changed;
    int value = 0;
    bool ready = false;
    int seen = 0;
    std::thread reader([&] {
        std::unique_lock lock(mutex);
        changed.wait_until(lock, std::chrono::steady_clock::now() + 60s, [&] { return ready; });
        seen = value;
    });
    {
        const std::lock_guard lock(mutex);
        value = 42;
        ready = true;
    }
    changed.notify_all();
    reader.join();
    return seen == 42 ? 0 : 1;
}

// Counts on a thread of its own while the caller counts too.
int raceWithThread(Tally &tally)
{
    std::thread other([&] { tally.add(); });
    tally.add();
    other.join();
    return 0;
}

int raceInThreadRun()
{
    Tally tally;
    Worker worker(tally);
    worker.start();
    tally.add();
    worker.wait();
    return 0;
}

int raceInSlot()
{
    Tally tally;
    std::thread other([&] { tally.add(); });
    QTimer::singleShot(0, [&] {
        tally.add();
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    other.join();
    return 0;
}

int raceAfterChildProcess()
{
    startChildProcess();
    Tally tally;
    return raceWithThread(tally);
}

int guardedAfterChildProcess()
{
    startChildProcess();
    return guardedHandOver();
}

// Qt copies into memory of ours while another thread reads it.
int raceInQtCopy()
{
    QByteArray source(64, 'q');
    QBuffer device(&source);
    device.open(QIODevice::ReadOnly);
    char copy[64] = {};
    std::ptrdiff_t seen = -1;
    std::thread reader([&] { seen = std::count(std::begin(copy), std::end(copy), 'q'); });
    device.read(copy, sizeof copy);
    reader.join();
    return seen >= 0 ? 0 : 1;
}

// Qt fills an array two threads share, one of them reading it.
int raceInQtFill()
{
    QByteArray shared(64, ' ');
    std::ptrdiff_t seen = -1;
    std::thread reader([&] { seen = std::count(shared.cbegin(), shared.cend(), 'q'); });
    shared.fill('q');
    reader.join();
    return seen >= 0 ? 0 : 1;
}

// A list handed to another thread under a mutex, as the device emulator hands
// out its requests: the other thread lets its copy go under the same mutex, before
// the owner, holding the list alone as Qt's count of references tells, grows it in
// place.
int qtArrayLetGo()
{
    std::mutex mutex;
    QList<QByteArray> list{QByteArray("first")};
    std::atomic<bool> letGo{false};
    std::thread other([&] {
        QList<QByteArray> copy;
        {
            const std::lock_guard lock(mutex);
            copy = list;
        }
        const std::lock_guard lock(mutex);
        copy = {};
        letGo.store(true, std::memory_order_relaxed);
    });
    while (!letGo.load(std::memory_order_relaxed))
        std::this_thread::yield();
    {
        const std::lock_guard lock(mutex);
        list.append(QByteArray("second"));
    }
    other.join();
    return list.size() == 2 ? 0 : 1;
}

// One thread reads an array through constData() while its owner resizes it: Qt
// moves the data to a larger block and frees the one being read.
int arrayResizedUnderReader()
{
    QByteArray shared(64, 'q');
    const char *data = shared.constData();
    std::ptrdiff_t seen = -1;
    std::thread reader([&] { seen = std::count(data, data + 64, 'q'); });
    shared.resize(1 << 20);
    reader.join();
    return seen >= 0 ? 0 : 1;
}

// A value written in QThread::run() and read after wait(), once as the thread
// has ended by the time wait() is called and once as wait() waits for it.
int valueAfterWait(bool endedFirst)
{
    Tally tally;
    Worker worker(tally);
    worker.start();
    if (endedFirst)
        while (!worker.isFinished())
            QThread::msleep(1);
    worker.wait();
    return tally.count == 1 ? 0 : 1;
}

// A thread that has finished, waited for and destroyed.
int threadJoined()
{
    Tally tally;
    Worker worker(tally);
    worker.start();
    while (!worker.isFinished())
        QThread::msleep(1);
    worker.wait();
    return 0;
}

// A value handed to a thread with an event loop of its own and back, as the
// network server hands a message to its forwarding thread, and a call there
// waited for, as the dispatcher has its listener thread listen.
int queuedCallToThread()
{
    QThread thread;
    QObject context;
    context.moveToThread(&thread);
    thread.start();
    // As a server that runs a while: the thread's event loop is there to wake.
    while (!thread.eventDispatcher())
        QThread::msleep(1);
    Tally tally;
    tally.add();
    postCall(&context, [&] {
        tally.add();
        postCall(QCoreApplication::instance(), [&] {
            tally.add();
            QCoreApplication::quit();
        });
    });
    QCoreApplication::exec();
    callAndWait(&context, [&] { tally.add(); });
    tally.add();
    thread.quit();
    thread.wait();
    return tally.count == 5 ? 0 : 1;
}

// Set once the second task is queued; no hand-over to the sanitizer.
std::atomic<bool> secondTaskQueued{false};

// Tasks of Qt's pool, the second queued while a thread of the pool runs the first,
// each counting on `tally` when there is one.
int qtPoolTasks(Tally *tally)
{
    QThreadPool &pool = *QThreadPool::globalInstance();
    pool.start([tally] {
        if (tally)
            tally->add();
        while (!secondTaskQueued.load(std::memory_order_relaxed))
            std::this_thread::yield();
    });
    pool.start([tally] {
        if (tally)
            tally->add();
    });
    secondTaskQueued.store(true, std::memory_order_relaxed);
    pool.waitForDone();
    return 0;
}

int raceInPoolTasks()
{
    Tally tally;
    return qtPoolTasks(&tally);
}

// Qt scales a large image on the threads of its pool, a few times over: each time
// queues its rows' tasks behind the one its pool runs.
int imageScaled()
{
    QImage image(1600, 1600, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    int unlike = 0;
    for (int time = 0; time < 4; ++time) {
        const QImage scaled = image.scaled(900, 900, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        unlike += scaled.pixel(450, 450) == image.pixel(0, 0) ? 0 : 1;
    }
    return unlike;
}

const std::map<std::string, std::function<int()>> &shapes()
{
    static const std::map<std::string, std::function<int()>> all = {
        {"race-in-thread-run", raceInThreadRun},
        {"race-in-slot", raceInSlot},
        {"race-after-child-process", raceAfterChildProcess},
        {"guarded-wait-until", guardedHandOver},
        {"guarded-after-child-process", guardedAfterChildProcess},
        {"thread-joined", threadJoined},
        {"race-in-qt-copy", raceInQtCopy},
        {"race-in-qt-fill", raceInQtFill},
        {"qt-array-let-go", qtArrayLetGo},
        {"array-resized-under-reader", arrayResizedUnderReader},
        {"value-after-wait", [] { return valueAfterWait(false); }},
        {"value-after-ended-thread-waited", [] { return valueAfterWait(true); }},
        {"queued-call-to-thread", queuedCallToThread},
        {"qt-pool-tasks", [] { return qtPoolTasks(nullptr); }},
        {"race-in-pool-tasks", raceInPoolTasks},
        {"image-scaled", imageScaled},
    };
    return all;
}

} // namespace

} // namespace qm::probe

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const auto shape = qm::probe::shapes().find(argc > 1 ? argv[1] : "");
    if (shape == qm::probe::shapes().end()) {
        std::fprintf(stderr, "usage: raceprobe <shape>\n");
        return 2;
    }
    return shape->second();
}
