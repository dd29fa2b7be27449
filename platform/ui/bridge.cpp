/*
 * Lets worker threads run a task or show a dialog on the UI thread and wait for the outcome, or
 * until a stop descriptor becomes readable. Each request is a Call shared by both sides: post()
 * lists it and queues it to the event loop, the UI thread starts and finishes it, and the worker
 * polls the call's own descriptor beside the stop. A stop gives up a call still queued; one
 * already started is waited out. Destroying the bridge ends the calls still listed.
 */
#include "platform/ui/bridge.h"

#include "platform/tsan/handover.h"

#include <QCoreApplication>
#include <QDialog>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace qm::ui {

// One request of a worker: its state, shared by the worker that waits and the UI
// thread that carries it out, and a descriptor readable once it has ended.
class UiBridge::Call {
public:
    // Queued goes to Running or Cancelled, Running to Open or Done, and Open to Done; Done and
    // Cancelled are final.
    enum class State { Queued, Running, Open, Done, Cancelled };

    // Non-blocking, so that the write in end() cannot hold up a thread that has the mutex; closed
    // on exec, so that child processes do not inherit it.
    Call() : ended_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        if (ended_ < 0)
            throw std::system_error(errno, std::generic_category(), "eventfd");
    }
    ~Call() { ::close(ended_); }
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;

    // UI thread: false when the worker gave up before the call was carried out.
    bool start() { return move(State::Queued, State::Running); }

    // UI thread: the dialog that now stands for the call, until it is answered.
    void opened(QDialog *dialog)
    {
        std::lock_guard lock(mutex_);
        dialog_ = dialog;
        if (state_ == State::Running)
            state_ = State::Open;
    }
    QDialog *dialog() const { return dialog_; }

    void finish(std::optional<int> result)
    {
        std::lock_guard lock(mutex_);
        // The first end counts. A dialog rejected by ~Impl() still sends its answer, but the call
        // has ended by then and keeps its empty result.
        if (state_ == State::Done || state_ == State::Cancelled)
            return;
        result_ = result;
        end(State::Done);
    }

    // Gives up a call that has not started yet.
    bool cancelIfQueued() { return move(State::Queued, State::Cancelled); }

    // Worker: waits for the end or the stop. True when the call ended.
    bool waitForEndOrStop(int stopDescriptor) const
    {
        std::array<pollfd, 2> waiters{pollfd{ended_, POLLIN, 0}, pollfd{stopDescriptor, POLLIN, 0}};
        for (;;) {
            if (ended())
                return true;
            // The end wins when both are readable. With a negative stop descriptor only the first
            // entry is polled and the second's revents stays 0; a poll broken off by a signal goes
            // round again.
            if (::poll(waiters.data(), stopDescriptor >= 0 ? 2 : 1, -1) > 0 && !ended() &&
                (waiters[1].revents & POLLIN))
                return false;
        }
    }

    State waitWhileRunning()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return state_ != State::Running; });
        return state_;
    }

    std::optional<int> waitForEnd()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return state_ == State::Done || state_ == State::Cancelled; });
        return result_;
    }

    std::optional<int> result() const
    {
        std::lock_guard lock(mutex_);
        return result_;
    }

    bool ended() const
    {
        std::lock_guard lock(mutex_);
        return state_ == State::Done || state_ == State::Cancelled;
    }

private:
    bool move(State from, State to)
    {
        std::lock_guard lock(mutex_);
        // Check and change happen under one lock: when the UI thread's start() meets the worker's
        // cancelIfQueued(), just one of them gets true, and the work either runs or never does.
        if (state_ != from)
            return false;
        if (to == State::Cancelled)
            end(to);
        else
            state_ = to;
        changed_.notify_all();
        return true;
    }

    // With the mutex held.
    void end(State state)
    {
        state_ = state;
        const std::uint64_t one = 1;
        // Nothing reads the counter back, so the descriptor stays readable and a later poll
        // returns at once.
        [[maybe_unused]] const ssize_t written = ::write(ended_, &one, sizeof one);
        changed_.notify_all();
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    State state_ = State::Queued;
    std::optional<int> result_;
    QPointer<QDialog> dialog_;
    int ended_;
};

class UiBridge::Impl {
public:
    // Opens a window for a call on the UI thread and hands `answer` the result
    // later; returns the window, or null when the answer was given at once.
    using Opener = std::function<QDialog *(std::function<void(int)> answer)>;

    ~Impl()
    {
        std::vector<std::shared_ptr<Call>> calls;
        {
            // The list is taken out under the lock and worked through after it, as reject() runs
            // the slots connected to the dialog; closed_ keeps post() from adding more.
            std::lock_guard lock(mutex_);
            closed_ = true;
            calls.swap(calls_);
        }
        for (const std::shared_ptr<Call> &call : calls) {
            call->cancelIfQueued();
            call->finish(std::nullopt);
            if (QDialog *dialog = call->dialog())
                dialog->reject();
        }
    }

    bool onUiThread() const { return QThread::currentThread() == context_.thread(); }

    std::shared_ptr<Call> post(std::function<void(const std::shared_ptr<Call> &)> work)
    {
        auto call = std::make_shared<Call>();
        {
            std::lock_guard lock(mutex_);
            if (closed_)
                return nullptr;
            forgetEnded();
            calls_.push_back(call);
        }
        postCall(&context_, [call, work = std::move(work)] {
            if (call->start())
                work(call);
        });
        return call;
    }

    std::optional<int> showWindow(Opener open, int stopDescriptor)
    {
        // Waiting here would block the very event loop that has to open the window and take its
        // answer.
        if (onUiThread())
            return std::nullopt;
        const std::shared_ptr<Call> call = post([this, open = std::move(open)](const std::shared_ptr<Call> &started) {
            QDialog *window = open([started](int result) { started->finish(result); });
            if (!window)
                return started->finish(std::nullopt);
            started->opened(window);
            placeBesideOthers(window);
        });
        if (!call)
            return std::nullopt;
        if (call->waitForEndOrStop(stopDescriptor))
            return call->result();
        if (call->cancelIfQueued())
            return std::nullopt;
        if (call->waitWhileRunning() == Call::State::Open)
            postCall(&context_, [call] {
                if (QDialog *window = call->dialog())
                    window->reject();
            });
        call->waitForEnd(); // the window may refer to what the worker owns
        // An answer that came after the stop is dropped, whereas run() still reports a task that
        // ran to its end.
        return std::nullopt;
    }

private:
    void forgetEnded()
    {
        // ended() takes the call's mutex while the bridge's is held; nothing in Call takes the two
        // the other way round.
        std::erase_if(calls_, [](const std::shared_ptr<Call> &call) { return call->ended(); });
    }

    void placeBesideOthers(QDialog *window)
    {
        openWindows_.removeIf([](const QPointer<QDialog> &other) { return other.isNull(); });
        QDialog *last = nullptr;
        for (const QPointer<QDialog> &other : std::as_const(openWindows_)) {
            // Ends at the visible window opened last: with that one at (100, 100), the new one
            // goes to (132, 132).
            if (other->isVisible())
                last = other;
        }
        window->show();
        if (last)
            window->move(last->pos() + QPoint(32, 32));
        openWindows_.append(window);
    }

    QObject context_; // lives on the UI thread
    std::mutex mutex_;
    bool closed_ = false;
    std::vector<std::shared_ptr<Call>> calls_;
    QList<QPointer<QDialog>> openWindows_; // UI thread only
};

// The thread that builds the bridge counts as its UI thread, as context_ belongs to the thread
// that creates it.
UiBridge::UiBridge() : impl_(std::make_unique<Impl>()) {}

UiBridge::~UiBridge() = default;

bool UiBridge::run(std::function<void()> task, int stopDescriptor)
{
    if (impl_->onUiThread()) {
        task();
        return true;
    }
    const std::shared_ptr<Call> call = impl_->post([task = std::move(task)](const std::shared_ptr<Call> &started) {
        task();
        // Any value would do: run() asks only whether there is one.
        started->finish(0);
    });
    if (!call)
        return false;
    if (call->waitForEndOrStop(stopDescriptor))
        return call->result().has_value();
    if (call->cancelIfQueued())
        return false;
    // The task has begun and may use what the caller owns, so its end is waited for in spite of
    // the stop.
    return call->waitForEnd().has_value();
}

std::optional<int> UiBridge::showDialog(std::function<QDialog *()> make, int stopDescriptor)
{
    return impl_->showWindow(
        [make = std::move(make)](std::function<void(int)> answer) -> QDialog * {
            QDialog *dialog = make();
            if (!dialog)
                return nullptr;
            // The dialog deletes itself once closed, so `make` must return one created with new;
            // the call's QPointer turns null then.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            // accept() answers 1 and reject() 0, and both are results; an empty optional means
            // that no answer was taken.
            QObject::connect(dialog, &QDialog::finished, dialog, std::move(answer));
            return dialog;
        },
        stopDescriptor);
}

std::optional<int> UiBridge::messageBox(const MessageBoxRequest &request, UiLanguage language, int stopDescriptor)
{
    return impl_->showWindow(
        [request, language](std::function<void(int)> answer) {
            return openMessageBox(nullptr, request, language, std::move(answer));
        },
        stopDescriptor);
}

} // namespace qm::ui
