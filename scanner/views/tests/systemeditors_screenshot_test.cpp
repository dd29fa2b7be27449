/*
 * Opens the system editor and the gas composition editor on hand-made replies and passes each to
 * expectScreenshot. Each editor has its own channel, whose keys name the computer and whose reply
 * is set before the factory runs.
 */
#include "dialogharness.h"
#include "testsupport/screenshot.h"
#include "platform/codepage/codepage.h"
#include "scanner/views/operativeeditors.h"
#include "scanner/views/systemeditors.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <memory>

namespace qm::scanner {
namespace {

using testing::floatBytes;
using testing::StandInChannel;

// The Mirelda system editor of firmware 45 and the operative gas composition, as
// the operator sees them.
TEST(SystemEditorScreenshots, MireldaSystemAndGasComposition)
{
    StandInChannel mirelda(QStringLiteral("type=MIRELDA\nnVersPO=45"));
    mirelda.setRequest('y', 1);
    QByteArray reply(64, '\0');
    reply.replace(0, 7, QByteArray("\x55\x05\x40\xA3\x05\x02\x0A", 7));
    // The three-byte rules at 24 and 28 and the name at 32 follow the firmware 45 layout; under
    // lower firmware the editor looks for them at other offsets.
    reply.replace(24, 3, QByteArray("\x03\xC9\x02", 3));
    reply.replace(28, 3, QByteArray("\x0A\xC9\x03", 3));
    reply.replace(32, 16, codepage::toCp866(QString::fromUtf8("ГРС Восток")) + QByteArray(6, ' '));
    mirelda.setReply(reply);
    const std::unique_ptr<QDialog> system(makeMireldaSystemParams(mirelda.channel(), mirelda.context()));
    qm::test::expectScreenshot(system.get(), QStringLiteral("scanner-mirelda-system"));

    StandInChannel board28(QStringLiteral("type=MIRELDA\nnPlat=28\nOpStFXP=1"), 2005);
    board28.setRequest('O', 2);
    // The reply grows by appending: 4 head bytes and 28 floats of 4 bytes make 116, the 0x74 in
    // its third byte. Adding or removing a value changes that length too.
    QByteArray composition("\x55\x05\x74\x8A", 4);
    const float values[28] = {91.2f, 1.1f, 0.9f, 4.1f, 1.2f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.3f, 0.4f, 0.1f, 0.1f,
                              0.05f, 0.02f, 0.01f, 0.0f, 0.0f, 0.01f, 0.02f, 38.5f, 41.3f, 0.61f, 0.62f, 0.73f,
                              0.78f, 745.0f};
    for (float value : values)
        composition += floatBytes(value, false);
    board28.setReply(composition);
    const std::unique_ptr<QDialog> gas(makeOperativeGasComposition(board28.channel(), board28.context()));
    qm::test::expectScreenshot(gas.get(), QStringLiteral("scanner-operative-gas-composition"));
}

} // namespace
} // namespace qm::scanner
