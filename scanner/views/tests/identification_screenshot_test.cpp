/*
 * Puts two Mirelda dialogs, the identification and the constants editor, in front of
 * expectScreenshot under fixed picture names. Each test writes a reply by hand, byte by byte,
 * gives it to a StandInChannel together with the request letter, and only then builds the dialog
 * from that channel and its context. The channel is declared before the dialog, so the dialog is
 * destroyed first.
 */
#include "dialogharness.h"
#include "testsupport/screenshot.h"
#include "platform/codepage/codepage.h"
#include "scanner/views/constants.h"
#include "scanner/views/identification.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <memory>

namespace qm::scanner {
namespace {

using testing::floatBytes;
using testing::StandInChannel;

// The Mirelda identification of a two-run computer, as the operator sees it.
TEST(IdentificationScreenshots, MireldaIdentification)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=30"));
    computer.setRequest('i');
    QByteArray reply(160, '\0');
    reply.replace(0, 5, QByteArray("\x55\x05\xA0\x89\x02", 5));
    // Seven CP866 letters plus nine blanks fill the 16-byte name field exactly, so the run byte at
    // 21 stays clear.
    reply.replace(5, 16, codepage::toCp866(QString::fromUtf8("Нитка 1")) + QByteArray(9, ' '));
    reply[21] = char(0x35);
    reply.replace(22, 16, codepage::toCp866(QString::fromUtf8("Нитка 2")) + QByteArray(9, ' '));
    reply[38] = char(0x80);
    reply[70] = 5;
    reply.replace(71, 2, QByteArray("\x21\x00", 2));
    // Starts with the clock: month 3, then 0x94, which is weekday 4 in the top three bits and day
    // 20 in the low five. The explicit length 14 matters, because the literal contains a zero
    // byte.
    reply.replace(56, 14, QByteArray("\x03\x94\x18\x0A\x14\x1E\x8A\x1E\x05\x02\x00\x80\x02\x15", 14));
    reply.replace(98, 7, QByteArray("\x01\x00\x00\x00\x02\x01\x00", 7));
    computer.setReply(reply);
    const std::unique_ptr<QDialog> dialog(makeMireldaIdentification(computer.channel(), computer.context()));
    qm::test::expectScreenshot(dialog.get(), QStringLiteral("scanner-mirelda-identification"));
}

// The constants editor with the temperature on its constant.
TEST(IdentificationScreenshots, MireldaConstants)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA"));
    computer.setRequest('n', 2);
    // Seven head bytes, followed directly by three floats of four bytes each.
    QByteArray reply("\x55\x05\x16\x89\x02\x00\x05", 7);
    reply += floatBytes(1200.0f, true) + floatBytes(5.5f, true) + floatBytes(-12.0f, true);
    computer.setReply(reply);
    const std::unique_ptr<QDialog> dialog(makeMireldaConstants(computer.channel(), computer.context()));
    qm::test::expectScreenshot(dialog.get(), QStringLiteral("scanner-mirelda-constants"));
}

} // namespace
} // namespace qm::scanner
