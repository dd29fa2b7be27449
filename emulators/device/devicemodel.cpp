/*
 * Turns a request into a reply frame: the function is classed by protocol as a parameter read, an
 * archive read or a write, and the body is built to match. Parameter reads come from stored data,
 * while archive reads pass through archivePage(), which tops up the archives, finds the page's
 * position and makes the page. m_pagesMutex is held while pages are made and while the page
 * settings or the clock change.
 */
#include "emulators/device/devicemodel.h"

#include <algorithm>
#include <initializer_list>

namespace qm::emulators {

namespace {

constexpr std::uint8_t kConstantsStart = 0xBB;
constexpr char kConfigurationBit = 0x20;
constexpr int kDefaultParameterBytes = 16;
constexpr char kMorePages = static_cast<char>(0x80);
constexpr int kIdentifierFunction = 1;
constexpr int kIdentifierKindAt = 5;

bool among(int function, std::initializer_list<int> functions)
{
    return std::find(functions.begin(), functions.end(), function) != functions.end();
}

FunctionKind flowComputerKind(const DeviceIdentity &device, const DeviceRequest &request)
{
    const int f = request.function();
    // The start byte is tested first because it changes what a number means: 9 is a write after
    // 0xBB but a parameter read after the other start bytes.
    if (request.start() == kConstantsStart)
        return f == 8 ? FunctionKind::ParameterRead : f == 9 ? FunctionKind::Write : FunctionKind::Unknown;
    if (f == 40)
        return device.delvane ? FunctionKind::Write : FunctionKind::ArchiveRead; // Delvane sets its clock with 40
    if (among(f, {1, 2, 4, 8, 9, 11, 12, 13, 28, 29, 34, 41}))
        return FunctionKind::ParameterRead;
    if (among(f, {14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 31, 32, 33, 36, 37, 38, 39, 42, 44, 50, 52}))
        return FunctionKind::ArchiveRead;
    if (among(f, {3, 10, 30, 35}))
        return FunctionKind::Write;
    return FunctionKind::Unknown;
}

FunctionKind cosvariKind(int f)
{
    if (among(f, {1, 2, 4, 34}))
        return FunctionKind::ParameterRead;
    if (among(f, {6, 12, 20, 21, 22, 23, 24, 25}))
        return FunctionKind::ArchiveRead;
    if (among(f, {3, 7, 31, 35}))
        return FunctionKind::Write;
    return FunctionKind::Unknown;
}

FunctionKind controllerKind(int f)
{
    if (f == 1)
        return FunctionKind::ParameterRead;
    if (among(f, {8, 14, 15, 16}))
        return FunctionKind::ArchiveRead;
    return FunctionKind::Unknown;
}

// An archive without records: the page counts none and says no page follows.
// Reads by index count their records in byte 10, controller event pages in byte 6
// (with the more-pages byte 7), controller value pages in byte 4.
QByteArray emptyPage(const DeviceIdentity &device, const DeviceRequest &request)
{
    // Controller bodies have no run byte and begin at byte 4, so four zeros reach byte 7.
    if (device.protocol == Protocol::Controller)
        return request.function() == 8 ? QByteArray(4, '\0') : QByteArray(1, '\0');
    // Here the run byte takes byte 4, so six zeros cover bytes 5 to 10, the count of function 42
    // among them.
    return QByteArray(request.function() == 42 ? 6 : 2, '\0');
}

} // namespace

FunctionKind functionKind(const DeviceIdentity &device, const DeviceRequest &request)
{
    switch (device.protocol) {
    case Protocol::Cosvari:
        return cosvariKind(request.function());
    case Protocol::Controller:
        return controllerKind(request.function());
    case Protocol::Tarvenix:
    case Protocol::Mirelda:
        return flowComputerKind(device, request);
    }
    return FunctionKind::Unknown;
}

bool repliesWithRun(const DeviceIdentity &device, const DeviceRequest &request)
{
    if (device.protocol == Protocol::Controller)
        return false;
    const int function = request.function();
    if (function == 40)
        return !device.delvane;
    // Every page of an archive starts with its run, also where the scanner does not
    // check it (a Cosvari's daily alarms, function 12).
    return functionKind(device, request) == FunctionKind::ArchiveRead ||
           among(function, {2, 4, 6, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 28, 31, 33, 36, 37, 38, 39, 41, 42,
                            44, 50, 52});
}

DeviceModel::DeviceModel(DeviceIdentity identity) : m_identity(identity)
{
    m_archives.setGeneratedContent(generatedContentOf(identity));
    m_archives.setStampLead('d', stampLead(identity, 'd'));
}

void DeviceModel::setParameterData(int function, const QByteArray &data) { m_parameters.insert(function, data); }

void DeviceModel::setIdentifierData(int kind, const QByteArray &data) { m_identifiers.insert(kind, data); }

// Looks first for identifier data by the kind in byte 5, for a controller only, then for data by
// function, and falls back to 16 zero bytes. A parameter read is therefore always answered.
QByteArray DeviceModel::parameterData(const DeviceRequest &request) const
{
    const bool identifier = m_identity.protocol == Protocol::Controller && request.function() == kIdentifierFunction &&
                            request.frame.size() > kIdentifierKindAt;
    if (identifier && m_identifiers.contains(request.byte(kIdentifierKindAt)))
        return m_identifiers.value(request.byte(kIdentifierKindAt));
    return m_parameters.value(request.function(), QByteArray(kDefaultParameterBytes, '\0'));
}

std::optional<QByteArray> DeviceModel::answer(const DeviceRequest &request)
{
    QByteArray body;
    switch (functionKind(m_identity, request)) {
    case FunctionKind::Unknown:
        return std::nullopt;
    case FunctionKind::ParameterRead:
        // Called before the data is looked up, so parameters it sets on this model already show in
        // this reply.
        if (m_factsSource)
            m_factsSource(*this);
        body = runByte(request) + parameterData(request);
        break;
    case FunctionKind::ArchiveRead: {
        // The page must be made before the run byte, which carries its more-pages flag.
        const ArchivePage page = archivePage(request);
        body = runByte(request, page.morePages) + page.body;
        break;
    }
    // A write is acknowledged with the run byte, or an empty body where the function carries none;
    // its contents are not stored.
    case FunctionKind::Write:
        body = runByte(request);
        break;
    }
    return replyFrame(replyStart(request.start()), request.address(), request.function(), body);
}

void DeviceModel::keepArchivesUpTo(std::function<QDateTime()> clock)
{
    const std::lock_guard lock(m_pagesMutex);
    m_archiveClock = std::move(clock);
    const QDateTime now = m_archiveClock();
    // The shift comes first, so that extendTo() only has to fill the stretches between the moved
    // history and now.
    m_archives.moveHistoryTo(now);
    m_archives.extendTo(now);
}

void DeviceModel::setPageRecords(int records)
{
    const std::lock_guard lock(m_pagesMutex);
    m_pageRecords = records;
}

void DeviceModel::repeatPages(int pages)
{
    const std::lock_guard lock(m_pagesMutex);
    m_repeats = pages;
}

QByteArray DeviceModel::wireRecord(char letter, int position, unsigned fields) const
{
    const std::vector<ArchiveRecord> &records = m_archives.records(letter);
    if (position < 0 || position >= static_cast<int>(records.size()))
        return {};
    return emulators::wireRecord(m_identity, letter, records[static_cast<std::size_t>(position)], position, fields);
}

ArchivePage DeviceModel::archivePage(const DeviceRequest &request)
{
    const std::optional<PageRequest> page = readPageRequest(m_identity, request);
    // A request that cannot be read as a page request gets a page with zero records, not silence.
    if (!page)
        return {emptyPage(m_identity, request), false};
    const std::lock_guard lock(m_pagesMutex);
    // Extended on each archive request, so records that fell due since the last one can be served.
    if (m_archiveClock)
        m_archives.extendTo(m_archiveClock());
    // Worked out even when an old page is about to be repeated, so the series keeps in step with
    // the page numbers asked for.
    const int position = pagePosition(*page);
    if (m_repeats != 0 && m_lastPage) {
        // Only a positive count runs down; a negative one repeats the last page until
        // repeatPages() is called again.
        if (m_repeats > 0)
            --m_repeats;
        return *m_lastPage;
    }
    m_lastPage = makePage(m_identity, *page, m_archives, position, m_pageRecords);
    return *m_lastPage;
}

// A page number that follows the last one continues the read, the same one is
// asked again; any other request starts a read.
int DeviceModel::pagePosition(const PageRequest &page)
{
    // Other styles do not count pages, so they need no position and leave the series untouched.
    if (page.style != PageStyle::PageNumber)
        return 0;
    if (page.series == m_series.request) {
        if (page.page == m_series.lastPage)
            return m_series.position;
        // The page number is one byte, while the position goes on counting. After page 255 at
        // position 255 comes page 1, or page 0 without the wrap to one, and either gets position
        // 256.
        const int following = m_series.lastPage == 255 && page.pageWrapsToOne ? 1 : (m_series.lastPage + 1) & 0xFF;
        if (page.page == following) {
            m_series.lastPage = page.page;
            return ++m_series.position;
        }
    }
    // A new series starts at the position its page number names, so a read may begin in the
    // middle.
    m_series = {page.series, page.page, page.page};
    return page.page;
}

// Puts the run in the low four bits and the flags above it: run 3 with configuration needed and
// more pages gives 0xA3. Empty where the reply carries no run, which moves the rest of the body up
// to byte 4.
QByteArray DeviceModel::runByte(const DeviceRequest &request, bool morePages) const
{
    if (!repliesWithRun(m_identity, request))
        return {};
    char run = static_cast<char>(request.run());
    if (m_configurationNeeded.load())
        run |= kConfigurationBit;
    if (morePages)
        run |= kMorePages;
    return QByteArray(1, run);
}

} // namespace qm::emulators
