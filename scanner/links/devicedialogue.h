#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <chrono>

// What the dialogues with telephone modems, line adapters and radio modems share:
// a command text sent over the channel's port and the answer that came back, and
// the fixed pauses between commands. A stop ends every wait at once.
//
//   const QByteArray answer = SendCommand(channel, "ATE0V1\r", kCommandWait);
//   if (answer.isEmpty()) ...   // nothing came, or the channel was stopped
namespace qm::scanner {

class CChannel;

// How long a command's answer is waited for: between two of its bytes and in all.
struct CommandWait {
    std::chrono::milliseconds interval;
    std::chrono::milliseconds total;
};

// Sends `command` as text and returns what came within the wait; empty when
// nothing came, on a failure and on a stop. The waits are the complex's fixed
// ones; the channel environment's dialogue scale shortens them in tests.
QByteArray SendCommand(CChannel &channel, QByteArrayView command, CommandWait wait);
// Listens again, sending nothing, for as long as the computer's settings say.
QByteArray ListenForAnswer(CChannel &channel, CommandWait wait);

// A fixed pause of a dialogue; false when a stop cut it short.
bool DialoguePause(CChannel &channel, std::chrono::milliseconds duration);
bool DialogueStopped(CChannel &channel);

} // namespace qm::scanner
