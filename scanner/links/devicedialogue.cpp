/*
 * Carries the text dialogues with modems and adapters over the channel's link. SendCommand and
 * ListenForAnswer share exchangeText; listening passes an empty command, which LinkExchange takes
 * as a read without a send.
 */
#include "scanner/links/devicedialogue.h"

#include "scanner/channel/channel.h"
#include "scanner/links/link.h"

#include <algorithm>

namespace qm::scanner {

namespace {

using namespace std::chrono_literals;

std::chrono::milliseconds scaled(const CChannel &channel, std::chrono::milliseconds wait)
{
    const double scale = channel.environment().dialogueWaitScale;
    // The scaled wait never falls below 1 ms: 1000 ms at a scale of 0.0001 would be cut to 0 and
    // becomes 1.
    return std::max(1ms, std::chrono::milliseconds(static_cast<long long>(static_cast<double>(wait.count()) * scale)));
}

QByteArray exchangeText(CChannel &channel, QByteArrayView command, CommandWait wait)
{
    const int count = channel.link().LinkExchange(reinterpret_cast<const std::uint8_t *>(command.data()),
                                                  static_cast<int>(command.size()), 0ms, wait.interval, wait.total,
                                                  LinkMode::CommandText);
    // A stop discards even bytes that did arrive, so callers do not act on half an answer.
    if (count <= 0 || channel.stopSignal().requested())
        return {};
    // The answer is copied out because the next exchange writes into the same reply frame.
    return QByteArray(reinterpret_cast<const char *>(channel.GetReplyFrame()), count);
}

} // namespace

QByteArray SendCommand(CChannel &channel, QByteArrayView command, CommandWait wait)
{
    return exchangeText(channel, command, {scaled(channel, wait.interval), scaled(channel, wait.total)});
}

QByteArray ListenForAnswer(CChannel &channel, CommandWait wait) { return exchangeText(channel, {}, wait); }

bool DialoguePause(CChannel &channel, std::chrono::milliseconds duration)
{
    return channel.environment().pause(channel.stopSignal(), duration);
}

bool DialogueStopped(CChannel &channel) { return channel.stopSignal().requested(); }

} // namespace qm::scanner
