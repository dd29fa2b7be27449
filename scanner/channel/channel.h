#pragma once

#include "common/config/ombrel.h"
#include "scanner/channel/channeloutput.h"
#include "scanner/channel/channelstate.h"
#include "scanner/channel/clock.h"
#include "scanner/channel/dispatchernotices.h"
#include "scanner/channel/stopsignal.h"
#include "scanner/records/recordsize.h"

#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace qm::scanner {

class ChannelLink;
class LinkReplies;
class ResultDialogHost;

// A fixed pause of the complex (after opening a port, after a TCP connect); false
// when a stop cut it short. Tests put in a shorter one.
using FixedPause = std::function<bool(const StopSignal &stop, std::chrono::milliseconds duration)>;

inline bool sleepUnlessStopped(const StopSignal &stop, std::chrono::milliseconds duration)
{
    return stop.sleepFor(duration);
}

// What the channels of one scanner share: its configuration file, its clock, its
// pauses and its line to the dispatcher.
struct ChannelEnvironment {
    ombrel::Ombrel ini;
    LocalClock clock = systemLocalTime;
    FixedPause pause = sleepUnlessStopped;
    std::shared_ptr<DispatcherNotices> dispatcher = windowMessageNotices();
    // The complex's waits for the answers of modems, line adapters and radio
    // modems are taken times this; tests shorten them.
    double dialogueWaitScale = 1.0;
    // Where the data-link program's answers reach the channels; none: the
    // channels cannot exchange through it.
    std::shared_ptr<LinkReplies> linkReplies = nullptr;
    // The result dialogs of view-only requests; none in the headless core.
    std::shared_ptr<ResultDialogHost> resultDialogs = nullptr;
};

// One line to the flow computers: a serial port, a TCP peer or an instance of the
// data-link program, with at most one request running on it at a time. It holds the
// settings of the computer it serves now, the request, the state of the open link
// and the frame and archive buffers. Computers that share a port key share the
// channel; each request reads its computer's settings again unless they are held.
//
// The UI thread starts a request only on a free channel; while it runs, its worker
// alone changes the request state and the buffers.
class CChannel {
public:
    static constexpr int kReplyFrameSize = 1024;
    static constexpr int kSendFrameSize = 256;
    static constexpr int kArchiveBufferSize = 65536;

    CChannel(int index, std::shared_ptr<ChannelOutput> output, std::shared_ptr<const ChannelEnvironment> environment);
    ~CChannel();
    CChannel(const CChannel &) = delete;
    CChannel &operator=(const CChannel &) = delete;

    // Identity: index 0..253; the node and the address of the computer served (a
    // calling-in controller's address is its whole number).
    int index() const { return m_index; }
    int group() const { return m_group; }
    int GetComputerNumber() const { return m_address; }
    // Node × 1000 + address, or the serial number of a calling-in controller.
    int computerNumber() const;

    // Port key of the computers this channel polls; 0 while unclaimed. A free
    // channel takes `key`; true when `key` is the channel's key.
    bool ClaimPortKey(int key);
    int portKey() const { return m_portKey; }

    // Back to the state of a new channel, apart from index, node, output and dump
    // mode. The links close the connection before.
    void ResetChannel();

    // Reads the settings of computer `number`. False, with the held settings kept,
    // for a number out of range or a refused value. The settings held for the same
    // computer are kept unless the settings-changed mark asks for a new read or the
    // configuration changed since they were read. An open link that the new settings
    // no longer lead to (another port, serial device or peer, or for the computer it
    // was opened for another kind) is closed.
    bool ReadComputerSettings(int number);
    // The line adapter's values of computer `number` from the calibration file.
    void ReadAdapterCalibration(int number);

    void SetRequest(int run, char letter, bool writeToDatabase, const RequestPeriod &period);
    // Settles the period of the request: a Tarvenix archive read into the database
    // that begins in 1950..1999 is read again from 2000 in a second pass; one that
    // begins in 2000..2049 ends in 2049. Says when the database will not store the
    // records of a daily read.
    void PrepareRequest();

    // A channel is free while no request runs on it. MarkBusy takes a free channel
    // for a request (false when it is busy) and clears its stop request.
    bool IsFree() const { return !m_busy.load(std::memory_order_acquire); }
    bool MarkBusy();
    void MarkFree();
    // The data-link program's window while the connection goes through it. The
    // worker sets it as it connects; a stop from the UI thread reads it while the
    // worker may be changing the connection.
    void SetLinkProgram(std::uint32_t window) { m_linkProgram.store(window, std::memory_order_release); }
    std::uint32_t LinkProgram() const { return m_linkProgram.load(std::memory_order_acquire); }
    // The request's stop: set by the UI, checked and waited on by the worker.
    StopSignal &stopSignal() { return m_stop; }
    const StopSignal &stopSignal() const { return m_stop; }

    // Asks the running request to stop; nothing on a free channel. The stop does
    // not wait: the worker hands over what it collected, frees the channel and
    // ends, so that the UI never waits for a worker that may be waiting for it.
    void StopThread();
    // Stops the request and closes the port or socket: at once on a free channel,
    // else by the worker as it ends, since only the worker may touch the link
    // while it runs. `keep` keeps the data-link program's window.
    void StopAndDisconnect(bool keep);
    // The worker's last step: closes the link when a disconnect was asked for
    // while it ran, then frees the channel. True when the connection stays open.
    bool FinishRequest();

    // Records of the current letter on this computer.
    RecordDevice GetRecordDevice() const;
    RecordLayout GetRecordLayout() const;
    int GetRecordSize() const { return GetRecordLayout().size; }

    // Lines to the status box and to the log box.
    void PrintStatus(const QString &text);
    void PrintLog(const QString &text);
    QString RequestKindName() const;
    // A value label of the channel window; the last computer and run labels are
    // kept, so that the next request can tell whether it reads the same run.
    void ShowLabel(int control, const QString &text);
    void ShowLabel(ChannelLabel label, const QString &text) { ShowLabel(static_cast<int>(label), text); }
    const QString &computerLabel() const { return m_computerLabel; }
    const QString &runLabel() const { return m_runLabel; }

    // The state, group by group.
    const ComputerSettings &settings() const { return m_settings; }
    ComputerSettings &settings() { return m_settings; }
    const RequestDescriptor &request() const { return m_request; }
    RequestDescriptor &request() { return m_request; }
    const RequestPeriod &period() const { return m_period; }
    RequestPeriod &period() { return m_period; }
    const ConnectionState &connection() const { return m_connection; }
    ConnectionState &connection() { return m_connection; }
    const RequestWork &work() const { return m_work; }
    RequestWork &work() { return m_work; }
    std::array<RunGasComposition, 3> &gasCompositions() { return m_gas; }
    const std::array<RunGasComposition, 3> &gasCompositions() const { return m_gas; }
    const ChannelEnvironment &environment() const { return *m_environment; }
    ChannelOutput &output() const { return *m_output; }

    // The port or socket the channel talks through; it stays open between requests.
    ChannelLink &link() { return *m_link; }
    // Password bytes of the frame in the send frame, for the dumps to mask.
    FrameSecrets &sendFrameSecrets() { return m_sendSecrets; }
    const FrameSecrets &sendFrameSecrets() const { return m_sendSecrets; }

    // Buffers.
    std::uint8_t *GetReplyFrame() { return m_buffers->reply.data(); }
    const std::uint8_t *GetReplyFrame() const { return m_buffers->reply.data(); }
    std::uint8_t *GetSendFrame() { return m_buffers->send.data(); }
    const std::uint8_t *GetSendFrame() const { return m_buffers->send.data(); }
    std::uint8_t *GetArchiveBuffer() { return m_buffers->archive.data(); }
    const std::uint8_t *GetArchiveBuffer() const { return m_buffers->archive.data(); }
    int GetArchiveSize() const { return m_archiveSize; }
    void SetArchiveSize(int size) { m_archiveSize = size; }

    // Dump mode of the exchange: 2 dumps into the log box, 0 into the log file only.
    int GetDumpMode() const { return m_dumpMode.load(); }
    void SetDumpMode(int mode) { m_dumpMode.store(mode); }

    int GetRun() const { return m_request.run; }
    const QString &GetPassword() const { return m_settings.names.password; }
    const QString &GetShortPassword() const { return m_settings.names.shortPassword; }
    const QString &GetAccessCode() const { return m_settings.names.accessCode; }

    // Family.
    bool IsTarvenix() const { return m_settings.family.tarvenix; }
    bool IsQuindle() const { return m_settings.family.quindle; }
    bool IsBrastow() const { return m_settings.family.brastow; }
    bool IsCosvari() const { return m_settings.family.cosvari; }
    bool IsPelmark() const { return m_settings.family.pelmark; }
    bool IsDelvane() const { return m_settings.family.delvane; }
    bool IsInitiativeController() const { return m_settings.family.initiative; }
    // Mirelda, Pendrel, Delvane and eeprom devices: none of Tarvenix family, Cosvari, Pelmark.
    bool IsMireldaProtocol() const { return !IsTarvenix() && !IsCosvari() && !IsPelmark(); }

    // Device facts.
    bool IsEepromDevice() const { return facts().eeprom; }
    bool IsNoLess25() const { return facts().noless25; }
    bool IsCompressOff() const { return facts().compressOff; }
    // The computer keeps no summer and winter time ([qorN] no_summer_winter).
    bool HasNoSummerWinter() const { return facts().noSummerWinter; }
    bool HasKtr3Coeff() const { return facts().ktr3coeff; }
    bool HasGasBlend() const { return facts().gasBlend; }
    bool UsesDifferentialPressure() const { return facts().differentialPressure; }
    bool NeedsRunPassword() const { return facts().needRpassw != 0; }
    bool GetPasswConst() const { return facts().passwConst; }
    bool HasReverseVolumes() const { return facts().ostrev != 0; }
    std::uint8_t GetB65() const { return facts().b65; }
    std::uint8_t GetCmd8b96() const { return facts().cmd8b96; }
    bool HasB163Bits6() const { return facts().b163Bits6; }
    bool HasB163Bit40() const { return facts().b163Bit40; }
    // Multi-byte values of this computer are big-endian: the byte order that the
    // identification of a Mirelda-protocol computer or controller tells ([qorN]
    // swap); the Tarvenix family and Cosvari send theirs low byte first, whatever
    // keys their section holds or lacks. The one rule of the channel window, the
    // result dialogs, the editors and the records sent to the database.
    bool NeedsByteSwap() const { return !IsTarvenix() && !IsCosvari() && facts().byteSwap; }
    bool IsVersion37Platform21() const { return facts().firmware == 37 && facts().board == 21; }
    bool IsVersion37Platform26To29() const;
    bool IsVersion38OrPlatform21() const { return facts().firmware > 37 || facts().board == 21; }

    // The current run's settings.
    bool RunHasCounter() const { return currentRun() && currentRun()->counter; }
    bool RunHasOnt() const { return currentRun() && currentRun()->ont; }
    bool RunIsUltrasonic() const { return currentRun() && currentRun()->ultrasonic; }
    bool RunIsQ() const { return currentRun() && currentRun()->isQ; }
    bool RunIsGaugePressure() const { return currentRun() && currentRun()->gaugePressure; }
    Substance GetRunSubstance() const { return currentRun() ? currentRun()->substance : Substance::Gas; }

    // Settings of run index 0..2.
    bool RunHasGasDensity(int runIndex) const;
    bool RunAlgIs0(int runIndex) const { return method(runIndex).alg0; }
    bool RunAlgIs1(int runIndex) const { return method(runIndex).alg1; }
    bool RunAlgIs2(int runIndex) const { return method(runIndex).alg2; }
    bool RunAlgIs4(int runIndex) const { return method(runIndex).alg4; }

private:
    struct Buffers {
        std::array<std::uint8_t, kReplyFrameSize> reply;
        std::array<std::uint8_t, kSendFrameSize> send;
        std::array<std::uint8_t, kArchiveBufferSize> archive;
    };
    // Pages of their own, which the kernel gives zeroed when a channel first
    // writes them: clearing 254 channels' buffers was a quarter of the start, and
    // most channels never poll. (calloc clears a block of this size itself.)
    struct FreeBuffers {
        void operator()(Buffers *buffers) const;
    };
    static std::unique_ptr<Buffers, FreeBuffers> zeroedBuffers();

    const DeviceFacts &facts() const { return m_settings.facts; }
    const RunSettings *currentRun() const;
    RunMethod method(int runIndex) const;
    void Disconnect(bool keep);
    // The open link is not the one `next`, the link of computer `number`, leads to.
    bool leadsElsewhere(int number, const LinkSettings &next, const ombrel::Ombrel &ini) const;
    bool onTelephoneLineWithCarrier();

    const int m_index;
    const std::shared_ptr<ChannelOutput> m_output;
    const std::shared_ptr<const ChannelEnvironment> m_environment;

    int m_group = 0;
    int m_address = 0;
    int m_portKey = 0;
    ComputerSettings m_settings;
    std::shared_ptr<const void> m_settingsText; // the configuration text they were read from
    std::array<RunGasComposition, 3> m_gas{};
    RequestDescriptor m_request;
    RequestPeriod m_period;
    ConnectionState m_connection;
    RequestWork m_work;
    std::unique_ptr<Buffers, FreeBuffers> m_buffers;
    FrameSecrets m_sendSecrets;
    std::unique_ptr<ChannelLink> m_link;
    int m_archiveSize = 0;
    std::atomic<int> m_dumpMode{0};
    std::atomic<bool> m_busy{false};
    std::atomic<std::uint32_t> m_linkProgram{0};
    StopSignal m_stop;
    std::mutex m_finishMutex;                 // the worker's end against a disconnect asked for meanwhile
    std::optional<bool> m_disconnectPending;  // its keep flag
    QString m_computerLabel;
    QString m_runLabel;
};

} // namespace qm::scanner
