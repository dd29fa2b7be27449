#pragma once

#include "common/config/ombrel.h"

#include <QList>
#include <QString>

#include <array>

// The flow computers linked through the radio-telemetry data link, grouped by
// site ([qor<N>] com, 1..8) and gas distribution station (rtu, 1..246), with the
// names the engineer gives sites and stations in [site<N>].
namespace qm::confeditor {

inline constexpr int kSiteNameChars = 63;

// A named site or station.
class CName {
  public:
    CName(int number, const QString &name) : number_(number) { setName(name); }

    int number() const { return number_; }
    const QString &name() const { return name_; }
    // Typed text may carry a pasted line break: control characters go, and at
    // most kSiteNameChars characters are kept.
    void setName(const QString &name);

  private:
    int number_;
    QString name_;
};

// One flow computer of a station.
struct CFlow {
    int number = 0;
    QString name; // at most 31 characters
    QString type; // at most 15 characters
    int runCount = 1;
    std::array<QString, 3> runNames;

    QString text() const;           // "[1003] ГРС-3 (tarvenix)"
    QString runText(int run) const; // "[2] Нитка 2", run 1..runCount
    // "10031,10032": the number followed by each run digit.
    QStringList runItems() const;
};

// A gas distribution station: number = its RTU address.
class CGrs : public CName {
  public:
    using CName::CName;
    QList<CFlow> flows; // in the order they were found
};

// A site: number = the site number.
class CSite : public CName {
  public:
    using CName::CName;
    QList<CGrs> stations; // in the order they were found
};

using SiteList = QList<CSite>;

// The site with `number`, appended with no stations when there is none.
CSite &findOrAddSite(SiteList &sites, int number);
// The station with `number` of the site, appended with no flow computers when there is none.
CGrs &findOrAddGrs(CSite &site, int number);

// Every flow computer in nodes 0..7, addresses 1..254, whose link is the radio
// telemetry and whose site and RTU address are in range, with the names of its
// site and station.
SiteList loadMoscadSites(const ombrel::Ombrel &ini);

// The station's `qor<M>` value: its flow computers' run items, comma-separated,
// cut before an item that would not fit in 4095 characters.
QString stationRuns(const CGrs &station);

// Removes every [site<n>] (n = node × 1000 + 1..254) and writes one per site, in
// one batch.
bool saveSites(const ombrel::Ombrel &ini, const SiteList &sites);

} // namespace qm::confeditor
