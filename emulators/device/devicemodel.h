#pragma once

#include "emulators/device/archivepages.h"
#include "emulators/device/archivestore.h"
#include "emulators/device/deviceframes.h"
#include "emulators/device/deviceidentity.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

// What an emulated device answers. A device model knows its protocol's functions
// and makes the reply to each request: parameter reads reply with the data set for
// the function, archive reads with a page of its archive store, writes with an
// acknowledgement. Facts (identification, settings) are added by setting data;
// models with other pages override archivePage().
//
//   auto device = std::make_shared<DeviceModel>(DeviceIdentity{Protocol::Mirelda, 5, 45, 1, false, true});
//   device->archives().generate('d', day, ArchiveStep{0, 86400}, 40);
//   device->setPageRecords(4);
namespace qm::emulators {

// What a function of the protocol does.
enum class FunctionKind { Unknown, ParameterRead, ArchiveRead, Write };

FunctionKind functionKind(const DeviceIdentity &device, const DeviceRequest &request);

// Whether the reply carries the run of the request in byte 4, with bit 0x20 when
// the computer asks to be configured.
bool repliesWithRun(const DeviceIdentity &device, const DeviceRequest &request);

class DeviceModel {
public:
    explicit DeviceModel(DeviceIdentity identity);
    virtual ~DeviceModel() = default;

    const DeviceIdentity &identity() const { return m_identity; }

    // The reply to a request addressed to this device; nothing for a function the
    // device does not know (it keeps silent).
    std::optional<QByteArray> answer(const DeviceRequest &request);

    // The reply data of a parameter read: from byte 5 on for the functions that
    // reply with the run, from byte 4 on for the others. Unset functions reply
    // with 16 zero bytes.
    void setParameterData(int function, const QByteArray &data);
    // A controller's identifier reads share function 1 and differ by the kind in
    // byte 5 (0 the identifier, 6 the short one): the reply data of one kind, from
    // byte 4 on. A kind without data replies as setParameterData(1, …) says.
    void setIdentifierData(int kind, const QByteArray &data);
    // From any thread while the line serves.
    void setConfigurationNeeded(bool needed) { m_configurationNeeded.store(needed); }
    // Facts that change as time goes on (the moment a computer read its values, what
    // it has counted by then): installed anew before each parameter read. Set before
    // the line starts.
    using FactsSource = std::function<void(DeviceModel &)>;
    void setFactsSource(FactsSource source) { m_factsSource = std::move(source); }

    // The device's archives; filled before the line starts.
    ArchiveStore &archives() { return m_archives; }
    const ArchiveStore &archives() const { return m_archives; }
    // The archives reach the present moment of `clock` (naive local time): their
    // history moves forward by whole days to end there (ArchiveStore::moveHistoryTo),
    // and the periodic archives grow by the stretches that end as time goes on, as
    // a device writes them. Set after the archives are filled, before the line starts.
    void keepArchivesUpTo(std::function<QDateTime()> clock);
    // Records a page holds at most, 8 at first; fewer where a 255-byte reply
    // holds fewer.
    void setPageRecords(int records);
    // The next `pages` page requests (−1: every one from now on) are answered with
    // the page sent before, byte for byte.
    void repeatPages(int pages);
    // Record `position` of archive `letter` as this device sends it (cycle records
    // with `fields`), without the indexes of other archives that daily and hourly
    // reads by time write into them.
    QByteArray wireRecord(char letter, int position, unsigned fields = 0) const;

protected:
    // The page that answers an archive read: an empty page for a read of an
    // archive the store does not keep (no records, no page after it).
    virtual ArchivePage archivePage(const DeviceRequest &request);

private:
    // One read by page number, over all its pages.
    struct PageSeries {
        QByteArray request; // without the page number
        int lastPage = -1;
        int position = 0;
    };

    QByteArray runByte(const DeviceRequest &request, bool morePages = false) const;
    QByteArray parameterData(const DeviceRequest &request) const;
    int pagePosition(const PageRequest &page);

    DeviceIdentity m_identity;
    QHash<int, QByteArray> m_parameters;
    QHash<int, QByteArray> m_identifiers; // by kind
    std::atomic<bool> m_configurationNeeded{false};
    FactsSource m_factsSource;
    ArchiveStore m_archives;
    std::function<QDateTime()> m_archiveClock; // unset: the archives stay as they were filled

    std::mutex m_pagesMutex; // what follows changes while the line serves
    int m_pageRecords = 8;
    int m_repeats = 0;
    std::optional<ArchivePage> m_lastPage;
    PageSeries m_series;
};

} // namespace qm::emulators
