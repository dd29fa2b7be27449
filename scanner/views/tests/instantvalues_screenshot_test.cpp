/*
 * Takes one picture of the instantaneous values of each of three families, Tarvenix, Mirelda and
 * Cosvari. instantReply supplies a frame with numbered floats, the test patches the bytes that its
 * family needs, and shoot compares the resulting dialog under a fixed name.
 */
#include "dialogharness.h"
#include "testsupport/screenshot.h"
#include "instantfixtures.h"
#include "scanner/views/instantvalues.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <memory>

namespace qm::scanner {
namespace {

using testing::bytes;
using testing::instantReply;
using testing::StandInChannel;

// Takes ownership of the dialog and deletes it on return, while the caller's channel still exists.
void shoot(QDialog *dialog, const QString &name)
{
    const std::unique_ptr<QDialog> owned(dialog);
    qm::test::expectScreenshot(dialog, name);
}

// The three views of instantaneous values as an operator sees them.
TEST(InstantValuesScreenshots, TarvenixMireldaAndCosvari)
{
    StandInChannel tarvenix(QStringLiteral("type=TARVENIX"), 7);
    tarvenix.setRequest('c', 1);
    tarvenix.setReply(instantReply(141, 1, 5, 133, bytes({3, 14, 24, 9, 5, 7}), false));
    shoot(makeTarvenixInstantValues(tarvenix.channel(), tarvenix.context()),
                     QStringLiteral("scanner-instant-tarvenix"));

    StandInChannel mirelda(QStringLiteral("type=MIRELDA\nnVersPO=44\nb65=32"), 7);
    mirelda.setRequest('c', 1);
    QByteArray reply = instantReply(251, 1, 5, 133, bytes({3, 14, 24, 9, 5, 0x87}), true);
    // With swapped byte order the float at 5 keeps its lowest byte at 5 + 3 = 8.
    reply[8] = static_cast<char>(reply[8] & ~0x01);      // differential pressure with bit 0 clear: "*"
    // Replaces exactly one float slot, as slots after the time run 139, 143, 147, 151, 155.
    reply.replace(155, 4, testing::int32Bytes(2, true)); // the observation count
    mirelda.setReply(reply);
    shoot(makeMireldaInstantValues(mirelda.channel(), mirelda.context()),
                     QStringLiteral("scanner-instant-mirelda"));

    StandInChannel cosvari(QStringLiteral("type=COSVARI"), 7);
    cosvari.setRequest('c', 1);
    // Floats start at 7 here, which leaves bytes 5 and 6 free for the values set below.
    reply = instantReply(143, 1, 7, 135, bytes({3, 14, 24, 9, 5, 7}), false);
    reply[5] = 0x01;
    reply[6] = 0;
    cosvari.setReply(reply);
    shoot(makeCosvariInstantValues(cosvari.channel(), cosvari.context()),
                     QStringLiteral("scanner-instant-cosvari"));
}

} // namespace
} // namespace qm::scanner
