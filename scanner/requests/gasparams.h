#pragma once

#include "platform/winmsg/winmsg.h"
#include "scanner/channel/channelstate.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The tasks the scanner hands the network server for a flow computer it does not
// reach itself: a static-parameter read ('s') and the write of the run's gas
// composition ('w'). The server delivers them with its reply to the device's
// next call. The device password travels in the block and is never logged.
namespace qm::scanner {

class CChannel;

// What a 'w' task asks the device to take, 29 bytes:
//   0      1
//   1..4   password characters 0..3, code page 866, blank-padded
//   5..8   density, float little-endian
//   9..12  CO2
//   13..16 N2
//   17..28 password characters 4..15
struct GasParamsWriteBlock {
    static constexpr int kSize = 29;

    QString password;
    float density = 0;
    float co2 = 0;
    float n2 = 0;

    QByteArray encode() const;
};

// The block of the channel's password and the request run's composition,
// whatever its valid flag.
GasParamsWriteBlock GasParamsOf(const CChannel &channel);

// The data of a TaskRequest: [run 1..3]['s'] and [run]['w'][block].
QByteArray StaticParamsTask(int run);
QByteArray GasParamsTask(int run, const GasParamsWriteBlock &block);

// Sends a TaskRequest for computer `number` (its serial number) to the network
// server's window. True when the server answered; what it answered is not looked at.
bool SendTaskRequest(winmsg::Hwnd server, std::uint32_t number, const QByteArray &data);

} // namespace qm::scanner
