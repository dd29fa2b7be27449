/*
 * Draws one picture per archive view from generated records. A table pairs a view factory with the
 * channel settings, request and head bytes it needs; the loop asks the channel for the record size
 * and byte order, fills a dozen records to match and passes the dialog on to be drawn. Two views
 * stand apart after the loop: one whose records are split into checksummed groups, and one that
 * takes its data from the reply instead of an archive.
 */
#include "archivefixture.h"
#include "common/crc16.h"
#include "scanner/channel/channel.h"
#include "scanner/views/archiveviews.h"
#include "testsupport/screenshot.h"


#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qm::scanner {
namespace {

using namespace testing;

// One archive view as the operator meets it: a computer, its request and reply
// code, and a dozen records whose values grow row by row.
struct Shot {
    const char *name;
    ResultDialogFactory make;
    const char *keys;
    char letter;
    int code;
    // Offset of the first generated float. It may lie inside the head, whose last bytes are then
    // overwritten, or far behind it with zeros between.
    int firstFloat;
    // Gives the leading bytes of a record, mostly its date and time, from the row number.
    std::function<QByteArray(int row)> head;
};

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray out;
    for (const int b : list)
        out.append(static_cast<char>(b));
    return out;
}

// Row 0 is 1 March 2024 at hour 0; the day and the hour both advance by one per row, so twelve
// rows stay within valid dates.
QByteArray monthFirst(int k) { return bytes({3, 1 + k, 24, k, 0, 0, 0x80 | (k + 1), 0, 0}); }
QByteArray yearFirst(int k) { return bytes({24, 3, 1 + k, k, 0, 15}); }
QByteArray controller(int k) { return bytes({24, 3, 14, 9 + k, 0, 0, 10 + k, 0, 0, 0}); }

// Cuts or zero-pads the head to the record size, then writes floats from firstFloat for as long as
// four whole bytes fit; a shorter tail stays zero. The head has to come first, because the floats
// may cover its end: a six-byte head with floats from 4 keeps its first four bytes.
QByteArray sampleRecord(int size, const Shot &shot, int k, bool swap)
{
    QByteArray record = shot.head(k).left(size);
    record.append(QByteArray(size - record.size(), '\0'));
    for (int at = shot.firstFloat, j = 0; at + 4 <= size; at += 4, ++j)
        record.replace(at, 4, floatBytes(static_cast<float>(100.0 * (j + 1) + 3.25 * k) / (j % 3 + 1), swap));
    return record;
}

// Row 3 fails its composition checksum.
QByteArray cycleRecord(int k)
{
    // Takes its body by value, so the checksum lands on a copy and the caller's bytes stay as they
    // were.
    auto group = [](QByteArray body) {
        AppendCrc16(body);
        return body;
    };
    QByteArray measurement, composition;
    for (int j = 0; j < 5; ++j)
        measurement += floatBytes(10.0f * (j + 1) + 0.25f * k, true);
    for (int j = 0; j < 4; ++j)
        composition += floatBytes(0.5f * (j + 1), true);
    QByteArray compositionGroup = group(composition + bytes({1, 0}));
    // The group is 16 bytes of floats, two more bytes and the checksum, so index 19 is the last
    // checksum byte. Flipping one bit there breaks the check and leaves the data itself intact.
    if (k == 3)
        compositionGroup[19] = static_cast<char>(compositionGroup.at(19) ^ 0x01);
    // Four groups follow one another, with 8, 22, 20 and 18 bytes including their checksums, 68 in
    // all.
    return group(bytes({24, 3, 14, 9, k, 0})) + group(measurement) + compositionGroup +
           group(QByteArray::fromHex("0000000000000000000000000000000000000000").left(16));
}

// Takes ownership of the dialog and deletes it once the picture is done, before the caller's
// channel goes away.
void shoot(QDialog *made, const QString &name)
{
    const std::unique_ptr<QDialog> dialog(made);
    qm::test::expectScreenshot(dialog.get(), name);
}

TEST(ArchiveViewScreenshots, OnePerView)
{
    // The keys belong to the case as much as the factory does: the record size and the byte order
    // are asked of a channel built from them.
    const Shot shots[] = {
        {"tarvenix-archive", makeTarvenixArchive, "type=TARVENIX", 'h', 149, 5,
         [](int k) { return bytes({3, 1 + k, 24, k, 30}); }},
        {"mirelda-archive", makeMireldaArchive, "type=MIRELDA\nnVersPO=30\nsubstance1=condensat-auto", 'r', 153, 9,
         monthFirst},
        {"mirelda-archive-p26", makeMireldaArchiveP26, "type=MIRELDA\nnVersPO=40\nnPlat=26\ncmd8b96=14", 'r', 153, 9,
         monthFirst},
        {"mirelda-hourly-energy", makeMireldaHourlyArchiveEnergy, "type=MIRELDA\nnVersPO=45\nnPlat=27\ncmd8b96=2",
         'r', 153, 9, monthFirst},
        {"mirelda-operative-v45", makeMireldaOperativeArchiveV45, "type=MIRELDA\nnVersPO=45\ncount1=1", 'h', 149, 6,
         yearFirst},
        {"mirelda-hourly-v45", makeMireldaHourlyArchiveV45, "type=MIRELDA\nnVersPO=45\nnPlat=21", 'r', 153, 4,
         yearFirst},
        {"cosvari-archive", makeCosvariArchive, "type=cosvari\nnVersPO=5", 'r', 153, 5,
         [](int k) { return bytes({3, 1 + k, 24, k, 60}); }},
        {"cosvari-archive-v7", makeCosvariArchiveV7, "type=cosvari\nnVersPO=10", 'd', 148, 3,
         [](int k) { return bytes({3, 0x80 | (1 + k), 24}); }},
        {"mirelda-daily-v38", makeMireldaDailyArchiveV38, "type=MIRELDA\nnVersPO=40\ncount1=1", 'd', 148, 4,
         [](int k) { return bytes({3, 1 + k, 24, 10}); }},
        {"mirelda-daily-v45", makeMireldaDailyArchiveV45, "type=MIRELDA\nnVersPO=45", 'd', 148, 4,
         [](int k) { return bytes({24, 3, 1 + k, 10}); }},
        {"mirelda-daily-reverse", makeMireldaDailyArchiveReverse, "type=MIRELDA\nnVersPO=37\nnPlat=21\nostrev=1\ncount1=1",
         'd', 148, 9, monthFirst},
        {"mirelda-daily-p26", makeMireldaDailyArchiveP26, "type=MIRELDA\nnVersPO=37\nnPlat=26\ncmd8b96=4", 'd', 148, 9,
         monthFirst},
        {"hemlar-diagnostics", makeHemlarDiagnostics, "type=Pelmark\nnVersPO=6", 'A', 0xC1, 10, controller},
        {"hemlar-interventions", makeHemlarInterventions, "type=Pelmark\nnVersPO=6", 'U', 0xC1, 9, controller},
        {"hemlar-instant-values", makeHemlarInstantValues, "type=Pelmark\nnVersPO=6", 'M', 0xC1, 9, controller},
        {"hemlar-calibration-quality", makeHemlarCalibrationQuality, "type=Pelmark\nnVersPO=6", 'Q', 0xC1, 54,
         controller},
        {"hemlar-averages", makeHemlarAverages, "type=Pelmark\nnVersPO=6", 'H', 0xC1, 10, controller},
    };
    for (const Shot &shot : shots) {
        SCOPED_TRACE(shot.name);
        StandInChannel computer(QString::fromUtf8(shot.keys), 5, QStringLiteral("status=1"));
        computer.setRequest(shot.letter, 1);
        // This length is provisional and lets the channel be asked for its record size. The reply
        // is then set again with 9 plus the real size, and the view is made on that second reply.
        computer.setReply({0x55, 5, 9 + 31, shot.code, 0x01, 1});
        const int size = computer.channel().GetRecordSize();
        // A failure here leaves the whole test, so the views after it are not drawn.
        ASSERT_GT(size, 0);
        computer.setReply({0x55, 5, 9 + size, shot.code, 0x01, 1});
        QByteArray records;
        for (int k = 0; k < 12; ++k)
            records += sampleRecord(size, shot, k, computer.channel().NeedsByteSwap());
        computer.setArchive(records);
        shoot(shot.make(computer.channel(), computer.context()), QStringLiteral("archive-") + shot.name);
    }

    StandInChannel cycle(QStringLiteral("type=MIRELDA\nnVersPO=40"));
    cycle.setRequest('K', 1);
    cycle.setReply({0x55, 5, 30, 0xAA, 0x01});
    QByteArray records;
    for (int k = 0; k < 12; ++k)
        records += cycleRecord(k);
    cycle.setArchive(records);
    shoot(makeMireldaCycleByIndex(cycle.channel(), cycle.context()), QStringLiteral("archive-mirelda-cycle-by-index"));

    StandInChannel identification(QStringLiteral("type=Pelmark"));
    identification.setRequest('I', 1);
    identification.setReply({0x55, 5, 30, 0xC9, 0x00});
    // These 14 bytes go into the reply from offset 8, and no archive is set for this view.
    identification.putReply(8, QByteArray::fromHex("0011020718030e09050701000000"));
    shoot(makeHemlarIdentification(identification.channel(), identification.context()),
          QStringLiteral("archive-hemlar-identification"));
}

} // namespace
} // namespace qm::scanner
