// What the demo's emulated devices send is what a real gas metering point would:
// for every family of flow computers the emulator speaks, the identification,
// static, current and archive records the device gives (its fixed archive moved to
// end at the present moment and grown up to it, as the demo runs it) go through the
// scanner's cut and byte order into the adapter's own decoders, and the rows they
// leave hold values within the ranges below, agree with each other and with the
// flow equation of the orifice they describe; every alarm and intervention has its
// text. A chromatograph controller's analyses are of the same natural gas.
#include "adapter/alldecoders.h"
#include "adapter/network/netrecords.h"
#include "adapter/tests/intakesupport.h"
#include "emulators/callingin/records.h"
#include "emulators/device/factreplies.h"
#include "endtoend/tests/emulatedreplies.h"
#include "common/crc16.h"
#include "testsupport/typestables.h"

#include <QFile>

#include <cmath>
#include <functional>
#include <numbers>

namespace qm::adapter::test {
namespace {

using scanner::RecordFamily;
namespace Flag = scanner::RecordFlag;

// What a gas metering point on the outlet of a distribution station reads, in the
// units of a flow computer whose identification names none (the ident rows say so
// below): differential pressure kgf/m2, absolute pressure kgf/cm2, °C, mm Hg,
// volumes in m3 at 20 °C and 101.325 kPa.
struct Range {
    double low;
    double high;
};
constexpr Range kDifferentialPressure{10.0, 2500.0}; // above the cut-off, within the sensors
constexpr Range kPressure{1.0, 7.5};
constexpr Range kTemperature{-10.0, 25.0};           // of the gas in the pipe
constexpr Range kStandardDensity{0.66, 0.75};        // kg/m3
constexpr Range kFlow{50.0, 1250.0};                 // m3/h
constexpr Range kAtmosphericPressure{720.0, 790.0};  // mm Hg
constexpr Range kCarbonDioxide{0.0, 2.5};            // mole per cent
constexpr Range kNitrogen{0.0, 5.0};
constexpr Range kPipe{50.0, 1000.0};                 // mm
constexpr Range kBeta{0.2, 0.75};                    // orifice over pipe
constexpr Range kCutOff{0.5, 50.0};                  // kgf/m2
constexpr Range kRoughness{0.01, 0.5};               // mm
constexpr Range kExpansion{1.0e-5, 1.8e-5};          // 1/K, of the steels at 20 °C
constexpr Range kExpansionA1{5e-9, 1e-8};            // 1/K2
constexpr Range kExpansionA2{1e-12, 1e-11};          // 1/K3
constexpr Range kHeat{31.0, 37.0};                   // lower, MJ/m3
constexpr Range kCompressibility{0.95, 1.0};         // K = Z/Zc up to 7.5 kgf/cm2
constexpr Range kFlowCoefficient{0.59, 0.66};        // alpha = C·E of an orifice
constexpr Range kReynolds{1e4, 1e7};
constexpr Range kAdiabaticExponent{1.25, 1.35};
constexpr Range kExpansionFactor{0.999, 1.001};      // Kt = 1 + alpha·(t − 20) of the steels
constexpr Range kViscosity{0.9e-6, 1.3e-6};          // kgf·s/m2
constexpr Range kWorkingShare{0.1, 0.3};             // working volume over standard volume
constexpr Range kMethane{85.0, 99.5};                // mole per cent
constexpr Range kHigherHeat{36.0, 41.0};             // MJ/m3
constexpr Range kWobbe{45.0, 55.0};                  // MJ/m3
constexpr Range kStandardCompressibility{0.99, 1.0};
constexpr Range kOvenTemperature{40.0, 100.0};       // °C, of a chromatograph
constexpr Range kCarrierPressure{100.0, 600.0};      // kPa
constexpr double kAirDensity = 1.2041;               // kg/m3 at 20 °C and 101.325 kPa
constexpr double kFlowTolerance = 0.03;              // of the flow equation below

// The moment the demo's devices are read at.
const QDateTime kPresent(QDate(2025, 6, 14), QTime(15, 20, 10), Qt::UTC);

constexpr double kKgfPerSquareMetre = 9.80665;
constexpr double kKgfPerSquareCentimetre = 98066.5;

// The flow, m3/h at standard conditions, that an orifice of `orifice` mm in a pipe
// of `pipe` mm carries at `dp` and `p`: the plain equation of ISO 5167 with a
// discharge coefficient of 0.6 and the expansibility of its 1991 edition, the gas
// of `density` at `temperature` with a compressibility K.
double orificeFlow(double dp, double p, double temperature, double pipe, double orifice, double density, double k)
{
    const double beta = orifice / pipe;
    const double b4 = std::pow(beta, 4);
    const double pascal = dp * kKgfPerSquareMetre;
    const double absolute = p * kKgfPerSquareCentimetre;
    const double epsilon = 1.0 - (0.41 + 0.35 * b4) * pascal / (1.31 * absolute);
    const double working = density * absolute / 101325.0 * 293.15 / (temperature + 273.15) / k;
    const double area = std::numbers::pi / 4.0 * std::pow(orifice / 1000.0, 2);
    const double mass = 0.6 / std::sqrt(1.0 - b4) * epsilon * area * std::sqrt(2.0 * pascal * working);
    return mass / density * 3600.0;
}

using Row = QVariantMap;

// What disagrees with a real metering point, a line each.
class Findings {
  public:
    explicit Findings(QString where) : where_(std::move(where)) {}

    void inRange(const QString &what, const QVariant &value, Range range)
    {
        const double v = value.toDouble();
        if (value.isNull() || !(v >= range.low && v <= range.high))
            add(QStringLiteral("%1 %2 is outside %3..%4").arg(what, value.toString()).arg(range.low).arg(range.high));
    }
    void near(const QString &what, double value, double expected, double tolerance)
    {
        if (!(std::fabs(value - expected) <= tolerance * std::fabs(expected)))
            add(QStringLiteral("%1 %2, expected %3 within %4%").arg(what).arg(value).arg(expected).arg(tolerance * 100));
    }
    void that(bool holds, const QString &what)
    {
        if (!holds)
            add(what);
    }
    void add(const QString &line) { lines_.append(where_ + QStringLiteral(": ") + line); }
    const QStringList &lines() const { return lines_; }

  private:
    QString where_;
    QStringList lines_;
};

// An archive table of a device: the letter it comes by, the hours a row stands for
// (when it has no end time) and the m3 one stored unit of volume is.
struct Archive {
    const char *table;
    char letter;
    double hours;
    double volumeUnit;
};

// A polled device of a family the emulator speaks, with the archive the demo and
// the end-to-end tests give it and the Types tables of its alarms and interventions.
struct Family {
    const char *name;
    emulators::DeviceIdentity identity;
    const char *type;
    scanner::RecordDevice scanned;
    std::function<void(emulators::DeviceModel &, const emulators::FactDate &, const emulators::RunHistory &)> install;
    const char *archiveFile;
    QList<Archive> archives;
    const char *alarmTexts;
    const char *interventionTexts;
};

void PrintTo(const Family &family, std::ostream *out) { *out << family.name; }

// Texts by code: Cosvari codes are the condition and the sensor (× 256).
QString textOf(const tables::Database &types, const QString &table, int code)
{
    tables::Table texts = types.open(table);
    const bool interventions = table.startsWith(QLatin1String("TypeVm"));
    if (!texts.locate(interventions ? QStringLiteral("CH_PAR") : QStringLiteral("Type"), code))
        return {};
    return texts.field(interventions ? QStringLiteral("Param") : QStringLiteral("Case1")).asVariant().toString();
}

class DemoValues : public IntakeTest {
  protected:
    void SetUp() override
    {
        IntakeTest::SetUp();
        ASSERT_TRUE(qm::test::installTypesTables(homePath()));
        twins = std::make_unique<FoxProTwins>(adapter->settings(), setup->store.database());
        legacyFiles = std::make_unique<LegacyFiles>(adapter->settings(), setup->ombrel);
        registerAllDecoders(decoders, *setup,
                            {adapter->settings(), adapter->databases().types, alerts, *twins, *legacyFiles, [] {}});
        network = std::make_unique<NetRecords>(*setup, decoders);
        packets->setNetworkRecords(network.get());
    }
    void TearDown() override
    {
        network.reset();
        IntakeTest::TearDown();
    }

    QList<Row> rows(const QString &table, int pipe) const { return rowsOf(table, pipe); }
    Row row(const QString &table, int pipe) const { return rowsOf(table, pipe).value(0); }

    // The orifice's flow at a row's readings, with the pipe's static parameters.
    static double flowAt(const Row &readings, const Row &stat, double k = 0.99)
    {
        return orificeFlow(readings.value("Perep", readings.value("PerPress")).toDouble(),
                           readings.value("Davl", readings.value("StPress")).toDouble(),
                           readings.value("Temp").toDouble(), stat.value("DTrub").toDouble(),
                           stat.value("DSu").toDouble(), stat.value("Plotn").toDouble(), k);
    }

    static void checkUnits(Findings &f, const Row &ident)
    {
        // The ranges above are in the units of a computer that names none, at an
        // absolute pressure.
        for (const char *unit : {"EdPer", "EdDavl"})
            f.that(ident.value(unit).toInt() == 0, QStringLiteral("ident %1 %2").arg(unit, ident.value(unit).toString()));
        f.that(ident.value("TypDavl").toInt() == 0, QStringLiteral("ident TypDavl: not an absolute pressure"));
    }

    // The programmed parameters. The steels' expansion as the pipe's calculation
    // method has it: a constant each (Rasch 0), or the coefficients a0, a1, a2 in
    // 1/K, 1/K2, 1/K3, in millionths, billionths and trillionths of them on the
    // Tarvenix family, whose views show them as they come.
    static void checkStatic(Findings &f, const Row &stat, const Row &ident, bool coefficientsScaled)
    {
        f.inRange(QStringLiteral("Plotn"), stat.value("Plotn"), kStandardDensity);
        f.inRange(QStringLiteral("Co2"), stat.value("Co2"), kCarbonDioxide);
        f.inRange(QStringLiteral("No2"), stat.value("No2"), kNitrogen);
        f.inRange(QStringLiteral("DTrub"), stat.value("DTrub"), kPipe);
        f.inRange(QStringLiteral("DSu / DTrub"), stat.value("DSu").toDouble() / stat.value("DTrub").toDouble(), kBeta);
        f.inRange(QStringLiteral("Otsech"), stat.value("Otsech"), kCutOff);
        if (!stat.value("AtPres").isNull())
            f.inRange(QStringLiteral("AtPres"), stat.value("AtPres"), kAtmosphericPressure);
        if (!stat.value("Rough").isNull())
            f.inRange(QStringLiteral("Rough"), stat.value("Rough"), kRoughness);
        const bool constants = ident.value("Rasch").toInt() == 0;
        for (const char *field : {"PBeta", "SBeta"}) {
            if (constants && !stat.value(field).isNull())
                f.inRange(QLatin1String(field), stat.value(field), kExpansion);
        }
        const std::pair<const char *, Range> coefficients[] = {{"AcP", kExpansion},   {"AcS", kExpansion},
                                                               {"BcP", kExpansionA1}, {"BcS", kExpansionA1},
                                                               {"CcP", kExpansionA2}, {"CcS", kExpansionA2}};
        for (const auto &[field, range] : coefficients) {
            const double unit = !coefficientsScaled ? 1.0 : field[0] == 'A' ? 1e-6 : field[0] == 'B' ? 1e-9 : 1e-12;
            if (!constants)
                f.inRange(QLatin1String(field), stat.value(field).toDouble() * unit, range);
        }
        if (!stat.value("U_Tsg").isNull())
            f.inRange(QStringLiteral("U_Tsg"), stat.value("U_Tsg"), kHeat);
    }

    // The current values: readings in range, the flow the orifice carries at them,
    // the coefficients a computer works out, the volumes counted by then. Each
    // family sends its calculated values in an order of its own, and the adapter
    // stores each float under the field of its place: a Mirelda-protocol computer
    // its Reynolds number as Me and its adiabatic exponent as A3, a Cosvari its
    // compressibility as KRE, its Reynolds number as Gasviz and its viscosity as
    // Rez; both the pipe's Kt and the diameters at the run's temperature.
    static void checkCurrent(Findings &f, const Row &mgnov, const Row &stat, RecordFamily family)
    {
        const bool cosvari = family == RecordFamily::Cosvari;
        const bool mirelda = family == RecordFamily::Other;
        const char *compressibility = cosvari ? "KRE" : "KSQ";
        const char *reynolds = cosvari ? "Gasviz" : mirelda ? "Me" : "NumRe";
        const char *viscosity = cosvari ? "Rez" : "Gasviz";
        f.inRange(QStringLiteral("PerPress"), mgnov.value("PerPress"), kDifferentialPressure);
        f.inRange(QStringLiteral("StPress"), mgnov.value("StPress"), kPressure);
        f.inRange(QStringLiteral("Temp"), mgnov.value("Temp"), kTemperature);
        const double flow = mgnov.value("CurrSpend").toDouble();
        f.inRange(QStringLiteral("CurrSpend"), flow, kFlow);
        const double k = mgnov.value(compressibility).toDouble();
        f.inRange(QLatin1String(compressibility), k, kCompressibility);
        f.near(QStringLiteral("CurrSpend against the orifice"), flow, flowAt(mgnov, stat, k), kFlowTolerance);
        f.inRange(QStringLiteral("Alfa"), mgnov.value("Alfa"), kFlowCoefficient);
        f.inRange(QLatin1String(viscosity), mgnov.value(viscosity), kViscosity);
        // Re = 4·qm / (pi·D·mu)
        const double mass = flow / 3600.0 * stat.value("Plotn").toDouble();
        const double mu = mgnov.value(viscosity).toDouble() * kKgfPerSquareMetre;
        f.inRange(QLatin1String(reynolds), mgnov.value(reynolds), kReynolds);
        f.near(QStringLiteral("the Reynolds number against the flow"), mgnov.value(reynolds).toDouble(),
               4.0 * mass / (std::numbers::pi * stat.value("DTrub").toDouble() / 1000.0 * mu), 0.02);
        // The pipe's Kt, sent by an orifice run's Mirelda-protocol computer in the
        // place of a counter's high part of its reading and by a Cosvari before K;
        // the orifice and the pipe at the run's temperature.
        if (cosvari || mirelda) {
            f.inRange(QStringLiteral("the pipe's Kt"), mgnov.value(cosvari ? "KSQ" : "Rez"), kExpansionFactor);
            const char *orifice = cosvari ? "NumRe" : "KRE";
            const char *pipe = cosvari ? "KQ0" : "NumRe";
            f.near(QStringLiteral("%1, the orifice at the run's temperature").arg(QLatin1String(orifice)),
                   mgnov.value(orifice).toDouble(), stat.value("DSu").toDouble(), 0.001);
            f.near(QStringLiteral("%1, the pipe at the run's temperature").arg(QLatin1String(pipe)),
                   mgnov.value(pipe).toDouble(), stat.value("DTrub").toDouble(), 0.001);
        }
        // A Tarvenix's record ends before the adiabatic exponent and the absolute
        // pressure; the one of a Mirelda-protocol computer tells its measured density.
        if (family != RecordFamily::Tarvenix) {
            f.near(QStringLiteral("AbsP against StPress"), mgnov.value("AbsP").toDouble(),
                   mgnov.value("StPress").toDouble(), 0.001);
            f.inRange(QStringLiteral("the adiabatic exponent"), mgnov.value(mirelda ? "A3" : "Kappa"),
                      kAdiabaticExponent);
        }
        if (family == RecordFamily::Other)
            f.near(QStringLiteral("GazPlotnNU"), mgnov.value("GazPlotnNU").toDouble(), stat.value("Plotn").toDouble(),
                   1e-5);
        f.that(mgnov.value("DaySpend").toDouble() <= flow * 24.0,
               QStringLiteral("DaySpend %1 beyond a day at %2 m3/h").arg(mgnov.value("DaySpend").toDouble()).arg(flow));
        f.near(QStringLiteral("YestSpend against a day of the current flow"), mgnov.value("YestSpend").toDouble(),
               flow * 24.0, 0.3);
        f.that(mgnov.value("Dat").toDateTime() == kPresent,
               QStringLiteral("read at %1").arg(mgnov.value("Dat").toDateTime().toString(Qt::ISODate)));
    }

    // Stretches of an archive: their readings in range, their gas what the orifice
    // carries at them, their density the programmed one.
    void checkStretches(Findings &f, const Archive &archive, int pipe, const Row &stat) const
    {
        const QList<Row> stored = rows(QLatin1String(archive.table), pipe);
        f.that(stored.size() > 1, QStringLiteral("%1 holds %2 rows").arg(QLatin1String(archive.table)).arg(stored.size()));
        for (const Row &r : stored) {
            const QString at = QStringLiteral("%1 %2 ").arg(QLatin1String(archive.table),
                                                            r.value("Dat").toDateTime().toString(Qt::ISODate));
            f.inRange(at + QStringLiteral("Perep"), r.value("Perep"), kDifferentialPressure);
            f.inRange(at + QStringLiteral("Davl"), r.value("Davl"), kPressure);
            f.inRange(at + QStringLiteral("Temp"), r.value("Temp"), kTemperature);
            if (r.value("Plotn").toDouble() != 0)
                f.near(at + QStringLiteral("Plotn"), r.value("Plotn").toDouble(), stat.value("Plotn").toDouble(), 1e-5);
            // The decoders keep the record's date on a stretch that ends at midnight.
            QDateTime end = r.value("Dat_End").toDateTime();
            if (end.isValid() && end <= r.value("Dat").toDateTime())
                end = end.addDays(1);
            const double hours = end.isValid() ? r.value("Dat").toDateTime().secsTo(end) / 3600.0 : archive.hours;
            const double flow = r.value("Rasx").toDouble() * archive.volumeUnit / hours;
            f.inRange(at + QStringLiteral("flow"), flow, kFlow);
            f.near(at + QStringLiteral("flow against the orifice"), flow, flowAt(r, stat), kFlowTolerance);
        }
    }

    // A day holds the gas of its hours: every stored day whose hours are all stored,
    // the hours from its start up to the start of the next day; the last days must
    // be among them.
    void checkDaysAgainstHours(Findings &f, const Archive &days, const Archive &hours, int pipe, int hoursADay = 24) const
    {
        const QList<Row> hourRows = rows(QLatin1String(hours.table), pipe);
        int whole = 0;
        for (const Row &day : rows(QLatin1String(days.table), pipe)) {
            const QDateTime begin = day.value("Dat").toDateTime();
            double sum = 0;
            int count = 0;
            for (const Row &hour : hourRows) {
                const QDateTime at = hour.value("Dat").toDateTime();
                if (at >= begin && at < begin.addDays(1)) {
                    sum += hour.value("Rasx").toDouble() * hours.volumeUnit;
                    ++count;
                }
            }
            if (count != hoursADay)
                continue;
            ++whole;
            f.near(QStringLiteral("%1 of %2 against its hours in %3")
                       .arg(QLatin1String(days.table), begin.toString(Qt::ISODate), QLatin1String(hours.table)),
                   day.value("Rasx").toDouble() * days.volumeUnit, sum, 1e-5);
        }
        f.that(whole >= 3, QStringLiteral("%1: %2 days with all their hours in %3")
                               .arg(QLatin1String(days.table))
                               .arg(whole)
                               .arg(QLatin1String(hours.table)));
    }

    // What the computer counted, as its current values tell it: yesterday's volume is
    // yesterday's daily row, today's holds the hours of today stored by now.
    void checkCountedAgainstArchives(Findings &f, const Row &mgnov, const Archive &days, const Archive &hours,
                                     int pipe) const
    {
        const QDateTime readAt = mgnov.value("Dat").toDateTime();
        const QList<Row> dayRows = rows(QLatin1String(days.table), pipe);
        f.that(!dayRows.isEmpty(), QStringLiteral("no day stored"));
        if (dayRows.isEmpty())
            return;
        const Row &yesterday = dayRows.last();
        const QDateTime today = yesterday.value("Dat").toDateTime().addDays(1);
        f.near(QStringLiteral("YestSpend against the day of %1").arg(yesterday.value("Dat").toDateTime().toString(Qt::ISODate)),
               mgnov.value("YestSpend").toDouble(), yesterday.value("Rasx").toDouble() * days.volumeUnit, 1e-5);
        double hoursOfToday = 0;
        QDateTime lastHourEnd = today;
        for (const Row &hour : rows(QLatin1String(hours.table), pipe)) {
            if (hour.value("Dat").toDateTime() >= today) {
                hoursOfToday += hour.value("Rasx").toDouble() * hours.volumeUnit;
                lastHourEnd = hour.value("Dat").toDateTime().addSecs(3600);
            }
        }
        const double sinceLastHour = mgnov.value("CurrSpend").toDouble() * lastHourEnd.secsTo(readAt) / 3600.0;
        f.near(QStringLiteral("DaySpend against the hours of today"), mgnov.value("DaySpend").toDouble(),
               hoursOfToday + sinceLastHour, 0.01);
    }

    // Daily alarm summaries: the gas of the alarm's seconds at a flow of the run, its
    // working volume that of its pressure.
    void checkSummaries(Findings &f, const Archive &archive, int pipe) const
    {
        const QList<Row> stored = rows(QLatin1String(archive.table), pipe);
        f.that(!stored.isEmpty(), QStringLiteral("%1 holds no row").arg(QLatin1String(archive.table)));
        for (const Row &r : stored) {
            const double seconds = r.value("AlarmTimeSum").toDouble();
            const double standard = r.value("AlarmS").toDouble() * archive.volumeUnit;
            f.inRange(QStringLiteral("alarm's flow"), standard / seconds * 3600.0, kFlow);
            f.inRange(QStringLiteral("AlarmW / AlarmS"), r.value("AlarmW").toDouble() / r.value("AlarmS").toDouble(),
                      kWorkingShare);
            f.that(r.value("AlarmTime1").toDouble() + r.value("AlarmTime2").toDouble() <= seconds,
                   QStringLiteral("alarm seconds %1 fewer than those of their kinds").arg(seconds));
            const QDateTime end = r.value("Dat_End").toDateTime();
            if (end.isValid())
                f.that(r.value("Dat").toDateTime().secsTo(end) == qint64(seconds),
                       QStringLiteral("the alarm's stretch against its %1 s").arg(seconds));
        }
    }

    // Alarms and interventions: each with its text; what an intervention set is what
    // the programmed parameters tell now.
    void checkEvents(Findings &f, int pipe, const Row &stat, const char *alarmTexts, const char *interventionTexts,
                     bool cosvari) const
    {
        const tables::Database &types = adapter->databases().types;
        const QList<Row> alarms = rows(QStringLiteral("avar"), pipe);
        const QList<Row> interventions = rows(QStringLiteral("vmesh"), pipe);
        f.that(!alarms.isEmpty() && !interventions.isEmpty(), QStringLiteral("no alarm or no intervention stored"));
        for (const Row &alarm : alarms) {
            const int code = alarm.value("T_Avar").toInt() + (cosvari ? 256 * alarm.value("T_Param").toInt() : 0);
            f.that(!textOf(types, QLatin1String(alarmTexts), code).isEmpty(),
                   QStringLiteral("alarm %1 has no text in %2").arg(code).arg(QLatin1String(alarmTexts)));
        }
        const std::pair<int, const char *> programmed[] = {{2, "Co2"}, {3, "No2"}, {6, "AtPres"}};
        for (const Row &intervention : interventions) {
            const int code = intervention.value("Ch_Par").toInt();
            f.that(!textOf(types, QLatin1String(interventionTexts), code).isEmpty(),
                   QStringLiteral("intervention %1 has no text in %2").arg(code).arg(QLatin1String(interventionTexts)));
            for (const auto &[parameter, field] : programmed) {
                if (code == parameter && intervention == interventions.last())
                    f.near(QStringLiteral("the new value of intervention %1").arg(code),
                           intervention.value("SVal2").toDouble(), stat.value(field).toDouble(), 1e-6);
            }
        }
    }

    std::unique_ptr<FoxProTwins> twins;
    std::unique_ptr<LegacyFiles> legacyFiles;
    std::unique_ptr<NetRecords> network;
};

emulators::DeviceIdentity littleEndian(emulators::DeviceIdentity identity)
{
    identity.bigEndian = false;
    return identity;
}

void installMirelda(emulators::DeviceModel &model, const emulators::FactDate &at, const emulators::RunHistory &history)
{
    emulators::ComputerFacts facts;
    facts.protocolVersion = model.identity().firmware;
    facts.optionBits = model.identity().eeprom ? 0x01 : 0x00;
    emulators::installFactReplies(model, emulators::readAt(facts, at, &history));
}

void installTarvenix(emulators::DeviceModel &model, const emulators::FactDate &at, const emulators::RunHistory &history,
                     bool quindle)
{
    emulators::installTarvenixFactReplies(
        model, emulators::readAt(emulators::TarvenixFacts{.quindle = quindle}, at, &history));
}

// Thousands of m3 in the tables of the older firmware, m3 from firmware 45 on.
const QList<Family> &families()
{
    static const QList<Family> all = {
        {"Mirelda",
         {emulators::Protocol::Mirelda, 1, 30, 1},
         "mirelda",
         {RecordFamily::Other, 30, 1, 0},
         installMirelda,
         "mirelda.txt",
         {{"sutki", 'd', 24, 1000}, {"hour1", 'h', 1, 1000}, {"rour", 'r', 1, 1000}, {"cykl", 'k', 1.0 / 6, 1},
          {"sutavar", 'L', 0, 1000}, {"avar", 'a', 0, 0}, {"vmesh", 'u', 0, 0}},
         "TypeAvk",
         "TypeVmk"},
        {"Mirelda, firmware 45",
         littleEndian({emulators::Protocol::Mirelda, 3, 45, 1}),
         "mirelda",
         {RecordFamily::Other, 45, 1, 0},
         installMirelda,
         "mirelda45.txt",
         {{"sut38", 'd', 24, 1}, {"hour1", 'h', 1, 1}},
         nullptr,
         nullptr},
        {"Delvane",
         {emulators::Protocol::Mirelda, 5, 30, 1, true},
         "delvane",
         {RecordFamily::Other, 30, 1, Flag::Delvane},
         installMirelda,
         "delvane.txt",
         {{"sutki", 'd', 24, 1000}, {"hour1", 'h', 1, 1000}},
         nullptr,
         nullptr},
        {"eeprom",
         {emulators::Protocol::Mirelda, 4, 30, 1, false, true},
         "mirelda",
         {RecordFamily::Other, 30, 1, 0},
         installMirelda,
         "eeprom.txt",
         {{"sutki", 'd', 24, 1000}, {"hour1", 'h', 1, 1000}, {"gasfxp", 'F', 0, 0}},
         nullptr,
         nullptr},
        {"Tarvenix",
         {emulators::Protocol::Tarvenix, 2, 20, 1},
         "tarvenix",
         {RecordFamily::Tarvenix, 20, 1, 0},
         [](emulators::DeviceModel &model, const emulators::FactDate &at, const emulators::RunHistory &history) {
             installTarvenix(model, at, history, false);
         },
         "tarvenix.txt",
         {{"sutki", 'd', 24, 1000}, {"hour1", 'h', 1, 1000}, {"avar", 'a', 0, 0}, {"vmesh", 'u', 0, 0}},
         "TypeAv",
         "TypeVm"},
        {"Quindle",
         {emulators::Protocol::Tarvenix, 7, 20, 1},
         "quindle",
         {RecordFamily::Tarvenix, 20, 1, Flag::Quindle | Flag::Ktr3Coeff},
         [](emulators::DeviceModel &model, const emulators::FactDate &at, const emulators::RunHistory &history) {
             installTarvenix(model, at, history, true);
         },
         "tarvenix.txt",
         {{"sutki", 'd', 24, 1000}},
         nullptr,
         nullptr},
        {"Cosvari",
         {emulators::Protocol::Cosvari, 5, 30, 1},
         "cosvari",
         {RecordFamily::Cosvari, 30, 0, 0},
         [](emulators::DeviceModel &model, const emulators::FactDate &at, const emulators::RunHistory &history) {
             emulators::installCosvariFactReplies(model, emulators::readAt(emulators::CosvariFacts{}, at, &history));
         },
         "cosvari.txt",
         {{"sutki", 'd', 24, 1000}, {"hour1", 'h', 1, 1000}, {"rour", 'r', 1, 1000}, {"sutavarCS", 'L', 0, 1},
          {"avar", 'a', 0, 0}, {"vmesh", 'u', 0, 0}},
         "TypeAvCv",
         "TypeVmCv"},
    };
    return all;
}

// A polled computer of a family, as the demo serves it.
class FamilyTest : public DemoValues, public ::testing::WithParamInterface<Family> {
  protected:
    static int numberOf(const Family &family)
    {
        return family.identity.protocol == emulators::Protocol::Cosvari ? 1005 : family.identity.address;
    }

    // Its section of ombrel.ini, and the computer with the family's archive moved to
    // end at the present moment, its facts read then.
    void serve(const Family &family, emulators::DeviceModel &model)
    {
        QString section = QStringLiteral("[qor%1]\ntype=%2\n").arg(numberOf(family)).arg(QLatin1String(family.type));
        if (family.scanned.family != RecordFamily::Tarvenix)
            section += QStringLiteral("nVersPO=%1\n").arg(family.identity.firmware);
        writeOmbrel(section.toUtf8());
        QFile archive(QStringLiteral(ENDTOEND_SOURCE_DIR "/archives/") + QLatin1String(family.archiveFile));
        ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
        QString error;
        ASSERT_TRUE(model.archives().loadScript(QString::fromUtf8(archive.readAll()), &error)) << error.toStdString();
        model.keepArchivesUpTo([] { return kPresent; });
        // As deviceemu --present reads them: what it has counted is what its archives tell.
        family.install(model, emulators::factDateOf(kPresent),
                       emulators::runHistoryOf(model.identity(), model.archives()));
    }
};

class PolledFamilies : public FamilyTest {};

TEST_P(PolledFamilies, RecordsAreThoseOfARealMeteringPoint)
{
    const Family &family = GetParam();
    const int number = numberOf(family);
    const int pipe = number * 10 + 1;
    emulators::DeviceModel model(family.identity);
    serve(family, model);

    const auto scannerRecord = [&](int function, char letter) {
        return endtoend::test::scannerRecord(model, family.scanned, function, letter);
    };
    ASSERT_EQ(sendPacket('i', 1, number, scannerRecord(1, 'i')), 0);
    ASSERT_EQ(sendPacket('s', 1, number, scannerRecord(2, 's')), 0);
    ASSERT_EQ(sendPacket('c', 1, number, scannerRecord(4, 'c')), 0);
    for (const Archive &a : family.archives) {
        const endtoend::test::ScannerArchive records = endtoend::test::scannerArchive(model, family.scanned, a.letter);
        ASSERT_EQ(sendPacket(a.letter, 1, number, records.records, records.hint), 0) << a.table;
    }

    Findings f(QLatin1String(family.name));
    const Row stat = row(QStringLiteral("stat"), pipe);
    const Row ident = row(QStringLiteral("ident"), pipe);
    checkUnits(f, ident);
    checkStatic(f, stat, ident, family.scanned.family == RecordFamily::Tarvenix);
    const bool cosvari = family.scanned.family == RecordFamily::Cosvari;
    const Row mgnov = row(QStringLiteral("mgnov"), pipe);
    // The adapter stores a Cosvari's adiabatic exponent, the float at 90 of its
    // current record, also as GazPlotnNU: that is no density, and is left unchecked
    // as one (the instantaneous view does not show it as one).
    checkCurrent(f, mgnov, stat, family.scanned.family);
    for (const Archive &a : family.archives) {
        if (a.hours > 0)
            checkStretches(f, a, pipe, stat);
        else if (a.letter == 'L')
            checkSummaries(f, a, pipe);
    }
    // Days against the hours of each hourly archive; the current values against both.
    for (const Archive &hours : family.archives) {
        if (hours.hours == 1)
            checkDaysAgainstHours(f, family.archives.front(), hours, pipe);
    }
    if (family.archives.size() > 1 && family.archives[1].hours == 1)
        checkCountedAgainstArchives(f, mgnov, family.archives.front(), family.archives[1], pipe);
    if (family.alarmTexts)
        checkEvents(f, pipe, stat, family.alarmTexts, family.interventionTexts, cosvari);
    // A Cosvari and a Mirelda-protocol computer tell with each alarm the volume they
    // had counted then, in m3, and in their current values the total counted by now,
    // in thousands of m3 and in m3: the volumes grow from alarm to alarm up to the
    // total.
    if (family.alarmTexts && family.scanned.family != RecordFamily::Tarvenix) {
        double before = 0;
        const double total = mgnov.value("AllSpend").toDouble() * (cosvari ? 1000.0 : 1.0);
        for (const Row &alarm : rows(QStringLiteral("avar"), pipe)) {
            const double counted = alarm.value("Val").toDouble();
            f.that(counted > before && counted < total,
                   QStringLiteral("the volume %1 counted at the alarm of %2, after %3, the total %4")
                       .arg(counted)
                       .arg(alarm.value("Dat").toDateTime().toString(Qt::ISODate))
                       .arg(before)
                       .arg(total));
            before = counted;
        }
        f.near(QStringLiteral("the total against the last alarm's volume"), total, before, 0.02);
    }
    // An eeprom computer keeps the laboratory's analyses: whole, of the gas it meters.
    for (const Row &gas : rows(QStringLiteral("gasfxp"), pipe)) {
        double parts = 0;
        for (const char *component : {"CH4", "N2", "CO2", "C2H6", "C3H8", "H2O", "H2S", "H2", "CO", "O2", "iC4H10",
                                      "nC4H10", "iC5H12", "nC5H12", "C6", "C7", "C8", "C9", "C10", "He", "Ar"})
            parts += gas.value(component).toDouble();
        f.near(QStringLiteral("the analysis' parts"), parts, 100.0, 1e-4);
        f.near(QStringLiteral("the analysis' density"), gas.value("Plotn").toDouble(), stat.value("Plotn").toDouble(),
               0.01);
        f.near(QStringLiteral("the analysis' heat of combustion"), gas.value("TsgHi").toDouble(),
               stat.value("U_Tsg").toDouble(), 0.02);
    }
    EXPECT_TRUE(f.lines().isEmpty()) << f.lines().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(DemoValues, PolledFamilies, ::testing::ValuesIn(families()), [](const auto &info) {
    QString name = QLatin1String(info.param.name);
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    return name.toStdString();
});

// What a demo computer reads is what its hour archive tells of the same hour: the
// current values read at a moment hold the differential pressure, pressure,
// temperature and flow of the hour record the computer writes once that hour has
// ended, whose volume its count since the start of the day grows by.
class DemoCurrentAgrees : public FamilyTest {};

TEST_P(DemoCurrentAgrees, WithTheHourArchiveOfTheSameHour)
{
    const Family &family = GetParam();
    const int number = numberOf(family);
    const int pipe = number * 10 + 1;
    emulators::DeviceModel model(family.identity);
    serve(family, model);
    ASSERT_EQ(sendPacket('i', 1, number, endtoend::test::scannerRecord(model, family.scanned, 1, 'i')), 0);
    ASSERT_EQ(sendPacket('c', 1, number, endtoend::test::scannerRecord(model, family.scanned, 4, 'c')), 0);
    // The hour of the reading ends: the computer writes its record.
    const QDateTime hour(kPresent.date(), QTime(kPresent.time().hour(), 0), Qt::UTC);
    model.archives().extendTo(hour.addSecs(3600));
    const endtoend::test::ScannerArchive hours = endtoend::test::scannerArchive(model, family.scanned, 'h');
    ASSERT_EQ(sendPacket('h', 1, number, hours.records, hours.hint), 0);

    const Row mgnov = row(QStringLiteral("mgnov"), pipe);
    const double volumeUnit = family.identity.firmware >= 45 && family.scanned.family == RecordFamily::Other ? 1 : 1000;
    std::optional<Row> ofHour;
    for (const Row &r : rows(QStringLiteral("hour1"), pipe)) {
        if (r.value("Dat").toDateTime() == hour)
            ofHour = r;
    }
    ASSERT_TRUE(ofHour) << "no hour record of " << hour.toString(Qt::ISODate).toStdString();
    Findings f(QLatin1String(family.name));
    const std::pair<const char *, const char *> readings[] = {
        {"PerPress", "Perep"}, {"StPress", "Davl"}, {"Temp", "Temp"}};
    for (const auto &[current, stored] : readings)
        f.near(QStringLiteral("%1 against the hour's %2").arg(QLatin1String(current), QLatin1String(stored)),
               mgnov.value(current).toDouble(), ofHour->value(stored).toDouble(), 1e-5);
    f.near(QStringLiteral("CurrSpend against the hour's volume"), mgnov.value("CurrSpend").toDouble(),
           ofHour->value("Rasx").toDouble() * volumeUnit, 1e-5);
    // Since the start of the day, at the hour's flow since the hour began.
    const double sinceHour = mgnov.value("CurrSpend").toDouble() * hour.secsTo(kPresent) / 3600.0;
    double hoursBefore = 0;
    const QDateTime dayStart(kPresent.date(), QTime(emulators::kContractHour, 0), Qt::UTC);
    for (const Row &r : rows(QStringLiteral("hour1"), pipe)) {
        const QDateTime at = r.value("Dat").toDateTime();
        if (at >= dayStart && at < hour)
            hoursBefore += r.value("Rasx").toDouble() * volumeUnit;
    }
    f.near(QStringLiteral("DaySpend against the day's hours"), mgnov.value("DaySpend").toDouble(),
           hoursBefore + sinceHour, 1e-4);
    EXPECT_TRUE(f.lines().isEmpty()) << f.lines().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(DemoValues, DemoCurrentAgrees, ::testing::ValuesIn(families()), [](const auto &info) {
    QString name = QLatin1String(info.param.name);
    name.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    return name.toStdString();
});

// A flow computer that calls in: its programmed parameters, a week of days, hours
// and daily alarm summaries, and the events of the week, as its messages carry them.
TEST_F(DemoValues, RecordsOfAComputerThatCallsInAreThoseOfARealMeteringPoint)
{
    constexpr std::uint32_t kSerial = 30001;
    writeOmbrel("[qor30001]\nname=ГРС Лесная\ntype=mirelda\nIPServ=1\nnrun=1\n");
    const DevicePacket::Header device{45, 26, 0, kSerial, 1};
    const auto send = [&](char letter, const QDateTime &time) {
        return sendNetworkPacket(kSerial, endtoend::test::callingInPacket(device, letter, time));
    };
    const QDateTime weekBefore = kPresent.addDays(-7);
    ASSERT_EQ(send('s', kPresent), 0);
    for (const char letter : {'d', 'r', 'L', 'u', 'a'}) {
        for (const QDateTime &time : callingin::recordTimesBetween(letter, weekBefore, kPresent))
            ASSERT_EQ(send(letter, time), 0) << letter << " " << time.toString(Qt::ISODate).toStdString();
    }

    Findings f(QStringLiteral("calling-in"));
    const Row stat = row(QStringLiteral("stat"), kSerial);
    const Row ident = row(QStringLiteral("ident"), kSerial);
    checkUnits(f, ident);
    checkStatic(f, stat, ident, false);
    const Row mgnov = row(QStringLiteral("mgnov"), kSerial);
    f.inRange(QStringLiteral("KSQ"), mgnov.value("KSQ"), kCompressibility);
    f.inRange(QStringLiteral("Gasviz"), mgnov.value("Gasviz"), kViscosity);
    for (const Archive &a : {Archive{"sut38", 'd', 24, 1}, Archive{"rour", 'r', 1, 1}})
        checkStretches(f, a, kSerial, stat);
    checkDaysAgainstHours(f, {"sut38", 'd', 24, 1}, {"rour", 'r', 1, 1}, kSerial);
    for (const Row &day : rows(QStringLiteral("sut38"), kSerial)) {
        f.inRange(QStringLiteral("the day's alarm flow"), day.value("QSU").toDouble() / day.value("DlitAv").toDouble() * 3600.0,
                  kFlow);
        f.near(QStringLiteral("the day's energy"), day.value("Energy").toDouble(),
               day.value("Rasx").toDouble() * stat.value("U_Tsg").toDouble(), 1e-5);
    }
    for (const Row &summary : rows(QStringLiteral("sutavar38"), kSerial)) {
        f.inRange(QStringLiteral("the alarm's flow"), summary.value("Qsu").toDouble() / summary.value("Dlit").toDouble() * 3600.0,
                  kFlow);
        f.inRange(QStringLiteral("Qru / Qsu"), summary.value("Qru").toDouble() / summary.value("Qsu").toDouble(),
                  kWorkingShare);
        f.inRange(QStringLiteral("zDP"), summary.value("zDP"), kDifferentialPressure);
        f.inRange(QStringLiteral("zT"), summary.value("zT"), kTemperature);
        f.near(QStringLiteral("zDe"), summary.value("zDe").toDouble(), stat.value("Plotn").toDouble(), 1e-5);
    }
    checkEvents(f, kSerial, stat, "TypeAvk45", "TypeVmk45", false);
    // One event of a kind a day: none twice.
    EXPECT_EQ(rows(QStringLiteral("vmesh"), kSerial).size(), 7);
    EXPECT_TRUE(f.lines().isEmpty()) << f.lines().join(QLatin1Char('\n')).toStdString();
}

// The chromatograph controller of the run: its daily, hourly and 5-minute analyses
// are of the gas the run carries, whole, their heats, density, Wobbe index and
// relative density agreeing with each other.
TEST_F(DemoValues, AnalysesOfAChromatographControllerAreThoseOfANaturalGas)
{
    constexpr int kNumber = 8;
    writeOmbrel("[qor8]\ntype=Pelmark\nnVersPO=6\n");
    emulators::DeviceIdentity identity{emulators::Protocol::Controller, kNumber, 6, 1};
    identity.bigEndian = false;
    emulators::DeviceModel model(identity);
    emulators::installControllerFactReplies(model, {});
    const QDateTime today(kPresent.date(), QTime(0, 0), Qt::UTC);
    model.archives().generate('D', today.addDays(-7), {0, 86400}, 7);
    model.archives().generate('H', today, {0, 3600}, 15);
    model.archives().generate('M', today.addSecs(14 * 3600), {0, 300}, 12);

    // The whole identifier, as the scanner asks for it: kind 0, 14 bytes.
    QByteArray identify;
    for (const int byte : {0xCC, kNumber, 10, 1, 0, 0, 0, 14})
        identify.append(char(byte));
    AppendCrc16(identify);
    const QByteArray reply = model.answer({identify}).value_or(QByteArray());
    ASSERT_EQ(sendPacket('I', 1, kNumber, reply.mid(8, 14)), 0);
    const scanner::RecordDevice scanned{RecordFamily::Other, 6, 1, 0};
    for (const char letter : {'D', 'H', 'M'})
        ASSERT_EQ(sendPacket(letter, 1, kNumber, endtoend::test::scannerArchive(model, scanned, letter).records), 0)
            << letter;

    Findings f(QStringLiteral("controller"));
    for (const char *table : {"days23", "houp23", "mgnv23"}) {
        const QList<Row> analyses = rows(QLatin1String(table), kNumber * 10 + 1);
        f.that(!analyses.isEmpty(), QStringLiteral("%1 holds no row").arg(QLatin1String(table)));
        for (const Row &a : analyses) {
            const auto pv = [&a](int k) { return a.value(QStringLiteral("PV%1").arg(k)).toDouble(); };
            const QString at = QLatin1String(table) + QLatin1Char(' ') + a.value("Dat").toDateTime().toString(Qt::ISODate);
            double components = 0; // PV1 to PV11: hexanes and heavier, ..., ethane
            for (int k = 1; k <= 11; ++k)
                components += pv(k);
            f.near(at + QStringLiteral(" the components against their sum"), components, pv(16), 0.001);
            f.near(at + QStringLiteral(" the sum"), pv(16), 100.0, 1e-6);
            f.inRange(at + QStringLiteral(" methane"), pv(9), kMethane);
            f.inRange(at + QStringLiteral(" N2"), pv(8), kNitrogen);
            f.inRange(at + QStringLiteral(" CO2"), pv(10), kCarbonDioxide);
            f.inRange(at + QStringLiteral(" higher heat"), pv(12), kHigherHeat);
            f.inRange(at + QStringLiteral(" lower heat"), pv(19), kHeat);
            f.inRange(at + QStringLiteral(" density"), pv(13), kStandardDensity);
            f.inRange(at + QStringLiteral(" Wobbe index"), pv(14), kWobbe);
            f.inRange(at + QStringLiteral(" compressibility"), pv(15), kStandardCompressibility);
            f.inRange(at + QStringLiteral(" oven"), pv(17), kOvenTemperature);
            f.inRange(at + QStringLiteral(" carrier gas"), pv(18), kCarrierPressure);
            f.near(at + QStringLiteral(" relative density"), pv(20), pv(13) / kAirDensity, 0.01);
            f.near(at + QStringLiteral(" Wobbe index against the heat"), pv(14), pv(12) / std::sqrt(pv(20)), 0.01);
        }
    }
    EXPECT_TRUE(f.lines().isEmpty()) << f.lines().join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace qm::adapter::test
