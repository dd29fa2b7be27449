/*
 * Carries one request from its first frame to its result line, history stamp and dialog. Both
 * entry points refuse letters the device family does not know, exchange the first frame, store
 * facts from the reply and then read the archive pages. For flow computers finish() settles the
 * database, the result line and a possible write back to the device; the controller path does its
 * own ending and writes nothing back. The steps share the channel's request, work state and
 * frames, so a later step sees what an earlier one left there, and their order matters.
 */
#include "scanner/requests/executor.h"

#include "common/captions.h"
#include "scanner/channel/channel.h"
#include "scanner/frames/exchange.h"
#include "scanner/frames/fieldtext.h"
#include "scanner/frames/frames.h"
#include "scanner/links/linktexts.h"
#include "scanner/paging/paging.h"
#include "scanner/paging/pagingread.h"
#include "scanner/requests/clockcorrection.h"
#include "scanner/requests/gasparams.h"
#include "scanner/requests/partnerwindow.h"
#include "scanner/requests/requestcontext.h"
#include "scanner/requests/requesttexts.h"
#include "scanner/requests/resultlines.h"
#include "scanner/results/devicefacts.h"
#include "scanner/results/resultdialogs.h"
#include "scanner/results/resultoutput.h"

#include <array>

namespace qm::scanner {

namespace {

constexpr int kOperativeStaticsFromDevice = 0x01; // OpStFXP bit 0

// One executor call.
struct Call {
    // The members are references, so a Call must not outlive the executor call that made it.
    CChannel &channel;
    const RequestContext &context;
    ResultOutput &output;
    HandOver handOver;

    char letter() const { return channel.request().letter; }
    bool stopped() const { return channel.stopSignal().requested(); }
};

// The first family that matches decides, and a computer that matches none gets the last set. A
// letter missing from its set ends the request before any label is shown or frame sent.
const char *supportedLetters(const CChannel &channel)
{
    if (channel.IsPelmark())
        return "ADHIMNQRSUV";
    if (channel.IsEepromDevice())
        return "FKLNOVXabcdfhikprstuwy";
    if (channel.IsTarvenix())
        return "FKNOVabcdfhinstuwy";
    if (channel.IsCosvari())
        return "FKLNOVabcdhikrsuwy";
    return "FKLNOVabcdfhiknrstuwy";
}

void stampHistory(const Call &call, bool deviceWrite, bool success)
{
    // Polls without a history object are simply not stamped.
    if (!call.context.history)
        return;
    const CChannel &channel = call.channel;
    call.context.history->Update(channel.GetComputerNumber(), channel.GetRun(), call.letter(), deviceWrite,
                                 channel.request().writeToDatabase, success);
}

void showRequest(CChannel &channel, QStringView computerCaption, QStringView runCaption)
{
    channel.output().stateText(channel.RequestKindName());
    channel.ShowLabel(ChannelLabel::ComputerCaption, computerCaption.toString());
    channel.ShowLabel(ChannelLabel::RunCaption, runCaption.toString());
}

// A request that could not be carried out: its line, a failed stamp and the
// notice to the request-transfer program.
int fail(Call &call, ResultLine line)
{
    PrintResultLine(call.channel, line);
    if (call.channel.work().configurationNeeded)
        call.channel.PrintStatus(text::kConfigurationNeeded.toString());
    // NotWritten is the one failure line that counts as a device write, so a failed 'w' is stamped
    // as a write and a failed read as a read.
    stampHistory(call, line == ResultLine::NotWritten, false);
    PostRequestResult(call.channel, true);
    return 0;
}

// Computers that call in get their parameter requests through the network server.
int handToNetServer(Call &call)
{
    CChannel &channel = call.channel;
    const QString server = QString::fromUtf16(Caption::NetServer);
    const winmsg::Hwnd window = FindOrStartPartner(channel, server, text::kNetServerName.toString(),
                                                   text::kNetServerName.toString());
    if (window == 0)
        return 0;
    const int run = channel.GetRun();
    // The caller lets only 'w' and 's' through, so whatever is not 'w' is the static-parameter
    // read.
    const QByteArray task =
        call.letter() == 'w' ? GasParamsTask(run, GasParamsOf(channel)) : StaticParamsTask(run);
    SendTaskRequest(window, static_cast<std::uint32_t>(channel.computerNumber()), task);
    PrintResultLine(channel, ResultLine::PassedToServer);
    return 1;
}

// A gas composition write to a device that takes none would only read its static
// parameters: it is refused as not written, and nothing goes to the database.
int refuseWrite(Call &call)
{
    CChannel &channel = call.channel;
    channel.PrintStatus(text::kRequestNotSupported.toString()
                            .arg(channel.RequestKindName())
                            .arg(channel.computerNumber()));
    return fail(call, ResultLine::NotWritten);
}

// Operative static parameters come from the device only on boards 26..29 that say so.
bool readsOperativeStatics(const CChannel &channel)
{
    const DeviceFacts &facts = channel.settings().facts;
    return facts.board >= 26 && facts.board <= 29 && (facts.opStFXP & kOperativeStaticsFromDevice);
}

void showRunName(CChannel &channel)
{
    const int run = channel.GetRun();
    // Runs 1 to 3 map to entries 0 to 2; with another run number the label shows the number and an
    // empty name.
    const QString name = run >= 1 && run <= 3 ? channel.settings().names.runs[static_cast<std::size_t>(run - 1)]
                                               : QString();
    channel.ShowLabel(ChannelLabel::RunValue, QStringLiteral("%1\t%2").arg(run).arg(name));
}

// The six values of an instantaneous read in the channel window.
void showInstantValues(CChannel &channel)
{
    const bool counter = channel.RunHasCounter();
    channel.ShowLabel(ChannelLabel::DifferenceCaption, counter ? QString() : text::kDifferenceCaption.toString());
    channel.ShowLabel(ChannelLabel::IncrementCaption, counter ? text::kIncrementCaption.toString() : QString());
    // Where the six floats start in the reply; the four bytes from 17 on are skipped. Delvane and
    // firmware 45 on move each offset by one, giving 6, 10, 14, 22, 26 and 30. Cosvari is tested
    // first, so its offsets never get that shift, whatever the firmware.
    std::array<int, 6> offsets{5, 9, 13, 21, 25, 29};
    if (channel.IsCosvari())
        offsets = {7, 11, 15, 23, 27, 31};
    else if (channel.IsDelvane() || firmwareOf(channel) >= 45)
        for (int &offset : offsets)
            ++offset;
    // The values go to consecutive labels counted from Difference, so the order of those six
    // ChannelLabel entries has to match the offsets.
    const int first = static_cast<int>(ChannelLabel::Difference);
    for (std::size_t i = 0; i < offsets.size(); ++i)
        channel.ShowLabel(first + static_cast<int>(i),
                          FormatFloatAuto(channel.GetReplyFrame() + offsets[i], channel.NeedsByteSwap()));
}

// What the reply tells beside the records.
void takeReply(Call &call)
{
    CChannel &channel = call.channel;
    const char letter = call.letter();
    // Assigned for every letter, so a request outside this set also clears a mark left by an
    // earlier one.
    channel.work().settingsChanged = isOneOf(letter, "isyVu");
    if (letter == 'i' || letter == 's' || (letter == 'w' && !channel.IsCosvari()))
        showRunName(channel);
    if (letter == 'c') {
        showInstantValues(channel);
        StoreDensityFromValues(channel);
    }
    if (letter == 'X')
        channel.work().firstIndex =
            static_cast<int>(readArchiveIndex(channel.GetReplyFrame() + 6, channel.NeedsByteSwap()));
}

// The frame the result dialog's editor left in the send frame goes to the device.
int writeBack(Call &call)
{
    CChannel &channel = call.channel;
    // The editor changed the frame's contents, so the CRC has to be made anew before the exchange.
    SealFrame(channel.GetSendFrame());
    if (Exchange(channel) == 1) {
        PrintResultLine(channel, ResultLine::Written);
        stampHistory(call, true, true);
        return 1;
    }
    // A stop leaves no result line and no history stamp, as it is not a refusal by the device.
    if (call.stopped())
        return 0;
    NotifyRequestDone(channel);
    PrintResultLine(channel, ResultLine::NotWritten);
    stampHistory(call, true, false);
    return 0;
}

bool writesToDatabase(const Call &call)
{
    // 'O' is kept out even when the request asks for the database; it ends in a dialog and a write
    // back instead.
    return call.channel.request().writeToDatabase && call.letter() != 'O';
}

// Reads inside the chains that lead to another read: no dialog of their own.
bool readsForChain(const Call &call)
{
    const RequestChain &chain = call.channel.work().chain;
    // Such a read counts only while its chain is on: the same 'r' or 'd' asked for by itself still
    // opens its dialog.
    return (call.letter() == 'r' && chain.cycleFirstHourly) || (call.letter() == 'd' && chain.dailyAlarmDaily);
}

// After the pages: the records to the database when asked for, then the result.
int finish(Call &call, bool complete)
{
    CChannel &channel = call.channel;
    const bool handsOver = call.handOver == HandOver::Yes && writesToDatabase(call);
    // With no hand-over due, stored is true, so a request that is only viewed, or whose records
    // the caller hands over later, does not count as failed. When it is due, records go out even
    // if the pages broke off, since complete is looked at only afterwards.
    const bool stored = !handsOver || call.output.SendArchiveResults(channel);
    if (!complete) {
        NotifyRequestDone(channel);
        PrintResultLine(channel, ResultLine::ReadIncomplete);
        // Stamped as a failed read although part of the records may have been stored.
        stampHistory(call, false, false);
    } else if (call.letter() == 'w') {
        PrintResultLine(channel, ResultLine::Written);
        stampHistory(call, true, true);
        PostRequestResult(channel, false);
        // A gas composition write ends here, so it never reaches the result dialog or writeBack().
        return 1;
    } else if (stored) {
        PrintResultLine(channel, ResultLine::Read);
        stampHistory(call, false, true);
    } else {
        stampHistory(call, false, false); // the status box tells how much was stored
    }
    PostRequestResult(channel, !stored);
    // Database requests and chain reads end without a dialog, and their return value tells only
    // whether storing worked.
    if (writesToDatabase(call) || readsForChain(call))
        return stored ? 1 : 0;
    // A dialog result of 0 means there is nothing to write, and the request has succeeded as a
    // view. 'O' had its dialog in ExecuteRequest and gets here only if that one asked for a write,
    // so it goes straight on.
    if (call.letter() != 'O' && ShowResultDialog(channel) == 0)
        return 1;
    return writeBack(call);
}

} // namespace

bool IsRequestSupported(const CChannel &channel)
{
    const char letter = channel.request().letter;
    // A letter of 0 is ruled out first, because 0 is also what ends the string of letters.
    return letter != 0 && isOneOf(letter, supportedLetters(channel));
}

int ExecuteRequest(CChannel &channel, const RequestContext &context, ResultOutput &output, HandOver handOver)
{
    Call call{channel, context, output, handOver};
    if (!IsRequestSupported(channel))
        return 0;
    showRequest(channel, text::kComputerCaption, text::kRunCaption);
    const char letter = call.letter();
    // Decided before the gas composition check below, so a 'w' for these computers goes to the
    // server without passing that check, and no frame is exchanged with the device.
    if (channel.IsInitiativeController() && (letter == 'w' || letter == 's'))
        return handToNetServer(call);
    if (letter == 'w' && !IsGasCompositionWrite(channel))
        return refuseWrite(call);
    // An 'O' whose values do not come from the device skips the exchange and the reply facts and
    // opens its dialog at once.
    const bool readsDevice = letter != 'O' || readsOperativeStatics(channel);
    if (readsDevice) {
        // When the frame cannot be built nothing is sent, and the request fails just as if the
        // device had not answered.
        const bool answered = BuildRequestFrame(channel, context.cycle) && Exchange(channel) == 1;
        // Tested before the answer, since an exchange ended by a stop would otherwise be reported
        // and stamped as a failure.
        if (call.stopped())
            return 0;
        if (!answered)
            return fail(call, letter == 'w' ? ResultLine::NotWritten : ResultLine::NotRead);
        // A clock request carries no records: the correction works on the reply just received, and
        // facts, pages and finish() are left out.
        if (letter == 't') {
            if (channel.IsDelvane())
                CorrectDelvaneClock(channel);
            else
                CorrectClock(channel);
            return 0;
        }
        StoreReplyFacts(channel, context.options);
    }
    // For 'O' the dialog comes before the pages and the write; a result of 0 ends the request with
    // nothing sent back.
    if (letter == 'O' && ShowResultDialog(channel) == 0)
        return 1;
    takeReply(call);
    const bool complete = ReadArchivePages(channel, output, context.options.onePageToDb);
    if (call.stopped())
        return 0;
    return finish(call, complete);
}

int ExecuteControllerRequest(CChannel &channel, const RequestContext &context, ResultOutput &output,
                             HandOver handOver)
{
    Call call{channel, context, output, handOver};
    if (!IsRequestSupported(channel))
        return 0;
    showRequest(channel, text::kControllerCaption, QStringView());
    // Runs at most twice: only 'S' goes round again, and it has become 'I' by then.
    for (;;) {
        const bool answered = BuildRequestFrame(channel, context.cycle) && ExchangeController(channel) == 1;
        if (call.stopped())
            return 0;
        if (!answered) {
            // Given here because fail() posts the result but does not give this notice itself.
            NotifyRequestDone(channel);
            return fail(call, ResultLine::NotRead);
        }
        if (call.letter() != 'S')
            break;
        // The short identifier leads to the whole one.
        StoreControllerShortIdentFacts(channel);
        // Changed in the channel's own request, so the next frame, the facts stored below and the
        // history stamp all go by 'I'.
        channel.request().letter = 'I';
    }
    if (call.letter() == 'I')
        StoreControllerIdentFacts(channel);
    else if (call.letter() == 'R')
        StoreControllerAverageFacts(channel);
    const bool complete = ReadArchivePages(channel, output, context.options.onePageToDb);
    if (call.stopped())
        return 0;
    const bool handsOver = handOver == HandOver::Yes && channel.request().writeToDatabase;
    // Comes before the test for completeness, so the records of a broken-off read are handed over
    // too.
    const bool stored = !handsOver || output.SendControllerResults(channel);
    if (!complete) {
        NotifyRequestDone(channel);
        PrintResultLine(channel, ResultLine::ReadIncomplete);
    } else if (stored) {
        PrintResultLine(channel, ResultLine::Read);
    }
    // One stamp covers all outcomes: success needs every page read and, where a hand-over was due,
    // the records stored. A complete read that was not stored gets this failed stamp but no result
    // line.
    stampHistory(call, false, complete && stored);
    PostRequestResult(channel, !stored);
    if (channel.request().writeToDatabase)
        return stored ? 1 : 0;
    // The dialog's result is not used, because this path has no write back to the controller.
    ShowResultDialog(channel);
    return 1;
}

} // namespace qm::scanner
