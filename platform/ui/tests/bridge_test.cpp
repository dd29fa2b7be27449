/*
 * The tests drive a UiBridge from worker threads while the test's own thread, which is the UI
 * thread, pumps events until a worker reports through an atomic flag. DialogWorker wraps one
 * showDialog() call, and Stop supplies the descriptor that can end a wait early. Plain results are
 * read only after the flag is seen or the thread is joined, because that is what orders the
 * worker's writes before the reads.
 */
#include "platform/ui/bridge.h"
#include "platform/winmsg/tests/support.h"
#include "testsupport/application.h"

#include <QApplication>
#include <QDialog>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>

#include <sys/eventfd.h>
#include <unistd.h>

namespace qm::ui {
namespace {

using winmsg::test::pumpUntil;

// A worker's stop request as a readable descriptor.
class Stop {
public:
    // The counter starts at 0, so the descriptor is not readable until request() writes to it.
    Stop() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Stop() { ::close(fd_); }
    // Adds 1 to the counter. The descriptor then stays readable until it is read, so a request
    // made before the worker begins to wait is not lost.
    void request()
    {
        // An eventfd takes writes of eight bytes; a shorter one fails.
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd_, &one, sizeof one);
    }
    int descriptor() const { return fd_; }

private:
    int fd_;
};

// A worker that asks for one dialog and keeps the answer.
struct DialogWorker {
    DialogWorker(UiBridge &bridge, const QString &title, int stopDescriptor = -1)
        : bridge(bridge), title(title), stopDescriptor(stopDescriptor)
    {
    }

    UiBridge &bridge;
    QString title;
    int stopDescriptor;
    // Set after `answer` is written, so a thread that sees true here may read `answer` without a
    // race.
    std::atomic<bool> finished{false};
    // Empty before the call returns and also after it when the dialog ended without an answer, so
    // check `finished` first.
    std::optional<int> answer;
    std::thread thread;

    void start()
    {
        // The thread works through `this`: the object must not move, and it must outlive the
        // thread, which the join in the destructor ensures.
        thread = std::thread([this] {
            answer = bridge.showDialog(
                [this] {
                    // Widgets may be made only on the UI thread, so the worker hands over a
                    // factory and not a finished dialog.
                    auto *dialog = new QDialog;
                    dialog->setWindowTitle(title);
                    return dialog;
                },
                stopDescriptor);
            finished = true;
        });
    }
    // Destroying a std::thread that is still joinable ends the program, hence the join; a worker
    // never started is not joinable.
    ~DialogWorker()
    {
        if (thread.joinable())
            thread.join();
    }
};

// Looks only at visible dialogs, since a closed one can remain among the top-level widgets until
// it is deleted.
QDialog *openDialogTitled(const QString &title)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible() && dialog->windowTitle() == title)
            return dialog;
    }
    return nullptr;
}

TEST(UiBridge, RunsTasksOnTheUiThreadForAWorker)
{
    test::application();
    UiBridge bridge;
    QThread *taskThread = nullptr;
    std::atomic<bool> ran{false};
    bool answered = false;
    std::thread worker([&] {
        answered = bridge.run([&] { taskThread = QThread::currentThread(); });
        ran = true;
    });
    // Pumps before joining: the task runs on this thread, so a join at this point would wait for
    // ever.
    ASSERT_TRUE(pumpUntil([&] { return ran.load(); }));
    worker.join();
    EXPECT_TRUE(answered);
    EXPECT_EQ(taskThread, QThread::currentThread());
}

TEST(UiBridge, DialogsOfTwoWorkersStandTogetherAndCloseInAnyOrder)
{
    test::application();
    UiBridge bridge;
    DialogWorker first{bridge, QStringLiteral("Канал 1")};
    DialogWorker second{bridge, QStringLiteral("Канал 2")};
    first.start();
    second.start();
    ASSERT_TRUE(pumpUntil([] { return openDialogTitled("Канал 1") && openDialogTitled("Канал 2"); }));
    EXPECT_NE(openDialogTitled("Канал 1")->pos(), openDialogTitled("Канал 2")->pos());

    // One dialog's end must release its own worker only; the first goes on waiting.
    openDialogTitled("Канал 2")->accept();
    ASSERT_TRUE(pumpUntil([&] { return second.finished.load(); }));
    EXPECT_FALSE(first.finished);
    openDialogTitled("Канал 1")->reject();
    ASSERT_TRUE(pumpUntil([&] { return first.finished.load(); }));
    EXPECT_EQ(second.answer, QDialog::Accepted);
    EXPECT_EQ(first.answer, QDialog::Rejected);
}

TEST(UiBridge, AStopClosesTheWorkersDialog)
{
    test::application();
    UiBridge bridge;
    Stop stop;
    DialogWorker worker{bridge, QStringLiteral("Опрос"), stop.descriptor()};
    worker.start();
    ASSERT_TRUE(pumpUntil([] { return openDialogTitled("Опрос") != nullptr; }));
    // Nobody presses a button here: the stop alone closes the dialog, and the worker gets no
    // answer rather than Rejected.
    stop.request();
    ASSERT_TRUE(pumpUntil([&] { return worker.finished.load(); }));
    EXPECT_FALSE(worker.answer.has_value());
    EXPECT_EQ(openDialogTitled("Опрос"), nullptr);
}

TEST(UiBridge, AStopWhileTheUiIsBusyReleasesTheWorkerAndDropsTheTask)
{
    test::application();
    UiBridge bridge;
    Stop stop;
    std::atomic<bool> taskRan{false};
    // Starts as true, so the false expected below can only come from run().
    std::atomic<bool> answered{true};
    std::thread worker([&] { answered = bridge.run([&] { taskRan = true; }, stop.descriptor()); });
    // The UI thread does not look at its events until the worker has given up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stop.request();
    worker.join();
    // A task still waiting in the queue would run here and set `taskRan`.
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
    EXPECT_FALSE(taskRan);
}

TEST(UiBridge, ClosingTheBridgeReleasesAWaitingWorker)
{
    test::application();
    auto bridge = std::make_unique<UiBridge>();
    DialogWorker worker{*bridge, QStringLiteral("Закрытие")};
    worker.start();
    ASSERT_TRUE(pumpUntil([] { return openDialogTitled("Закрытие") != nullptr; }));
    bridge.reset();
    ASSERT_TRUE(pumpUntil([&] { return worker.finished.load(); }));
    EXPECT_FALSE(worker.answer.has_value());
}

TEST(UiBridge, MessageBoxesAnswerThroughTheTestHook)
{
    test::application();
    UiBridge bridge;
    // IDNO comes back only if the style reaches the hook as MB_YESNO.
    setMessageBoxHook([](const MessageBoxRequest &request) { return request.style == MB_YESNO ? IDNO : IDOK; });
    std::optional<int> answer;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        answer = bridge.messageBox({QStringLiteral("Записать ?"), QStringLiteral("Сканер"), MB_YESNO},
                                   UiLanguage::Russian);
        done = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return done.load(); }));
    worker.join();
    setMessageBoxHook({});
    EXPECT_EQ(answer, IDNO);
}

TEST(UiBridge, TheUiThreadNeverWaitsOnItself)
{
    test::application();
    UiBridge bridge;
    bool ran = false;
    // Queueing the task and waiting for it would hang here, as this thread is the one that would
    // have to run it.
    EXPECT_TRUE(bridge.run([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(bridge.showDialog([] { return new QDialog; }).has_value());
}

} // namespace
} // namespace qm::ui
