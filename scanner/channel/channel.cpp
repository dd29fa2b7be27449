/*
 * Keeps the state of one polling channel: its computer, settings, request, link and the busy flag
 * that lets one request run at a time. A request claims the channel with MarkBusy and ends with
 * FinishRequest, which first carries out a disconnect asked for meanwhile. Stop calls from outside
 * only signal a busy channel; StopAndDisconnect closes the link itself when the channel is free.
 * Settings are reread when the computer or the configuration changed, and a link that no longer
 * fits them is closed first.
 */
#include "scanner/channel/channel.h"

#include "common/device.h"
#include "scanner/channel/computersettings.h"
#include "scanner/channel/requestnames.h"
#include "scanner/channel/texts.h"
#include "scanner/links/datalink.h"
#include "scanner/links/link.h"
#include "scanner/links/modem.h"
#include "scanner/records/boards.h"

#include <new>
#include <type_traits>

#include <sys/mman.h>

namespace qm::scanner {

namespace {

// Letters whose Tarvenix archives hold two-digit years from 1950 on.
bool isTarvenixArchiveLetter(char letter)
{
    return letter == 'd' || letter == 'h' || letter == 'a' || letter == 'u' || letter == 'b';
}

// Tarvenix is tested first and wins if both marks are set.
RecordFamily recordFamilyOf(const DeviceFamily &family)
{
    if (family.tarvenix)
        return RecordFamily::Tarvenix;
    if (family.cosvari)
        return RecordFamily::Cosvari;
    return RecordFamily::Other;
}

unsigned recordFlagsOf(const ComputerSettings &settings)
{
    const DeviceFacts &facts = settings.facts;
    unsigned flags = 0;
    const auto set = [&flags](bool on, unsigned flag) {
        if (on)
            flags |= flag;
    };
    set(settings.family.delvane, RecordFlag::Delvane);
    set(settings.family.quindle, RecordFlag::Quindle);
    set(facts.b163Bits6, RecordFlag::B163Bits6);
    set(facts.gasBlend || facts.gost2005, RecordFlag::GasBlendOrGost2005);
    set(facts.ktr3coeff, RecordFlag::Ktr3Coeff);
    set(facts.b65 & 0x10, RecordFlag::B65Bit4);
    return flags;
}

} // namespace

CChannel::CChannel(int index, std::shared_ptr<ChannelOutput> output,
                   std::shared_ptr<const ChannelEnvironment> environment)
    : m_index(index), m_output(std::move(output)), m_environment(std::move(environment)),
      m_buffers(zeroedBuffers()), m_link(std::make_unique<ChannelLink>(*this))
{
}

// Anonymous pages arrive filled with zeros, so no constructor or memset is needed. FreeBuffers
// must unmap the same size, as plain delete cannot release a mapping.
std::unique_ptr<CChannel::Buffers, CChannel::FreeBuffers> CChannel::zeroedBuffers()
{
    static_assert(std::is_trivially_copyable_v<Buffers>, "plain bytes, made by the mapping alone");
    void *pages = ::mmap(nullptr, sizeof(Buffers), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure with MAP_FAILED, which is not a null pointer.
    if (pages == MAP_FAILED)
        throw std::bad_alloc();
    return std::unique_ptr<Buffers, FreeBuffers>(static_cast<Buffers *>(pages));
}

void CChannel::FreeBuffers::operator()(Buffers *buffers) const
{
    ::munmap(buffers, sizeof(Buffers));
}

CChannel::~CChannel() = default;

// An initiative controller keeps its whole number in m_address; for other computers the number is
// put together from group and address.
int CChannel::computerNumber() const
{
    return IsInitiativeController() ? m_address : qm::computerNumber(m_group, m_address);
}

// The first key other than 0 holds the channel until ResetChannel. After key 3 has claimed it, 3
// gets true and 4 gets false.
bool CChannel::ClaimPortKey(int key)
{
    if (m_portKey == 0)
        m_portKey = key;
    return key == m_portKey;
}

// Only forgets state and closes neither port nor socket. Disconnect reads m_settings and
// m_connection, so it has to come before this when a link is open. m_settingsText goes together
// with m_settings, because ReadComputerSettings takes an equal text as a sign that the held
// settings are current.
void CChannel::ResetChannel()
{
    m_address = 0;
    m_portKey = 0;
    m_settings = ComputerSettings{};
    m_settingsText.reset();
    m_gas = {};
    m_request = RequestDescriptor{};
    m_period = RequestPeriod{};
    m_connection = ConnectionState{};
    SetLinkProgram(0);
    m_work = RequestWork{};
    m_sendSecrets = FrameSecrets{};
    m_archiveSize = 0;
}

bool CChannel::ReadComputerSettings(int number)
{
    // All questions below go to this one snapshot, so the settings, the link comparison and the
    // remembered text belong to the same state of the configuration.
    const ombrel::Ombrel ini = m_environment->ini.snapshot();
    const bool initiative = isInitiativeController(ini, number);
    if (number < 1 || (!initiative && number > kMaxPolledNumber))
        return false;
    if (!initiative && !m_work.settingsChanged && !IsInitiativeController()
        && number == qm::computerNumber(m_group, m_address) && ini.textRead() == m_settingsText)
        return true;
    auto read = readComputerSettings(ini, number, m_settings, [this](const QString &line) { PrintLog(line); });
    if (!read)
        return false;
    // A computer that the configuration moved is polled over its new link: the open
    // one is closed while the settings it was made with still stand.
    if (leadsElsewhere(number, read->link, ini))
        Disconnect(false);
    m_settings = std::move(*read);
    m_settingsText = ini.textRead();
    if (initiative) {
        m_address = number;
    } else {
        m_group = nodeOf(number);
        m_address = addressOf(number);
    }
    return true;
}

// Fills in part of m_settings, which ReadComputerSettings replaces as a whole when it reads anew,
// so this belongs after it.
void CChannel::ReadAdapterCalibration(int number)
{
    readAdapterCalibration(m_environment->ini, number, m_settings.link.adapter,
                           [this](const QString &line) { PrintLog(line); });
}

// The period is kept twice: PrepareRequest may change m_period, while m_work.requested still holds
// what was asked for.
void CChannel::SetRequest(int run, char letter, bool writeToDatabase, const RequestPeriod &period)
{
    m_request.run = run;
    m_request.letter = letter;
    m_request.writeToDatabase = writeToDatabase;
    m_period = period;
    m_work.requested = period;
    m_work.beginIsPipeStart = false;
}

void CChannel::PrepareRequest()
{
    m_request.secondPass = false;
    if (m_request.writeToDatabase && !GetRecordLayout().adapterStores)
        PrintLog(text::kDailyNotStored.toString()
                     .arg(computerNumber())
                     .arg(facts().firmware)
                     .arg(facts().board));
    if (!IsTarvenix() || !m_request.writeToDatabase || !isTarvenixArchiveLetter(m_request.letter))
        return;
    // Years 50 to 99 mean 19xx and 0 to 49 mean 20xx. A begin of 98 with the clock in 2024 spans
    // both centuries and is marked for a second pass; a begin of 5 stays in 20xx, and its end
    // becomes 49, the last year of that half.
    if (m_period.beginYear >= 50) {
        if (m_environment->clock().date().year() >= 2000)
            m_request.secondPass = true;
    } else {
        m_period.endYear = 49;
    }
}

bool CChannel::MarkBusy()
{
    bool free = false;
    // Of several callers exactly one turns false into true. Only that one clears the stop signal,
    // so a losing caller cannot wipe out a stop meant for the running request.
    if (!m_busy.compare_exchange_strong(free, true, std::memory_order_acq_rel))
        return false;
    m_stop.clear();
    return true;
}

void CChannel::MarkFree() { m_busy.store(false, std::memory_order_release); }

void CChannel::StopThread()
{
    if (IsFree())
        return;
    AbortLinkRequest(*this);
    m_stop.request();
}

void CChannel::StopAndDisconnect(bool keep)
{
    {
        // The busy test and the pending disconnect must be one step against FinishRequest. Without
        // the lock the request could finish in between and the disconnect would stay behind
        // undone.
        const std::lock_guard lock(m_finishMutex);
        if (!IsFree()) {
            // The optional itself says that a disconnect is due, its value whether to keep the
            // data-link window. A later call replaces an earlier one.
            m_disconnectPending = keep;
            AbortLinkRequest(*this);
            m_stop.request();
            return;
        }
    }
    Disconnect(keep);
}

// Returns true if no disconnect was carried out here. With one pending, the first round
// disconnects, the second finds none, frees the channel and returns false.
bool CChannel::FinishRequest()
{
    bool disconnected = false;
    for (;;) {
        std::optional<bool> keep;
        {
            const std::lock_guard lock(m_finishMutex);
            std::swap(keep, m_disconnectPending);
            if (!keep) {
                MarkFree();
                return !disconnected;
            }
        }
        // Runs outside the lock but with the channel still busy, so no new request can claim it. A
        // further StopAndDisconnect may arrive meanwhile, hence the loop.
        Disconnect(*keep);
        disconnected = true;
    }
}

// Closes the port and the socket, which forgets the kind of the connection.
// `keep` spares the data-link program's window, which only a connection through
// that program has.
void CChannel::Disconnect(bool keep)
{
    // Hanging up needs the open port, so it comes before ClosePort.
    if (m_link->isPortOpen() && (onTelephoneLineWithCarrier() || m_settings.link.connect == ConnectKind::Phone))
        HangUp(*this, true);
    m_link->ClosePort();
    m_link->CloseSocket();
    if (!keep && m_connection.openKind == ConnectKind::Moscad) {
        CloseLinkProgram(*this);
        m_connection.openKind = ConnectKind::None;
        m_connection.linkWindow = 0;
        SetLinkProgram(0);
    }
}

bool CChannel::leadsElsewhere(int number, const LinkSettings &next, const ombrel::Ombrel &ini) const
{
    const LinkSettings &held = m_settings.link;
    // Another computer of the channel whose kind the open link does not take is
    // refused by the connect, as ever; its own computer changed its kind.
    if (held.connect != next.connect)
        return number == computerNumber();
    // The same COM number may now stand for another device in the configuration, which comparing
    // the numbers below would miss.
    if (m_link->isPortOpen() && m_link->portDevice() != ini.serialDevice(next.com))
        return true;
    return held.com != next.com || held.ipAddress != next.ipAddress || held.tcpPort != next.tcpPort;
}

bool CChannel::onTelephoneLineWithCarrier()
{
    // The carrier is asked only for telephone kinds; a line state that cannot be read counts as no
    // carrier.
    const ConnectKind kind = m_connection.openKind;
    return (kind == ConnectKind::Phone || kind == ConnectKind::PhoneAdapter) &&
           m_link->port().lines().carrier().value_or(false);
}

RecordDevice CChannel::GetRecordDevice() const
{
    return {recordFamilyOf(m_settings.family), facts().firmware, facts().board, recordFlagsOf(m_settings)};
}

RecordLayout CChannel::GetRecordLayout() const
{
    const RecordDevice device = GetRecordDevice();
    // The layout depends on the reply frame held at the moment of the call, so the result can
    // change with the next reply.
    const RecordQuery query{m_request.letter, GetReplyFrame()[2],
                            cosvariRecordBytes(GetReplyFrame(), kReplyFrameSize), m_work.cycleFields};
    return recordLayout(device, query);
}

void CChannel::PrintStatus(const QString &text) { m_output->statusLine(text); }

void CChannel::PrintLog(const QString &text) { m_output->logLine(text); }

void CChannel::ShowLabel(int control, const QString &text)
{
    // The computer and run texts are also remembered in the channel; other labels only go to the
    // output.
    if (control == static_cast<int>(ChannelLabel::ComputerValue))
        m_computerLabel = text;
    else if (control == static_cast<int>(ChannelLabel::RunValue))
        m_runLabel = text;
    m_output->label(control, text);
}

QString CChannel::RequestKindName() const
{
    return scanner::RequestKindName(m_request.letter, IsCosvari(), IsNoLess25());
}

bool CChannel::IsVersion37Platform26To29() const
{
    return facts().firmware == 37 && onBoards26To29(facts().board);
}

bool CChannel::RunHasGasDensity(int runIndex) const
{
    return runIndex >= 0 && runIndex < 3 && m_settings.runs[static_cast<std::size_t>(runIndex)].gasDensity;
}

const RunSettings *CChannel::currentRun() const
{
    // Runs count from 1 here but from 0 in the array: run 2 is runs[1]. Callers must expect null
    // for a run outside 1 to 3.
    if (m_request.run < 1 || m_request.run > 3)
        return nullptr;
    return &m_settings.runs[static_cast<std::size_t>(m_request.run - 1)];
}

RunMethod CChannel::method(int runIndex) const
{
    if (runIndex < 0 || runIndex >= 3)
        return {};
    return facts().methods[static_cast<std::size_t>(runIndex)];
}

} // namespace qm::scanner
