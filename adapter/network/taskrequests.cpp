/*
 * Builds task requests with their packed time stamps and passes them to the network server's
 * window as messages. The request functions shift the caller's times to the bounds asked of the
 * device, and withStamps() packs them. TaskSender gathers requests in pending_; deliver() sends
 * them when the window is there, and otherwise starts the server and leaves them waiting. The
 * signal windowFound then leads back to deliver(), and failed leads to dropPending().
 */
#include "adapter/network/taskrequests.h"

#include "adapter/declarations/log.h"
#include "common/captions.h"
#include "common/messages.h"
#include "common/timecodes.h"
#include "common/wallclock.h"
#include "platform/winmsg/winmsg.h"

#include <algorithm>

namespace qm::adapter {

namespace {

QDateTime atHour(QDate date, int hour)
{
    return wallClock(date, QTime(hour, 0));
}

QDateTime wholeHour(const QDateTime &time)
{
    return atHour(time.date(), time.time().hour());
}

// Stamps are appended in the order given. One that does not pack gives up the whole request, so a
// range never goes out with only one of its ends.
std::optional<TaskRequest> withStamps(std::uint32_t serial, int run, char letter,
                                      std::initializer_list<QDateTime> stamps)
{
    TaskRequest request{serial, run, letter, {}};
    for (const QDateTime &stamp : stamps) {
        const std::optional<QByteArray> packed = DeviceMinutes::pack(stamp);
        if (!packed) {
            qCWarning(lcAdapter).noquote() << QStringLiteral("no task '%1' for %2 run %3: %4 is no device time")
                                                  .arg(QLatin1Char(letter))
                                                  .arg(serial)
                                                  .arg(run)
                                                  .arg(stamp.toString(Qt::ISODate));
            return std::nullopt;
        }
        request.parameters += *packed;
    }
    return request;
}

QString serverCaption()
{
    return QString::fromUtf16(Caption::NetServer);
}

} // namespace

QByteArray TaskRequest::data() const
{
    // The run takes one byte, so it must fit in one: run 3 with letter 's' gives the bytes 03 73.
    QByteArray bytes;
    bytes.append(char(run));
    bytes.append(letter);
    return bytes + parameters;
}

TaskRequest requestStatics(std::uint32_t serial, int run)
{
    // Without stamps nothing can fail to pack, so this request is returned plain, not as an
    // optional.
    return {serial, run, 's', {}};
}

std::optional<TaskRequest> requestDay(std::uint32_t serial, int run, const QDateTime &day)
{
    // Only the date of `day` counts: 14 March 17:30 asks for 15 March 00:00.
    return withStamps(serial, run, 'd', {atHour(day.date().addDays(1), 0)});
}

std::optional<TaskRequest> requestDaysRange(std::uint32_t serial, int run, const QDateTime &to, const QDateTime &from)
{
    // The stamp made from `from` goes first, though `to` is the earlier argument. From 1 March
    // 10:20 to 5 March 10:20 gives 2 March 10:00 and 4 March 10:00; the minutes are dropped at
    // both ends.
    return withStamps(
        serial, run, 'D',
        {atHour(from.date().addDays(1), from.time().hour()), atHour(to.date().addDays(-1), to.time().hour())});
}

std::optional<TaskRequest> requestHoursRange(std::uint32_t serial, int run, const QDateTime &to, const QDateTime &from)
{
    // From 10:25 to 15:40 gives 11:00 and 14:40: only the first stamp is cut to the whole hour.
    return withStamps(serial, run, 'r', {wholeHour(from.addSecs(3600)), to.addSecs(-3600)});
}

TaskSender::TaskSender(NetworkServerStart &serverStart, ombrel::Ombrel ombrel, std::chrono::milliseconds sendDeadline,
                       QObject *parent)
    : QObject(parent), serverStart_(serverStart), ombrel_(std::move(ombrel)), sendDeadline_(sendDeadline)
{
    // Both slots return at once when nothing is pending, so a signal that comes while no request
    // waits has no effect. The sender keeps a reference to serverStart, which must outlive it.
    connect(&serverStart_, &NetworkServerStart::windowFound, this, &TaskSender::deliver);
    connect(&serverStart_, &NetworkServerStart::failed, this, &TaskSender::dropPending);
}

void TaskSender::send(std::vector<TaskRequest> requests)
{
    // A run may miss its statics for two reasons, and scans may queue while the
    // server starts: each task goes once.
    for (TaskRequest &request : requests) {
        // The search covers requests added earlier in this same loop, but not those already sent:
        // they have left pending_, so the same task can be sent again later.
        if (std::find(pending_.begin(), pending_.end(), request) == pending_.end())
            pending_.push_back(std::move(request));
    }
    deliver();
}

void TaskSender::deliver()
{
    if (pending_.empty())
        return;
    if (const winmsg::Hwnd server = winmsg::FindWindow(QString(), serverCaption()))
        return sendPending(server);
    // The server's window is awaited on the event loop; a failed start drops the
    // requests through failed().
    if (serverStart_.start(ombrel_))
        return;
    // The window may have appeared since the first look, so it is looked for once more before the
    // requests are given up.
    if (const winmsg::Hwnd server = winmsg::FindWindow(QString(), serverCaption()))
        return sendPending(server);
    dropPending(QStringLiteral("the network server is missing"));
}

void TaskSender::sendPending(winmsg::Hwnd server)
{
    // A packet handled while a send waits may not see these requests again.
    const std::vector<TaskRequest> requests = std::exchange(pending_, {});
    for (const TaskRequest &request : requests) {
        const winmsg::SendResult sent =
            winmsg::SendCopyData(server, NET_PACKET_TAG, request.serial, request.data(), sendDeadline_);
        // A request without an answer is logged and not put back into pending_; the ones after it
        // are still tried.
        if (!sent.answered())
            qCWarning(lcAdapter).noquote() << QStringLiteral("the network server did not take task '%1' for %2 run %3")
                                                  .arg(QLatin1Char(request.letter))
                                                  .arg(request.serial)
                                                  .arg(request.run);
    }
}

void TaskSender::dropPending(const QString &reason)
{
    // Keeps a failed start with nothing waiting from logging that 0 requests are lost.
    if (pending_.empty())
        return;
    qCWarning(lcAdapter).noquote() << QStringLiteral("%1 task requests are lost: %2").arg(pending_.size()).arg(reason);
    pending_.clear();
}

} // namespace qm::adapter
