/*
 * Lays out two reply frames byte by byte, opens the matching static parameter editor on each and
 * passes it to expectScreenshot. The frames start as zeros and get their fields by offset, so a
 * field put at a wrong place overwrites its neighbour without an error.
 */
#include "dialogharness.h"
#include "testsupport/screenshot.h"
#include "platform/codepage/codepage.h"
#include "scanner/views/cosvaristatic.h"
#include "scanner/views/mireldastatic.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <memory>

namespace qm::scanner {
namespace {

using testing::floatBytes;
using testing::StandInChannel;

// Overwrites four bytes per value from `at` on, so the reply must already have its full length;
// `swap` selects the byte order.
void putFloats(QByteArray &reply, int at, std::initializer_list<float> values, bool swap)
{
    for (float value : values) {
        reply.replace(at, 4, floatBytes(value, swap));
        at += 4;
    }
}

// The Mirelda editor with steel coefficients and the Cosvari editor of a
// three-coefficient run, as the operator sees them.
TEST(StaticEditorScreenshots, MireldaKtr3AndCosvari)
{
    StandInChannel mirelda(QStringLiteral("nVersPO=30\npress2=IZB"));
    mirelda.setRequest('s', 2);
    QByteArray reply(110, '\0');
    // The third byte repeats the frame's length, 0x6E for 110.
    reply.replace(0, 5, QByteArray("\x55\x05\x6E\x83\x02", 5));
    reply.replace(5, 16, codepage::toCp866(QString::fromUtf8("Нитка 2")) + QByteArray(9, ' '));
    putFloats(reply, 21, {0.68f, 1.5f, 0.9f, 300.0f, 150.5f, 750.0f, 20.0f}, true);
    putFloats(reply, 57, {0.1f}, true);
    putFloats(reply, 69, {600.0f}, true);
    reply[73] = 1;
    // Six coefficients fill bytes 74 to 97, right up to the six bytes at 98.
    putFloats(reply, 74, {15.6e-6f, 8.3e-9f, 6.5e-12f, 11.1e-6f, 7.7e-9f, 3.4e-12f}, true);
    reply.replace(98, 6, QByteArray("\x03\x14\x18\x0A\x05\x09", 6));
    mirelda.setReply(reply);
    const std::unique_ptr<QDialog> ktr3(makeMireldaStaticParamsKtr3(mirelda.channel(), mirelda.context()));
    qm::test::expectScreenshot(ktr3.get(), QStringLiteral("scanner-mirelda-static-ktr3"));

    StandInChannel cosvari(QStringLiteral("type=COSVARI"), 3);
    cosvari.setRequest('s', 1);
    QByteArray cosvariReply(91, '\0');
    // The explicit length is needed because byte 6 is zero, where a plain C string would end.
    cosvariReply.replace(0, 8, QByteArray("\x55\x03\x5B\x83\x01\x80\x00\x01", 8));
    putFloats(cosvariReply, 8, {0.68f, 750.0f, 1.5f, 0.9f}, false);
    cosvariReply.replace(24, 16, codepage::toCp866(QString::fromUtf8("Запад")) + QByteArray(11, ' '));
    // Eleven values take bytes 40 to 83; byte 84 stays zero. Unlike the Mirelda reply, this one
    // holds its floats unswapped.
    putFloats(cosvariReply, 40,
              {100.0f, 50.0f, 20.0f, 11.1e-6f, 7.7e-9f, 3.4e-12f, 10.8e-6f, 9.0e-9f, 4.2e-12f, 0.1f, 600.0f}, false);
    cosvariReply.replace(85, 6, QByteArray("\x03\x14\x18\x0A\x05\x09", 6));
    cosvari.setReply(cosvariReply);
    const std::unique_ptr<QDialog> editor(makeCosvariStaticParams(cosvari.channel(), cosvari.context()));
    qm::test::expectScreenshot(editor.get(), QStringLiteral("scanner-cosvari-static"));
}

} // namespace
} // namespace qm::scanner
