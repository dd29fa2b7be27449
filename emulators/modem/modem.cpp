/*
 * Plays a dial-up modem out of two flags, carrier and online. Bytes that reach command() are cut
 * into lines by m_lines, and each line goes through perform(), which answers it or hands it to
 * dial() or hangUp(). The other way in is by events: escape(), dtr() and dropCarrier() change the
 * same flags. The public methods lock m_mutex and the private helpers rely on it being held; the
 * mutex is not recursive, so a helper must not call a public method.
 */
#include "emulators/modem/modem.h"

namespace qm::emulators {

namespace {

const QByteArray kEscape("+++");

} // namespace

void Modem::setPresent(bool present)
{
    const std::lock_guard lock(m_mutex);
    m_present = present;
}

void Modem::queueDials(std::initializer_list<Dial> outcomes)
{
    const std::lock_guard lock(m_mutex);
    // New outcomes go behind those still waiting, so a second call extends the script instead of
    // replacing it.
    m_dials.insert(m_dials.end(), outcomes);
}

void Modem::setConnectDelay(std::chrono::milliseconds delay)
{
    const std::lock_guard lock(m_mutex);
    m_connectDelay = delay;
}

void Modem::dropCarrier()
{
    const std::lock_guard lock(m_mutex);
    // No text goes to the scanner here: it shows only in carrier() and passing() turning false.
    hangUp();
}

QStringList Modem::commands() const
{
    const std::lock_guard lock(m_mutex);
    return m_commands;
}

int Modem::dials() const
{
    const std::lock_guard lock(m_mutex);
    return m_dialCount;
}

bool Modem::passing() const
{
    const std::lock_guard lock(m_mutex);
    return m_online;
}

StageAnswer Modem::command(const QByteArray &bytes, LineFraming framing)
{
    Q_UNUSED(framing)
    const std::lock_guard lock(m_mutex);
    if (!m_present)
        return {};
    // "+++" while talking commands is no command; what came before it is lost.
    if (bytes == kEscape) {
        m_commands.append(QString::fromLatin1(bytes));
        m_lines.clear();
        return {};
    }
    StageAnswer answer;
    // One chunk may finish several command lines. Their answers are joined into one text with one
    // delay, so a dial that connects holds back the answers of its neighbours too.
    for (const QByteArray &line : m_lines.feed(bytes)) {
        m_commands.append(QString::fromLatin1(line));
        // The echo is decided before the command runs: "ATE0" is itself still echoed, giving
        // "ATE0\r\r\nOK\r\n", and the next command gets its result alone.
        if (m_echo)
            answer.text += line + '\r';
        answer.text += perform(line, answer.delay);
    }
    return answer;
}

std::optional<StageAnswer> Modem::escape(const QByteArray &bytes)
{
    const std::lock_guard lock(m_mutex);
    // The chunk must be exactly "+++"; with other bytes around it, or in pieces, it counts as
    // data.
    if (bytes != kEscape)
        return std::nullopt;
    m_commands.append(QString::fromLatin1(bytes));
    // The carrier stays up, which lets "ATO" go back online later.
    m_online = false;
    return StageAnswer{result("OK")};
}

std::optional<StageAnswer> Modem::dtr(bool on)
{
    const std::lock_guard lock(m_mutex);
    // Only the change from on to off hangs up. m_dtr starts as true, so the very first dtr(false)
    // counts as a drop.
    const bool dropped = m_dtr && !on;
    m_dtr = on;
    if (!dropped || !m_carrier)
        return std::nullopt;
    hangUp();
    return StageAnswer{result("NO CARRIER")};
}

std::optional<bool> Modem::carrier() const
{
    const std::lock_guard lock(m_mutex);
    return m_carrier;
}

QByteArray Modem::result(const char *code) const { return QByteArray("\r\n") + code + "\r\n"; }

QByteArray Modem::perform(const QByteArray &line, std::chrono::milliseconds &delay)
{
    // Matching ignores case and outer blanks; m_commands already holds the line as it came.
    const QByteArray upper = line.trimmed().toUpper();
    if (!upper.startsWith("AT"))
        return {};
    const QByteArray body = upper.mid(2);
    // The number is not looked at: "ATDT123" and "ATD" both take the next outcome.
    if (body.startsWith('D'))
        return dial(delay);
    if (body == "H" || body == "H0") {
        hangUp();
        return result("OK");
    }
    if (body == "O") {
        m_online = m_carrier;
        return result(m_carrier ? "CONNECT 9600" : "NO CARRIER");
    }
    // Found anywhere in the body, so "ATE0V1" works too. Commands not known here are answered OK.
    if (body.contains("E0"))
        m_echo = false;
    else if (body.contains("E1"))
        m_echo = true;
    return result("OK");
}

QByteArray Modem::dial(std::chrono::milliseconds &delay)
{
    ++m_dialCount;
    Dial outcome = Dial::Connect;
    if (!m_dials.empty()) {
        outcome = m_dials.front();
        m_dials.pop_front();
    }
    switch (outcome) {
    case Dial::Connect:
        m_carrier = m_online = true;
        // Only a connection is delayed; the failures leave the delay as the caller set it.
        delay = m_connectDelay;
        return result("CONNECT 9600");
    case Dial::NoCarrier:
        return result("NO CARRIER");
    case Dial::NoDialtone:
        return result("NO DIALTONE");
    case Dial::Busy:
        return result("BUSY");
    // Counted as a dial, but the scanner gets no result and has to run into its own timeout.
    case Dial::Silent:
        break;
    }
    return {};
}

// Both flags fall together, which keeps the rule that the modem is never online without a carrier.
void Modem::hangUp() { m_carrier = m_online = false; }

} // namespace qm::emulators
