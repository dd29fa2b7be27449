#pragma once

// Reply frames written out as annotated text, so that a fixture shows at which
// byte each fact stands:
//
//   # identification of a Mirelda computer
//   length 206              the frame's length L (byte 2); the CRC goes to L−2
//   @0 55 05 00 81          hex bytes from byte 0
//   @5 "Нитка 1"/16         a text in code page 866, blank-padded to 16 bytes
//   @21 f:0.68 F:1.2        IEEE singles, little-endian (f) or big-endian (F)
//
// Bytes not given are 0.
#include "common/crc16.h"
#include "platform/codepage/codepage.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <bit>
#include <stdexcept>

namespace qm::scanner::testing {

inline QByteArray parseReplyFixture(const QString &text)
{
    QByteArray frame(1024, '\0');
    int length = 0;
    static const QRegularExpression item(QStringLiteral("\"([^\"]*)\"(/(\\d+))?|([fF]):(\\S+)|([0-9A-Fa-f]{2})"));
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.startsWith(QLatin1String("length "))) {
            length = line.mid(7).toInt();
            continue;
        }
        if (!line.startsWith(QLatin1Char('@')))
            continue;
        int at = line.mid(1, line.indexOf(QLatin1Char(' ')) - 1).toInt();
        auto matches = item.globalMatch(line.mid(line.indexOf(QLatin1Char(' '))));
        while (matches.hasNext()) {
            const QRegularExpressionMatch m = matches.next();
            QByteArray bytes;
            if (m.hasCaptured(1)) {
                bytes = codepage::toCp866(m.captured(1));
                if (m.hasCaptured(3))
                    bytes = bytes.leftJustified(m.captured(3).toInt(), ' ', true);
            } else if (m.hasCaptured(4)) {
                const auto bits = std::bit_cast<std::uint32_t>(m.captured(5).toFloat());
                bytes.resize(4);
                if (m.captured(4) == QLatin1String("F"))
                    qToBigEndian(bits, bytes.data());
                else
                    qToLittleEndian(bits, bytes.data());
            } else {
                bytes.append(static_cast<char>(m.captured(6).toInt(nullptr, 16)));
            }
            frame.replace(at, bytes.size(), bytes);
            at += static_cast<int>(bytes.size());
        }
    }
    if (length < 6 || length > 255)
        throw std::runtime_error("a reply fixture needs a length of 6..255");
    frame[2] = static_cast<char>(length);
    const std::uint16_t crc =
        CalcCrc16(reinterpret_cast<const std::uint8_t *>(frame.constData()), static_cast<std::size_t>(length - 2));
    frame[length - 2] = static_cast<char>(crc & 0xFF);
    frame[length - 1] = static_cast<char>(crc >> 8);
    return frame;
}

inline QByteArray loadReplyFixture(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no reply fixture " + path.toStdString());
    return parseReplyFixture(QString::fromUtf8(file.readAll()));
}

} // namespace qm::scanner::testing
