#pragma once

#include <QByteArray>
#include <QList>

#include <chrono>
#include <optional>

// One device on an emulated line between the scanner's port and the flow
// computers: a modem, a line adapter, a radio modem. While it talks commands it
// answers the bytes itself; once connected it passes them on to what stands
// behind it, until its escape takes it back to its commands.
namespace qm::emulators {

// The framing the scanner's side of the line is set to.
enum class LineFraming { Bits8NoParity, Bits7OddParity, Other };

// Bytes a stage sends back to the scanner, `delay` after the bytes it answers.
struct StageAnswer {
    QByteArray text;
    std::chrono::milliseconds delay{0};
};

class LineStage {
public:
    virtual ~LineStage() = default;

    // Whether bytes from the scanner go on to what stands behind.
    virtual bool passing() const = 0;
    // Bytes from the scanner while the stage talks commands.
    virtual StageAnswer command(const QByteArray &bytes, LineFraming framing) = 0;
    // Bytes from the scanner while the stage passes them on: an answer when they
    // are its escape (it then talks commands again); nothing: they go on.
    virtual std::optional<StageAnswer> escape(const QByteArray &bytes)
    {
        Q_UNUSED(bytes)
        return std::nullopt;
    }
    // Whether bytes sent in this framing get through the stage unspoilt.
    virtual bool passes(LineFraming framing) const
    {
        Q_UNUSED(framing)
        return true;
    }
    // The scanner raised or dropped DTR: what the stage answers, if anything.
    virtual std::optional<StageAnswer> dtr(bool on)
    {
        Q_UNUSED(on)
        return std::nullopt;
    }
    // The carrier the stage reports; nothing when it has no such line.
    virtual std::optional<bool> carrier() const { return std::nullopt; }
};

// Command lines as they come in pieces: each ends with a carriage return. Line
// feeds that some senders add are dropped.
class CommandLines {
public:
    QList<QByteArray> feed(const QByteArray &bytes)
    {
        QList<QByteArray> lines;
        for (const char ch : bytes) {
            if (ch == '\r') {
                lines.append(m_line);
                m_line.clear();
            } else if (ch != '\n') {
                m_line.append(ch);
            }
        }
        return lines;
    }
    void clear() { m_line.clear(); }

private:
    QByteArray m_line;
};

} // namespace qm::emulators
