/*
 * Plays a radio modem as a walk through three states: the prompt, the question for a station, and
 * connected. perform() moves it forward on command lines, and DTR going up in dtr() puts it back
 * at the prompt; it takes no escape sequence. The framing matters twice: commands are obeyed in
 * m_commandFraming only, while connected frames need 8 bits without parity. m_mutex guards the
 * state, the log and the counter.
 */
#include "emulators/modem/radiomodem.h"

namespace qm::emulators {

namespace {

const QByteArray kPrompt("\r\n*\r\n");

QString framingName(LineFraming framing)
{
    switch (framing) {
    case LineFraming::Bits8NoParity:
        return QStringLiteral("8N1");
    case LineFraming::Bits7OddParity:
        return QStringLiteral("7O1");
    case LineFraming::Other:
        break;
    }
    return QStringLiteral("other");
}

} // namespace

RadioModem::RadioModem(QByteArray station, bool eightBitCommands)
    : m_station(std::move(station)),
      m_commandFraming(eightBitCommands ? LineFraming::Bits8NoParity : LineFraming::Bits7OddParity)
{
}

QStringList RadioModem::commands() const
{
    const std::lock_guard lock(m_mutex);
    return m_commands;
}

int RadioModem::spoiltFrames() const
{
    const std::lock_guard lock(m_mutex);
    return m_spoilt;
}

bool RadioModem::passing() const
{
    const std::lock_guard lock(m_mutex);
    return m_state == State::Connected;
}

StageAnswer RadioModem::command(const QByteArray &bytes, LineFraming framing)
{
    const std::lock_guard lock(m_mutex);
    StageAnswer answer;
    // Lines in the wrong framing are still logged, but they do not reach perform(), so the state
    // stays put.
    for (const QByteArray &line : m_lines.feed(bytes)) {
        m_commands.append(framingName(framing) + QLatin1Char(' ') + QString::fromLatin1(line));
        // Characters in another framing are garbage to the modem: no answer.
        if (framing == m_commandFraming)
            answer.text += perform(line);
    }
    return answer;
}

bool RadioModem::passes(LineFraming framing) const
{
    const std::lock_guard lock(m_mutex);
    if (framing == LineFraming::Bits8NoParity)
        return true;
    // The question itself counts, so it must be asked once per frame. The counter is mutable
    // because passes() is const.
    ++m_spoilt;
    return false;
}

std::optional<StageAnswer> RadioModem::dtr(bool on)
{
    const std::lock_guard lock(m_mutex);
    // m_dtr starts as true: DTR has to go down first before raising it has an effect.
    const bool raised = !m_dtr && on;
    m_dtr = on;
    if (raised) {
        m_commands.append(QStringLiteral("DTR"));
        m_state = State::Prompt;
        // Half a line typed before the reset must not become the start of the next command.
        m_lines.clear();
    }
    return std::nullopt;
}

QByteArray RadioModem::perform(const QByteArray &line)
{
    // An empty line while a station is asked for falls through to the prompt answer and leaves the
    // state as it is.
    if (m_state == State::Station && !line.isEmpty()) {
        // The state stays at Station, so another address can be tried at once.
        if (line != m_station)
            return "\r\nNO STATION " + line + kPrompt;
        m_state = State::Connected;
        return "\r\nCOM " + line + "\r\n";
    }
    // The match is exact: other case or extra blanks only bring the prompt again.
    if (line == "set 0:2")
        m_state = State::Station;
    return kPrompt;
}

} // namespace qm::emulators
