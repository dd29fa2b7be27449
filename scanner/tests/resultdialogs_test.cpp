/*
 * Checks the choice of a result dialog and the write-back of edited parameters from both ends. The
 * choice itself is tested as a table that needs no channel: a letter and a described device go in,
 * a template and a procedure name come out. The same choice is then driven through a channel,
 * whose settings, request and archive size are put in place before each call, and is judged by the
 * log. The write-back runs against an emulated computer, so the tests can compare the bytes that
 * reached the line with what the status box and the logs say.
 */
#include "scanner/results/resultdialogs.h"

#include "common/crc16.h"
#include "linkfixture.h"
#include "scanner/channel/channel.h"
#include "scanner/frames/framewriter.h"
#include "scanner/links/link.h"
#include "scannerfixture.h"

#include <chrono>

namespace qm::scanner {
namespace {

using Family = DialogDevice::Family;

// Rows that name no board get board 1, and every field other than these three keeps the default of
// DialogDevice. A row that depends on another field must set it through with().
DialogDevice device(Family family, int firmware, int board = 1)
{
    DialogDevice d;
    d.family = family;
    d.firmware = firmware;
    d.board = board;
    return d;
}

// Takes the device by value, so a change made for one row never reaches the shared mirelda30 that
// other rows start from.
DialogDevice with(DialogDevice d, const std::function<void(DialogDevice &)> &change)
{
    change(d);
    return d;
}

// The dialog of each letter by family, firmware and board.
TEST(ResultDialogs, ChoiceTable)
{
    // Family::Other is the family whose rows expect the Mirelda dialogs; firmware 30 on board 1
    // serves as its plain case.
    const DialogDevice mirelda30 = device(Family::Other, 30);
    struct Case {
        char letter;
        DialogDevice device;
        int templateId;
        const char *procedure;
    };
    // Many rows sit on either side of a boundary, so keep such neighbours together. For 'L',
    // firmware 37 on board 1 gets DailyAlarmArchiveDlgProc, while boards 21 and 28 already get the
    // V38 procedure that firmware 38 gets on board 1. For 'O' on board 27, 0x21 and 0x20 differ
    // only in the lowest bit and lead to templates 161 and 162; on board 1 the same 0x21 gives
    // 154.
    const Case cases[] = {
        {'A', device(Family::Other, 6), 125, "HemlarDiagnosticsDlgProc"},
        {'H', device(Family::Other, 6), 125, "HemlarAveragesDlgProc"},
        {'Q', device(Family::Other, 6), 148, "HemlarCalibrationQualityDlgProc"},
        {'F', mirelda30, 125, "GasCompositionArchiveDlgProc"},
        {'K', device(Family::Other, 45), 125, "MireldaCycleByIndexDlgProc"},
        {'L', device(Family::Cosvari, 40), 125, "DailyAlarmArchiveDlgProc"},
        {'L', device(Family::Other, 37), 125, "DailyAlarmArchiveDlgProc"},
        {'L', device(Family::Other, 37, 21), 125, "DailyAlarmArchiveV38DlgProc"},
        {'L', device(Family::Other, 37, 28), 125, "DailyAlarmArchiveV38DlgProc"},
        {'L', device(Family::Other, 38), 125, "DailyAlarmArchiveV38DlgProc"},
        {'O', with(device(Family::Other, 45, 27), [](auto &d) { d.opStFXP = 0x21; }), 161,
         "OperativeGasCompositionDlgProc"},
        {'O', with(device(Family::Other, 45, 27), [](auto &d) { d.opStFXP = 0x20; }), 162,
         "OperativeStaticParamsAltDlgProc"},
        {'O', with(device(Family::Other, 45, 1), [](auto &d) { d.opStFXP = 0x21; }), 154,
         "OperativeStaticParamsDlgProc"},
        {'a', device(Family::Cosvari, 6), 146, "CosvariAlarmsDlgProc"},
        {'a', device(Family::Quindle, 0), 128, "TarvenixAlarmsDlgProc"},
        {'a', mirelda30, 129, "MireldaAlarmsDlgProc"},
        {'b', mirelda30, 159, "SecurityArchiveDlgProc"},
        {'c', device(Family::Tarvenix, 0), 207, "TarvenixInstantValuesDlgProc"},
        {'c', mirelda30, 208, "MireldaInstantValuesDlgProc"},
        {'d', device(Family::Cosvari, 6), 147, "CosvariArchiveDlgProc"},
        {'d', device(Family::Cosvari, 7), 147, "CosvariArchiveV7DlgProc"},
        {'d', device(Family::Cosvari, 31), 147, "CosvariArchiveDlgProc"},
        {'d', device(Family::Tarvenix, 0), 124, "TarvenixArchiveDlgProc"},
        {'d', with(mirelda30, [](auto &d) { d.reverseVolumes = true; }), 125, "MireldaDailyArchiveReverseDlgProc"},
        {'d', device(Family::Other, 37, 21), 125, "MireldaDailyArchiveReverseDlgProc"},
        {'d', device(Family::Other, 37, 26), 125, "MireldaDailyArchiveP26DlgProc"},
        {'d', mirelda30, 125, "MireldaArchiveDlgProc"},
        {'d', device(Family::Other, 38), 125, "MireldaDailyArchiveV38DlgProc"},
        {'d', device(Family::Other, 45), 125, "MireldaDailyArchiveV45DlgProc"},
        {'h', device(Family::Cosvari, 20), 147, "CosvariArchiveV7DlgProc"},
        {'h', device(Family::Other, 45, 27), 125, "MireldaArchiveP26DlgProc"},
        {'h', device(Family::Other, 44), 125, "MireldaArchiveDlgProc"},
        {'h', device(Family::Other, 45), 125, "MireldaOperativeArchiveV45DlgProc"},
        {'r', device(Family::Other, 44, 27), 125, "MireldaArchiveP26DlgProc"},
        {'r', device(Family::Other, 45, 27), 125, "MireldaHourlyArchiveEnergyDlgProc"},
        {'r', device(Family::Other, 45), 125, "MireldaHourlyArchiveV45DlgProc"},
        {'r', mirelda30, 125, "MireldaArchiveDlgProc"},
        {'k', device(Family::Cosvari, 20), 147, "CosvariArchiveDlgProc"},
        {'p', device(Family::Other, 45), 125, "MireldaArchiveDlgProc"},
        {'p', device(Family::Tarvenix, 0), 124, "TarvenixArchiveDlgProc"},
        {'i', device(Family::Cosvari, 6), 142, "CosvariIdentificationDlgProc"},
        {'i', device(Family::Quindle, 0), 202, "TarvenixIdentificationDlgProc"},
        {'i', mirelda30, 204, "MireldaIdentificationDlgProc"},
        {'n', mirelda30, 122, "MireldaConstantsDlgProc"},
        {'s', device(Family::Cosvari, 6), 144, "CosvariStaticParamsDlgProc"},
        {'s', with(device(Family::Quindle, 0), [](auto &d) { d.ktr3coeff = true; }), 141,
         "QuindleKtr3StaticParamsDlgProc"},
        {'s', device(Family::Quindle, 0), 136, "QuindleStaticParamsDlgProc"},
        {'s', device(Family::Tarvenix, 0), 209, "TarvenixStaticParamsDlgProc"},
        {'s', with(device(Family::Other, 45), [](auto &d) { d.ktr3coeff = true; }), 157,
         "MireldaStaticParamsV45DlgProc"},
        {'s', with(mirelda30, [](auto &d) { d.ktr3coeff = d.gasBlendOrGost2005 = true; }), 150,
         "MireldaStaticParamsKtr3BlendDlgProc"},
        {'s', with(mirelda30, [](auto &d) { d.ktr3coeff = true; }), 138, "MireldaStaticParamsKtr3DlgProc"},
        {'s', with(mirelda30, [](auto &d) { d.gasBlendOrGost2005 = true; }), 149, "MireldaStaticParamsBlendDlgProc"},
        {'s', mirelda30, 210, "MireldaStaticParamsDlgProc"},
        {'u', device(Family::Tarvenix, 0), 130, "TarvenixInterventionsDlgProc"},
        {'y', device(Family::Quindle, 0), 137, "QuindleSystemParamsDlgProc"},
        {'y', device(Family::Tarvenix, 0), 205, "TarvenixSystemParamsDlgProc"},
        {'y', mirelda30, 206, "MireldaSystemParamsDlgProc"},
    };
    for (const Case &c : cases) {
        const ResultDialogChoice choice = ChooseResultDialog(c.letter, c.device);
        // A missing dialog ends the test here, before its fields are compared; a wrong template or
        // procedure only marks its row and lets the later rows run.
        ASSERT_TRUE(choice.exists()) << c.letter << " " << c.procedure;
        // The template alone does not tell the dialogs apart: 125 is shared by many procedures, so
        // both values are compared.
        EXPECT_EQ(choice.templateId, c.templateId) << c.procedure;
        // Compares the characters of the names, since equal string literals need not share an
        // address.
        EXPECT_STREQ(choice.procedure, c.procedure) << c.letter;
    }
    // These letters have no dialog for firmware 30 on board 1; other devices are not tried with
    // them here.
    for (const char letter : {'V', 'N', 't', 'X', 'w', 'f'})
        EXPECT_FALSE(ChooseResultDialog(letter, mirelda30).exists()) << letter;
}

class ResultDialogOfAChannel : public testing::ScannerHome {};

// Until the dialogs exist, the log box names the dialog and its records, and
// nothing is written back.
TEST_F(ResultDialogOfAChannel, LogsTheChosenDialog)
{
    // The first section describes the device of the table row 'r', 45, 27, and the second that of
    // the row 's' for a Quindle with ktr3coeff, so the expected names below follow from
    // ChoiceTable.
    writeIni(QStringLiteral("[qor1005]\ncom=1\nconnect=DIRECT\nbaudRate=9600\ntype=MIRELDA\nnVersPO=45\nnPlat=27\n"
                            "[qor1006]\ncom=1\nconnect=DIRECT\nbaudRate=9600\ntype=QUINDLE\nktr3coeff=1\n"));
    auto channel = makeChannel();
    ASSERT_TRUE(channel->ReadComputerSettings(1005));
    channel->SetRequest(1, 'r', false, {});
    // The record count in the log rests on this size: 3 * 45 = 135 bytes must be reported as 3
    // records. If the size changed, the count below would fail for a reason unrelated to the
    // dialog.
    ASSERT_EQ(channel->GetRecordSize(), 45);
    channel->SetArchiveSize(3 * 45);
    EXPECT_EQ(ShowResultDialog(*channel), 0);
    ASSERT_EQ(output->log().size(), 1);
    EXPECT_TRUE(output->log().front().endsWith(
        QString::fromUtf8("Результат: MireldaHourlyArchiveEnergyDlgProc (шаблон 125), записей 3")))
        << output->log().front().toStdString();

    // The same channel is switched to the other computer, so the dialog must follow the newly read
    // settings and not those of 1005.
    ASSERT_TRUE(channel->ReadComputerSettings(1006));
    channel->SetRequest(1, 's', false, {});
    // An empty archive with a parameter letter still counts as one record, as the log line below
    // expects.
    channel->SetArchiveSize(0);
    EXPECT_EQ(ShowResultDialog(*channel), 0);
    ASSERT_EQ(output->log().size(), 2);
    EXPECT_TRUE(output->log().back().endsWith(
        QString::fromUtf8("Результат: QuindleKtr3StaticParamsDlgProc (шаблон 141), записей 1")))
        << output->log().back().toStdString();
    channel->SetRequest(1, 'V', false, {});
    // The return value is 0 with and without a dialog, so only the unchanged number of log lines
    // shows that none was chosen.
    EXPECT_EQ(ShowResultDialog(*channel), 0);
    EXPECT_EQ(output->log().size(), 2); // no dialog, no line
}

// The write an editor left in the send frame goes to a Mirelda computer on a
// pseudo-terminal; the engine puts its CRC in and reports the outcome.
class ParameterWriteBack : public testing::LinkHome {
protected:
    void SetUp() override
    {
        LinkHome::SetUp();
        // Address 5 has to agree with the computer section and with byte 1 of the frame below.
        line.addDevice(std::make_shared<emulators::DeviceModel>(
            emulators::DeviceIdentity{emulators::Protocol::Mirelda, 5, 30, 1, false}));
        line.setPieceGap(std::chrono::milliseconds(2));
        // Starting the line yields the port name that the settings need, so this comes before the
        // channel is made from them. Port number 3 ties the computer to that pseudo-terminal.
        writeIni(computerSection(5, direct(3) + QStringLiteral("password=Zq7!Zq7!\n")) +
                 ports({{3, line.startPty()}}));
        channel = channelOf(5);
        ASSERT_TRUE(channel->link().Connect());
        // Run 2 and the letter 's' supply the "Т/п 2" and "Стат. параметры" that the status line
        // is checked for.
        channel->SetRequest(2, 's', false, {});
        // As an editor leaves it: header, run, password, data; then a stale CRC.
        FrameWriter frame;
        // The frame is 27 bytes long: the run is byte 4, the password fills bytes 5 to 20, the
        // float bytes 21 to 24, and the CRC the last two, 25 and 26.
        frame.put(0, {0xAA, 5});
        frame.setHeader(27, 3);
        frame.put(4, {2});
        frame.putSecret(5, channel->GetPassword(), 16);
        frame.putFloat(21, 0.68f, true);
        frame.commit(*channel);
        // Cleared after the commit, in the channel's own send frame, so that a valid CRC on the
        // line can only have been put in by the write-back.
        channel->GetSendFrame()[25] = 0;
        channel->GetSendFrame()[26] = 0;
    }
    // Every line the channel wrote anywhere.
    QStringList everyLine() const { return output->log() + output->status() + linkOutput->logFile(); }

    // Declared before the channel, so it is destroyed after it and the emulated line outlives the
    // connection that uses it.
    emulators::DeviceEmulator line;
    std::unique_ptr<CChannel> channel;
};

TEST_F(ParameterWriteBack, SealsSendsAndReportsWithoutThePassword)
{
    // Both passes send the same frame without filling it again, so a second write must also work
    // on a frame that already carries its CRC.
    for (const int dumpMode : {0, 2}) {
        channel->SetDumpMode(dumpMode);
        ASSERT_TRUE(WriteBackParameters(*channel));
    }
    ASSERT_FALSE(line.requests().isEmpty());
    const QByteArray sent = line.requests().last();
    // Only the last 27 bytes are checked, the length of the frame, so bytes received ahead of it
    // do not disturb the CRC.
    EXPECT_TRUE(HasValidCrc16(sent.right(27))) << sent.toHex(' ').toStdString();
    const QStringList status = output->status();
    // One line for each of the two writes; more would mean that something else, such as a dump,
    // reached the status box.
    ASSERT_EQ(status.size(), 2);
    EXPECT_TRUE(status.front().endsWith(QString::fromUtf8(" Выч.5 Т/п 2: Стат. параметры записаны")))
        << status.front().toStdString();
    EXPECT_FALSE(linkOutput->logFile().isEmpty()) << "the dump of mode 0 goes to the log file";
    // The password repeats one group of four characters, so a log that shows either half of it is
    // caught. The group is looked for as text and as the spaced lower-case hex of its bytes, the
    // form a dump could show it in.
    for (const QString &text : everyLine()) {
        EXPECT_FALSE(text.contains(QLatin1String("Zq7!"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("5a 71 37 21"))) << text.toStdString();
    }
}

TEST_F(ParameterWriteBack, ASilentComputerIsReportedNotWritten)
{
    // The fault comes after SetUp has connected, so it is the write that fails and not the
    // connection.
    line.injectFault(emulators::Fault::Silence, -1);
    EXPECT_FALSE(WriteBackParameters(*channel));
    ASSERT_EQ(output->status().size(), 1);
    // The success text cannot pass for this one, as "не" stands between the name of the parameters
    // and the verb.
    EXPECT_TRUE(output->status().front().endsWith(QString::fromUtf8("Стат. параметры не записаны")));
}

} // namespace
} // namespace qm::scanner
