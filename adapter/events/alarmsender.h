#pragma once

#include "adapter/core/settings.h"
#include "adapter/declarations/packetcontext.h"
#include "adapter/events/alarmtexts.h"
#include "adapter/intake/packettables.h"
#include "platform/tables/database.h"
#include "platform/winmsg/winmsg.h"

#include <QByteArray>

#include <chrono>
#include <cstdint>
#include <optional>

// The alarms of a local alarm packet for the outside alarm sender "Gravik": while
// [view] Send_Avar is on, the alarm decoders count the limit alarms of the packet
// in the table SendAv of the working folder, and once the packet is stored the
// counts go to the sender's window as one AlarmSenderMessage.
namespace qm::adapter {

// The two counters of a SendAv row: alarms that begin and alarms that end.
enum class SendAvCounter { vixod, vozvrat };

// What one alarm counts: the parameter (0 pressure, 1 temperature, 2 differential
// pressure), the counter and the limit kind (1 or 2).
struct SendAvCount {
    int Cod_p = 0;
    SendAvCounter counter = SendAvCounter::vixod;
    int Cod_a = 0;
    bool operator==(const SendAvCount &) const = default;
};

// The count of a stored alarm, or nothing for a code the sender does not hear of
// (codes 32 and 0xA0 name their parameter in T_Param; above 2 nothing is counted).
std::optional<SendAvCount> sendAvCountOf(int code, int parameter);

// contAv: counts one alarm in the row of its parameter and limit kind whose mark
// for the counter (prVix, prVoz) is 0, or in a new row. A counter that reaches 255
// marks its row, so that the next alarm starts a new one. Errors of the table layer
// reach the caller.
void contAv(tables::Table &sendAv, const SendAvCount &count);

// The pipe's current values that the message carries, from its mgnov row.
struct PipeLimitValues {
    float StPress = 0;
    float Temp = 0;
    float PerPress = 0;
};
// No mgnov table or no row of the pipe: all 0.
PipeLimitValues pipeLimitValues(const tables::Database &live, int pipeKey);

// AlarmSenderMessage: 0xDD, the low byte of the flow computer number, the size + 2,
// 23, 1, then an item of 9 bytes for each of the first 27 rows of SendAv: Cod_p,
// the run, Cod_a, vixod, vozvrat and the value of the parameter as a float.
namespace alarmsendermessage {
inline constexpr std::uint8_t kMark = 0xDD;
inline constexpr std::uint8_t kKind = 23;
inline constexpr std::uint8_t kVersion = 1;
inline constexpr int kHeaderSize = 5;
inline constexpr int kItemSize = 9;
inline constexpr int kMaxItems = 27;
} // namespace alarmsendermessage
QByteArray AlarmSenderMessage(const tables::Database &work, std::uint32_t number, int run,
                              const PipeLimitValues &values);

class AlarmSender {
  public:
    struct Options {
        // How long a started sender may take to show its window, and to take a message.
        std::chrono::milliseconds deadline{10000};
    };

    AlarmSender(const AdapterSettings &settings, tables::Database work, tables::Database live, Options options);

    // Whether the packet's alarms are counted: a local packet while Send_Avar is on.
    bool counts(const PacketContext &context) const;

    // At the start of such a packet: SendAv is emptied (made when missing) and joins
    // the packet's tables, so that its counts are committed with the alarms; the
    // message goes once they are. A SendAv that cannot be prepared fails the packet
    // before any row is written, as a busy live table does.
    void beginPacket(PacketContext &context, PacketTables &tables);
    // Counts a stored alarm of such a packet in the SendAv of its tables.
    void count(PacketTables &tables, const StoredAlarm &alarm) const;

    // Hands the message to the sender's window; when there is none, starts the
    // sender ("Gravik 1", minimised) and waits for its window until the deadline.
    void deliver(const QByteArray &message) const;

  private:
    winmsg::Hwnd startSender() const;

    const AdapterSettings &settings_;
    tables::Database work_;
    tables::Database live_;
    Options options_;
};

} // namespace qm::adapter
