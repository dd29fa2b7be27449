#pragma once

#include "emulators/modem/linestage.h"

#include <QStringList>

#include <mutex>

// A radio modem. Raising DTR after dropping it takes it to its command prompt;
// it talks commands at 7 data bits with odd parity (8 without parity when set
// so), and bytes in another framing reach it spoilt. A carriage return answers
// the prompt "*", "set 0:2" asks for a station, and the station's address
// connects: from then on frames pass, at 8 data bits without parity only.
//
//   auto radio = std::make_shared<RadioModem>("12");
namespace qm::emulators {

class RadioModem final : public LineStage {
public:
    explicit RadioModem(QByteArray station, bool eightBitCommands = false);

    // Every command line that came, behind the framing it came in ("7O1 set 0:2"),
    // and "DTR" for each return to the prompt.
    QStringList commands() const;
    // Frames that came spoilt while connected.
    int spoiltFrames() const;

    bool passing() const override;
    StageAnswer command(const QByteArray &bytes, LineFraming framing) override;
    bool passes(LineFraming framing) const override;
    std::optional<StageAnswer> dtr(bool on) override;

private:
    enum class State { Prompt, Station, Connected };

    QByteArray perform(const QByteArray &line);

    const QByteArray m_station;
    const LineFraming m_commandFraming;
    mutable std::mutex m_mutex;
    State m_state = State::Prompt;
    bool m_dtr = true;
    CommandLines m_lines;
    QStringList m_commands;
    mutable int m_spoilt = 0;
};

} // namespace qm::emulators
