/*
 * Picks the dialog for a request's result and has a host show it, or logs the choice when no host
 * can. The channel's device is first reduced to a DialogDevice; the choice then depends on that
 * and the letter alone, by a walk through a table whose special rows stand before the general
 * ones. A separate entry point sends an edited write frame back to the computer and reports the
 * outcome. Nothing is kept here between calls: request, frames and archive stay in the channel.
 */
#include "scanner/results/resultdialogs.h"

#include "scanner/channel/channel.h"
#include "scanner/frames/exchange.h"
#include "scanner/frames/frames.h"
#include "scanner/paging/pagingread.h"
#include "scanner/records/boards.h"
#include "scanner/results/resultrecords.h"
#include "scanner/results/resulttexts.h"

namespace qm::scanner {

namespace {

using Family = DialogDevice::Family;
using When = bool (*)(const DialogDevice &);

// Each character of letters is a request letter the row serves. The condition is a plain function
// pointer, so it may be a named function or a lambda without captures. A row whose condition is
// always ends the search for its letters: a row added below it for the same letter is never
// reached.
struct Row {
    const char *letters;
    When when;
    int templateId;
    const char *procedure;
};

bool always(const DialogDevice &)
{
    return true;
}
bool cosvari(const DialogDevice &d)
{
    return d.family == Family::Cosvari;
}
// Holds for Quindle too, so a row for quindle alone must stand before the row with this condition,
// as for y and s. For letters without such a row, a and c among them, a Quindle gets the Tarvenix
// dialog.
bool tarvenixFamily(const DialogDevice &d)
{
    return d.family == Family::Tarvenix || d.family == Family::Quindle;
}
bool quindle(const DialogDevice &d)
{
    return d.family == Family::Quindle;
}
bool boards26To29(const DialogDevice &d)
{
    return onBoards26To29(d.board);
}
// Firmware 37 on boards 21 and 26..29 keeps the daily alarms of firmware 38 on.
bool version37WithNewDailyAlarms(const DialogDevice &d)
{
    // For a Mirelda with firmware 37 on board 21 this is true, so letter L passes over the row for
    // firmware below 38 and ends at DailyAlarmArchiveV38DlgProc, although 37 < 38.
    return d.firmware == 37 && (d.board == 21 || boards26To29(d));
}
// Does not look at the family: the rows that use it rely on the Cosvari and Tarvenix rows for the
// same letters standing above them.
bool from45(const DialogDevice &d)
{
    return d.firmware >= 45;
}
// Cosvari archives of the second generation.
bool cosvariV7(const DialogDevice &d)
{
    // Both limits are included. With letter d, firmware 12 gives CosvariArchiveV7DlgProc, while 6
    // or 31 falls through to CosvariArchiveDlgProc; letters k and p go to the latter at any
    // firmware.
    return cosvari(d) && d.firmware >= 7 && d.firmware <= 30;
}

// Rows are tried in order; the first whose letters hold the letter and whose
// condition holds gives the dialog.
constexpr Row kRows[] = {
    // Chromatograph controller.
    {"A", always, 125, "HemlarDiagnosticsDlgProc"},
    {"DH", always, 125, "HemlarAveragesDlgProc"},
    {"I", always, 125, "HemlarIdentificationDlgProc"},
    {"M", always, 125, "HemlarInstantValuesDlgProc"},
    {"Q", always, 148, "HemlarCalibrationQualityDlgProc"},
    {"U", always, 125, "HemlarInterventionsDlgProc"},

    {"F", always, 125, "GasCompositionArchiveDlgProc"},
    {"K", always, 125, "MireldaCycleByIndexDlgProc"},
    {"L", [](const DialogDevice &d) { return cosvari(d) || (d.firmware < 38 && !version37WithNewDailyAlarms(d)); }, 125,
     "DailyAlarmArchiveDlgProc"},
    {"L", always, 125, "DailyAlarmArchiveV38DlgProc"},
    {"O", [](const DialogDevice &d) { return boards26To29(d) && (d.opStFXP & 0x01); }, 161,
     "OperativeGasCompositionDlgProc"},
    {"O", [](const DialogDevice &d) { return boards26To29(d) && (d.opStFXP & 0x21) == 0x20; }, 162,
     "OperativeStaticParamsAltDlgProc"},
    {"O", always, 154, "OperativeStaticParamsDlgProc"},
    {"b", always, 159, "SecurityArchiveDlgProc"},
    {"n", always, 122, "MireldaConstantsDlgProc"},

    {"a", cosvari, 146, "CosvariAlarmsDlgProc"},
    {"a", tarvenixFamily, 128, "TarvenixAlarmsDlgProc"},
    {"a", always, 129, "MireldaAlarmsDlgProc"},
    {"c", cosvari, 148, "CosvariInstantValuesDlgProc"},
    {"c", tarvenixFamily, 207, "TarvenixInstantValuesDlgProc"},
    {"c", always, 208, "MireldaInstantValuesDlgProc"},
    {"i", cosvari, 142, "CosvariIdentificationDlgProc"},
    {"i", tarvenixFamily, 202, "TarvenixIdentificationDlgProc"},
    {"i", always, 204, "MireldaIdentificationDlgProc"},
    {"u", cosvari, 145, "CosvariInterventionsDlgProc"},
    {"u", tarvenixFamily, 130, "TarvenixInterventionsDlgProc"},
    {"u", always, 131, "MireldaInterventionsDlgProc"},
    {"y", cosvari, 143, "CosvariSystemParamsDlgProc"},
    {"y", quindle, 137, "QuindleSystemParamsDlgProc"},
    {"y", tarvenixFamily, 205, "TarvenixSystemParamsDlgProc"},
    {"y", always, 206, "MireldaSystemParamsDlgProc"},

    // Archives.
    {"dhr", cosvariV7, 147, "CosvariArchiveV7DlgProc"},
    {"dhrkp", cosvari, 147, "CosvariArchiveDlgProc"},
    {"dhrkp", tarvenixFamily, 124, "TarvenixArchiveDlgProc"},
    {"d",
     [](const DialogDevice &d) { return d.firmware < 38 && (d.reverseVolumes || (d.firmware == 37 && d.board == 21)); },
     125, "MireldaDailyArchiveReverseDlgProc"},
    {"d", [](const DialogDevice &d) { return d.firmware == 37 && boards26To29(d); }, 125,
     "MireldaDailyArchiveP26DlgProc"},
    {"d", [](const DialogDevice &d) { return d.firmware < 38; }, 125, "MireldaArchiveDlgProc"},
    {"d", [](const DialogDevice &d) { return d.firmware < 45; }, 125, "MireldaDailyArchiveV38DlgProc"},
    {"d", always, 125, "MireldaDailyArchiveV45DlgProc"},
    {"h", boards26To29, 125, "MireldaArchiveP26DlgProc"},
    {"h", from45, 125, "MireldaOperativeArchiveV45DlgProc"},
    // Hourly records of firmware 45 on boards 26..29 carry energy (45 bytes).
    {"r", [](const DialogDevice &d) { return from45(d) && boards26To29(d); }, 125, "MireldaHourlyArchiveEnergyDlgProc"},
    {"r", from45, 125, "MireldaHourlyArchiveV45DlgProc"},
    {"r", boards26To29, 125, "MireldaArchiveP26DlgProc"},
    {"hrkp", always, 125, "MireldaArchiveDlgProc"},

    // Static parameters.
    {"s", cosvari, 144, "CosvariStaticParamsDlgProc"},
    {"s", [](const DialogDevice &d) { return quindle(d) && d.ktr3coeff; }, 141, "QuindleKtr3StaticParamsDlgProc"},
    {"s", quindle, 136, "QuindleStaticParamsDlgProc"},
    {"s", tarvenixFamily, 209, "TarvenixStaticParamsDlgProc"},
    {"s", from45, 157, "MireldaStaticParamsV45DlgProc"},
    {"s", [](const DialogDevice &d) { return d.ktr3coeff && d.gasBlendOrGost2005; }, 150,
     "MireldaStaticParamsKtr3BlendDlgProc"},
    {"s", [](const DialogDevice &d) { return d.ktr3coeff; }, 138, "MireldaStaticParamsKtr3DlgProc"},
    {"s", [](const DialogDevice &d) { return d.gasBlendOrGost2005; }, 149, "MireldaStaticParamsBlendDlgProc"},
    {"s", always, 210, "MireldaStaticParamsDlgProc"},
};

// What the dialog would show: the archive read, or the one record of a parameter reply.
int shownRecords(const CChannel &channel)
{
    const int size = channel.GetRecordSize();
    // Keeps a missing record size out of the division below.
    if (size <= 0)
        return 0;
    // Whole records only: 460 bytes of 45-byte records count as 10, and the 10 bytes left over are
    // not counted.
    if (channel.GetArchiveSize() > 0)
        return channel.GetArchiveSize() / size;
    return TakeReplyRecord(channel).isEmpty() ? 0 : 1;
}

} // namespace

DialogDevice dialogDeviceOf(const CChannel &channel)
{
    DialogDevice device;
    // The first true answer decides, so Quindle has to be asked before Tarvenix in case a channel
    // answers yes to both. When none holds, the family stays Other, and only rows that do not ask
    // for a family can match.
    if (channel.IsCosvari())
        device.family = Family::Cosvari;
    else if (channel.IsQuindle())
        device.family = Family::Quindle;
    else if (channel.IsTarvenix())
        device.family = Family::Tarvenix;
    const DeviceFacts &facts = channel.settings().facts;
    device.firmware = facts.firmware;
    device.board = facts.board;
    device.ktr3coeff = channel.HasKtr3Coeff();
    // Either fact leads to the same static-parameter dialogs, so the table sees just one flag.
    device.gasBlendOrGost2005 = facts.gasBlend || facts.gost2005;
    device.reverseVolumes = channel.HasReverseVolumes();
    device.opStFXP = facts.opStFXP;
    return device;
}

ResultDialogChoice ChooseResultDialog(char letter, const DialogDevice &device)
{
    for (const Row &row : kRows) {
        if (isOneOf(letter, row.letters) && row.when(device))
            return {row.templateId, row.procedure};
    }
    // No row matched: procedure stays null, which exists() reports as no dialog.
    return {};
}

int ShowResultDialog(CChannel &channel)
{
    const ResultDialogChoice choice = ChooseResultDialog(channel.request().letter, dialogDeviceOf(channel));
    // Ends before the log line too: for a letter without a dialog nothing is shown and nothing is
    // written.
    if (!choice.exists())
        return 0;
    ResultDialogHost *host = channel.environment().resultDialogs.get();
    // The host may be null, and one that exists may lack this procedure; both cases go on to the
    // log line instead. The call to show blocks the worker thread until the dialog is closed.
    if (host && host->hasDialog(choice.procedure))
        return host->show(channel, choice) ? 1 : 0;
    channel.PrintLog(
        pagingLine(text::kResultDialogChosen, channel)
            .arg(QString::fromLatin1(choice.procedure), QString::number(choice.templateId), QString::number(shownRecords(channel))));
    // The same answer as for a dialog closed without OK: there is no write frame to send.
    return 0;
}

bool WriteBackParameters(CChannel &channel)
{
    // The CRC has to be put in after the editor's last change and before the exchange, or it would
    // not match the bytes sent.
    SealFrame(channel.GetSendFrame());
    // Only 1 counts as accepted; any other outcome of the exchange gives the status line for
    // parameters not written.
    const bool written = Exchange(channel) == 1;
    channel.PrintStatus(pagingLine(written ? text::kParamsWritten : text::kParamsNotWritten, channel)
                            .arg(channel.GetComputerNumber())
                            .arg(channel.GetRun())
                            .arg(channel.RequestKindName()));
    return written;
}

} // namespace qm::scanner
