/*
 * Builds the tree of sites, stations and flow computers from the flow-computer sections of
 * ombrel.ini and writes it back as site sections. The tree is not read from the site sections:
 * each flow computer names its site and station, and the site sections supply only the names, once
 * the tree stands. Saving goes the other way, listing under each station the runs of its flow
 * computers as text.
 */
#include "confeditor/sitetree.h"

#include "common/config/devicetext.h"
#include "common/device.h"

#include <algorithm>

namespace qm::confeditor {

namespace {

constexpr int kFlowNameChars = 31;
constexpr int kTypeChars = 15;
constexpr int kStationRunsChars = 4095;
constexpr int kFirstAddress = 1;
constexpr int kSites = 8;
constexpr int kRtuAddresses = 246;

bool isMoscadLinked(const ombrel::SectionReader<ombrel::Kind::Qor> &section)
{
    // The name key is required as well, so a number without a proper section is passed over while
    // loadMoscadSites tries every possible one.
    return section.has(ombrel::qor::name) &&
           section.read(ombrel::qor::connect).compare(QLatin1String("moscad"), Qt::CaseInsensitive) == 0;
}

CFlow readFlow(const ombrel::SectionReader<ombrel::Kind::Qor> &section, int number)
{
    CFlow flow;
    flow.number = number;
    flow.name = section.read(ombrel::qor::name).left(kFlowNameChars);
    flow.type = section.read(ombrel::qor::type, QStringLiteral("tarvenix")).left(kTypeChars);
    const int runs = section.read(ombrel::qor::nrun);
    flow.runCount = runs >= 1 && runs <= 3 ? runs : 1; // as the configuration program reads nrun everywhere
    // A run without a name in the file gets one from its number, such as "run2".
    for (int run = 1; run <= flow.runCount; ++run)
        flow.runNames[run - 1] =
            section.read(ombrel::qor::run, run, QStringLiteral("run%1").arg(run)).left(kFlowNameChars);
    return flow;
}

void readNames(const ombrel::Ombrel &snapshot, SiteList &sites)
{
    for (CSite &site : sites) {
        const auto section = snapshot.site(site.number());
        site.setName(section.read(ombrel::site::name));
        for (CGrs &station : site.stations)
            station.setName(section.read(ombrel::site::grs, station.number()));
    }
}

} // namespace

void CName::setName(const QString &name)
{
    name_ = sanitizeDeviceText(name, kSiteNameChars);
}

QString CFlow::text() const
{
    // The three texts go into one arg() call, which replaces all places in a single pass; chained
    // calls would also replace a "%3" that occurs in the name.
    return QStringLiteral("[%1] %2 (%3)").arg(QString::number(number), name, type);
}

QString CFlow::runText(int run) const
{
    return QStringLiteral("[%1] %2").arg(QString::number(run), runNames[run - 1]);
}

QStringList CFlow::runItems() const
{
    QStringList items;
    // The run digit is put right behind the number: flow computer 105 with two runs gives "1051"
    // and "1052". As runCount is at most 3, the last digit is the run.
    for (int run = 1; run <= runCount; ++run)
        items.append(QString::number(number) + QString::number(run));
    return items;
}

CSite &findOrAddSite(SiteList &sites, int number)
{
    const auto it = std::find_if(sites.begin(), sites.end(), [number](const CSite &s) { return s.number() == number; });
    if (it != sites.end())
        return *it;
    // Appending may move the stored sites, so a reference returned earlier must not be used after
    // another site is added.
    sites.append(CSite(number, {}));
    return sites.last();
}

CGrs &findOrAddGrs(CSite &site, int number)
{
    auto &stations = site.stations;
    const auto it =
        std::find_if(stations.begin(), stations.end(), [number](const CGrs &g) { return g.number() == number; });
    if (it != stations.end())
        return *it;
    stations.append(CGrs(number, {}));
    return stations.last();
}

SiteList loadMoscadSites(const ombrel::Ombrel &ini)
{
    const ombrel::Ombrel snapshot = ini.snapshot();
    SiteList sites;
    for (int node = 0; node <= kMaxNode; ++node) {
        for (int address = kFirstAddress; address <= kMaxAddress; ++address) {
            const int number = computerNumber(node, address);
            const auto section = snapshot.qor(number);
            if (!isMoscadLinked(section))
                continue;
            const int site = section.read(ombrel::qor::com, 1);
            const int rtu = section.read(ombrel::qor::rtu);
            // A flow computer whose site or station number is out of range is left out of the
            // tree; no site or station is created for it.
            if (site < 1 || site > kSites || rtu < 1 || rtu > kRtuAddresses)
                continue;
            // Both references hold within this statement: adding a station changes the site's own
            // list, not `sites`.
            findOrAddGrs(findOrAddSite(sites, site), rtu).flows.append(readFlow(section, number));
        }
    }
    readNames(snapshot, sites);
    return sites;
}

QString stationRuns(const CGrs &station)
{
    QString runs;
    for (const CFlow &flow : station.flows) {
        for (const QString &item : flow.runItems()) {
            const qsizetype separator = runs.isEmpty() ? 0 : 1;
            // The comma counts towards the limit: with 4091 characters present and an item of 4,
            // 4091 + 1 + 4 = 4096 exceeds 4095 and the list ends there.
            if (runs.size() + separator + item.size() > kStationRunsChars)
                return runs; // a cut item would name another flow computer
            if (separator)
                runs += QLatin1Char(',');
            runs += item;
        }
    }
    return runs;
}

bool saveSites(const ombrel::Ombrel &ini, const SiteList &sites)
{
    ombrel::Batch batch;
    // The removals enter the batch ahead of the writes, so a site that has left the list does not
    // keep its old section, and stations that were dropped do not linger as keys.
    for (int node = 0; node <= kMaxNode; ++node) {
        for (int n = kFirstAddress; n <= kMaxAddress; ++n)
            batch.site(computerNumber(node, n)).removeSection();
    }
    for (const CSite &site : sites) {
        auto section = batch.site(site.number());
        section.write(ombrel::site::name, site.name());
        for (const CGrs &station : site.stations) {
            section.write(ombrel::site::grs, station.number(), station.name());
            section.write(ombrel::site::qor, station.number(), stationRuns(station));
        }
    }
    return ini.apply(batch);
}

} // namespace qm::confeditor
