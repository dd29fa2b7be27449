#include "bench/dispatcharchive.h"

#include "adapter/declarations/livetables.h"
#include "platform/tables/database.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <random>

namespace qm::bench {

namespace {

using tables::Table;

constexpr int kFirmware = 30; // Mirelda firmware 30 on board 12: the daily and hourly views of its own
constexpr int kBoard = 12;
const QTime kContractHour(10, 0);

const QStringList kArchiveTables = {QStringLiteral("sutki"), QStringLiteral("rour"), QStringLiteral("hour1"),
                                    QStringLiteral("avar"), QStringLiteral("vmesh")};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void copyTypesTables(const QString &home)
{
    const QDir built(QStringLiteral(QUELMAR_BENCH_TYPES_DIR));
    const QDir target(home + QStringLiteral("/Types"));
    QDir().mkpath(target.path());
    for (const QString &table : built.entryList({QStringLiteral("*.DB")}, QDir::Files)) {
        if (!QFile::copy(built.filePath(table), target.filePath(table)))
            throw std::runtime_error("cannot copy the Types table " + table.toStdString());
    }
}

// A day's values of one pipe: a volume that swings with the season and the pipe's
// size, pressure and temperature about their working points.
struct PipeDay {
    double volume;   // standard m3 of the gas day
    double pressure; // MPa
    double temperature;
    double differential; // kPa
    double density;
};

class Weather {
  public:
    explicit Weather(std::uint32_t seed) : random_(seed) {}

    PipeDay day(int pipeIndex, int dayIndex)
    {
        const double season = 1.0 + 0.35 * std::cos(2 * M_PI * dayIndex / 365.0);
        const double size = 800.0 + 40.0 * (pipeIndex % 50);
        return {size * 24 * season * jitter(0.08), 3.2 + 0.4 * jitter(0.05), 8.0 - 6.0 * std::cos(2 * M_PI * dayIndex / 365.0) * jitter(0.1),
                18.0 * season * jitter(0.1), 0.68 * jitter(0.005)};
    }
    double jitter(double spread) { return 1.0 + spread * (unit_(random_) * 2 - 1); }
    bool chance(double p) { return unit_(random_) < p; }
    int below(int n) { return int(unit_(random_) * n); }

  private:
    std::mt19937 random_;
    std::uniform_real_distribution<double> unit_{0.0, 1.0};
};

void setMarks(Table &table)
{
    for (const char *mark : {"PD", "PT", "PP", "PL"})
        table.field(mark).setString(QStringLiteral(" "));
}

void appendIdent(Table &ident, int pipeKey, const QDateTime &identified)
{
    const int run = pipeKey % 10;
    // A serially polled device: the run is in the key, Nitka stays blank.
    ident.append();
    ident.field("N_QorNit").setInt(pipeKey);
    ident.field("TypeTV").setInt(2);
    ident.field("Period").setInt(60);
    ident.field("NameNit").setString(QStringLiteral("ГРС %1 нитка %2").arg(pipeKey / 10).arg(run));
    ident.field("KontrH").setTime(kContractHour);
    for (const char *zero : {"TypDavl", "LowPerep", "Schet", "EdVal", "EdPer", "EdDavl", "EdTemp", "EdAtmd", "EdViz",
                             "Kondens", "VvodPlot", "Algoritm"})
        ident.field(zero).setInt(0);
    ident.field("Rasch").setInt(1);
    // Data kind 2: operative and hourly archives, as the archive holds.
    ident.field("TypDan").setInt(10 * kFirmware + 2);
    ident.field("NPlat").setInt(kBoard);
    ident.field("VerxP").setDouble(6.0);
    ident.field("VerxDP").setDouble(63.0);
    ident.field("Dat").setDateTime(identified);
    ident.post();
}

void appendStatic(Table &stat, int pipeKey, const QDateTime &read)
{
    stat.append();
    stat.field("N_QorNit").setInt(pipeKey);
    stat.field("Plotn").setDouble(0.68);
    stat.field("Co2").setDouble(0.45);
    stat.field("No2").setDouble(1.1);
    stat.field("DTrub").setDouble(300.0);
    stat.field("DSu").setDouble(150.0 + pipeKey % 7 * 10);
    stat.field("AtPres").setDouble(0.1013);
    stat.field("Otbor").setInt(0);
    stat.field("Press").setInt(0);
    stat.field("DPMax").setDouble(63.0);
    stat.field("SPMax").setDouble(6.0);
    stat.field("Sleep").setBool(false);
    stat.field("Dat").setDateTime(read);
    stat.post();
}

void appendCurrent(Table &mgnov, int pipeKey, const QDateTime &read)
{
    mgnov.append();
    mgnov.field("N_QorNit").setInt(pipeKey);
    mgnov.field("PerPress").setDouble(17.5);
    mgnov.field("StPress").setDouble(3.3);
    mgnov.field("Temp").setDouble(6.5);
    mgnov.field("CurrSpend").setDouble(1050.0);
    mgnov.field("DaySpend").setDouble(12500.0);
    mgnov.field("YestSpend").setDouble(25100.0);
    mgnov.field("AllSpend").setDouble(8.2e6);
    mgnov.field("MonthSpend").setDouble(310000.0);
    mgnov.field("LastMonthSpend").setDouble(760000.0);
    mgnov.field("Dat").setDateTime(read);
    for (const char *mark : {"PP", "PD", "PT", "PL", "PQ", "PR"})
        mgnov.field(mark).setString(QStringLiteral(" "));
    mgnov.post();
}

void appendDaily(Table &sutki, int pipeKey, const QDateTime &start, const PipeDay &day, double &counter,
                 bool alarm, bool intervention)
{
    sutki.append();
    sutki.field("N_QorNit").setInt(pipeKey);
    sutki.field("Dat").setDateTime(start);
    sutki.field("Dat_End").setDateTime(start.addDays(1));
    sutki.field("Rasx").setDouble(day.volume);
    sutki.field("Davl").setDouble(day.pressure);
    sutki.field("Temp").setDouble(day.temperature);
    sutki.field("Perep").setDouble(day.differential);
    sutki.field("Plotn").setDouble(day.density);
    setMarks(sutki);
    sutki.field("Teplo").setDouble(day.volume * 33.5e-3);
    sutki.field("Energy").setDouble(day.volume * 9.3e-3);
    sutki.field("SchBeg").setDouble(counter);
    counter += day.volume / 30.0;
    sutki.field("SchF").setDouble(counter);
    sutki.field("QSU").setDouble(day.volume);
    sutki.field("QRU").setDouble(day.volume / 30.0);
    sutki.field("DlitAv").setDouble(alarm ? 0.5 : 0.0);
    sutki.field("nAv").setInt(alarm ? 1 : 0);
    sutki.field("Av").setString(alarm ? QStringLiteral("*") : QStringLiteral(" "));
    sutki.field("Vm").setString(intervention ? QStringLiteral("*") : QStringLiteral(" "));
    sutki.field("E_mass").setBool(false);
    sutki.post();
}

// The hourly (rour) and operative (hour1) tables take 97% of the rows: their
// fields are looked up once.
class HourWriter {
  public:
    explicit HourWriter(Table table) : table_(std::move(table)), hourly_(table_.fieldIndex("IndexCk") >= 0)
    {
        for (int i = 0; i < kFields; ++i)
            at_[i] = table_.fieldIndex(kNames[i]);
    }

    Table &table() { return table_; }

    void append(int pipeKey, const QDateTime &start, const PipeDay &day, double share, int index)
    {
        table_.append();
        table_.field(at_[Key]).setInt(pipeKey);
        table_.field(at_[Dat]).setDateTime(start);
        table_.field(at_[DatEnd]).setDateTime(start.addSecs(3600));
        table_.field(at_[Rasx]).setDouble(day.volume * share);
        table_.field(at_[Davl]).setDouble(day.pressure);
        table_.field(at_[Temp]).setDouble(day.temperature);
        table_.field(at_[Perep]).setDouble(day.differential);
        table_.field(at_[Plotn]).setDouble(day.density);
        table_.field(at_[Teplo]).setDouble(day.volume * share * 33.5e-3);
        table_.field(at_[Energy]).setDouble(day.volume * share * 9.3e-3);
        for (const int mark : {PD, PT, PP, PL, Av, Vm})
            table_.field(at_[mark]).setString(kBlank);
        table_.field(at_[EMass]).setBool(false);
        if (hourly_) {
            table_.field(at_[IndexCk]).setInt(index);
            table_.field(at_[NCk]).setInt(0);
        }
        table_.post();
    }

  private:
    enum { Key, Dat, DatEnd, Rasx, Davl, Temp, Perep, Plotn, Teplo, Energy, PD, PT, PP, PL, Av, Vm, EMass, IndexCk, NCk,
           kFields };
    static constexpr const char *kNames[kFields] = {"N_QorNit", "Dat",   "Dat_End", "Rasx", "Davl", "Temp", "Perep",
                                                    "Plotn",    "Teplo", "Energy",  "PD",   "PT",   "PP",   "PL",
                                                    "Av",       "Vm",    "E_mass",  "IndexCk", "nCk"};
    const QString kBlank = QStringLiteral(" ");
    Table table_;
    bool hourly_;
    int at_[kFields];
};

void appendAlarm(Table &avar, int pipeKey, const QDateTime &at, int code)
{
    avar.append();
    avar.field("N_QorNit").setInt(pipeKey);
    avar.field("Dat").setDateTime(at);
    avar.field("T_Avar").setInt(code);
    avar.field("T_Param").setInt(1);
    avar.field("N_Par").setInt(code % 4);
    avar.field("Val").setDouble(6.3);
    avar.field("BVal").setInt(0);
    avar.field("E_mass").setBool(false);
    avar.post();
}

void appendIntervention(Table &vmesh, int pipeKey, const QDateTime &at)
{
    vmesh.append();
    vmesh.field("N_QorNit").setInt(pipeKey);
    vmesh.field("Dat").setDateTime(at);
    vmesh.field("Ch_Par").setInt(3);
    vmesh.field("N_Par").setInt(12);
    vmesh.field("SVal1").setDouble(0.68);
    vmesh.field("SVal2").setDouble(0.69);
    for (const char *zero : {"BVal11", "BVal12", "BVal13", "BVal14", "BVal21", "BVal22", "BVal23", "BVal24"})
        vmesh.field(zero).setInt(0);
    vmesh.field("E_mass").setBool(false);
    vmesh.post();
}

// The tables a packet of every pipe writes on one day, each in its own transaction
// as the adapter stores a packet.
struct ArchiveTables {
    Table sutki;
    HourWriter rour, hour1;
    Table avar, vmesh;
};

void writeDay(ArchiveTables &t, const DispatchArchive &archive, int dayIndex, Weather &weather,
              std::vector<double> &counters)
{
    const QDateTime dayStart(archive.size.firstDay.addDays(dayIndex), kContractHour);
    // The hours' shares of the day: more by day than by night.
    double shares[24], sum = 0;
    for (int hour = 0; hour < 24; ++hour)
        sum += shares[hour] = 1.0 + 0.2 * std::sin(2 * M_PI * (hour - 6) / 24.0);
    tables::Transaction daily(t.sutki), hourly(t.rour.table()), operative(t.hour1.table()), alarms(t.avar),
        interventions(t.vmesh);
    for (int i = 0; i < archive.pipeKeys.size(); ++i) {
        const int key = archive.pipeKeys[i];
        const PipeDay day = weather.day(i, dayIndex);
        const bool alarm = weather.chance(0.2);
        const bool intervention = weather.chance(0.05);
        appendDaily(t.sutki, key, dayStart, day, counters[i], alarm, intervention);
        for (int hour = 0; hour < 24; ++hour) {
            const QDateTime at = dayStart.addSecs(3600 * hour);
            t.rour.append(key, at, day, shares[hour] / sum, dayIndex * 24 + hour);
            t.hour1.append(key, at, day, shares[hour] / sum, 0);
        }
        if (alarm)
            appendAlarm(t.avar, key, dayStart.addSecs(60 * weather.below(24 * 60)), 1 + weather.below(40));
        if (intervention)
            appendIntervention(t.vmesh, key, dayStart.addSecs(60 * weather.below(24 * 60)));
    }
    daily.commit();
    hourly.commit();
    operative.commit();
    alarms.commit();
    interventions.commit();
}

} // namespace

QString tablePassword()
{
    return QStringLiteral("_kQ_");
}

void writeSettings(const QString &home, const ArchiveSize &size)
{
    // The monthly automatic reports print on the day after the archive's last day.
    const int reportDay = size.firstDay.addDays(size.days).day();
    writeFile(home + QStringLiteral("/Tarvenix.ini"),
              "[Files]\r\nBase_Path=c:\\base\r\n[view]\r\nDayReport=" + QByteArray::number(reportDay) + "\r\n");
    QByteArray ombrel = "[groups]\r\n";
    for (int computer = 1; computer <= size.computers; ++computer)
        ombrel += QStringLiteral("[qor%1]\r\ntype=mirelda\r\nnVersPO=%2\r\nnPlat=%3\r\n")
                      .arg(computer)
                      .arg(kFirmware)
                      .arg(kBoard)
                      .toLatin1();
    writeFile(home + QStringLiteral("/ombrel.ini"), ombrel);
}

DispatchArchive dispatchArchiveOf(const QString &home, const ArchiveSize &size)
{
    DispatchArchive archive{home, {}, size};
    for (int computer = 1; computer <= size.computers; ++computer) {
        for (int run = 1; run <= size.runsPerComputer; ++run)
            archive.pipeKeys.append(computer * 10 + run);
    }
    return archive;
}

DispatchArchive writeDispatchArchive(const QString &home, const ArchiveSize &size)
{
    DispatchArchive archive = dispatchArchiveOf(home, size);
    const QString base = home + QStringLiteral("/base");
    QDir().mkpath(base);
    writeSettings(home, size);
    copyTypesTables(home);

    tables::Options options;
    options.passwords = {tablePassword()};
    const tables::Database database(base, options);
    const adapter::LiveTables live(database, tablePassword());
    for (const char *name : {"ident", "stat", "mgnov"})
        live.Creat(QLatin1String(name));
    for (const QString &name : kArchiveTables)
        live.Creat(name);

    const QDateTime identified(size.firstDay.addDays(-30), QTime(9, 0));
    const QDateTime current(size.firstDay.addDays(size.days - 1), QTime(9, 30));
    Table ident = database.open(QStringLiteral("ident"));
    Table stat = database.open(QStringLiteral("stat"));
    Table mgnov = database.open(QStringLiteral("mgnov"));
    {
        tables::Transaction identRows(ident), statRows(stat), currentRows(mgnov);
        for (const int key : archive.pipeKeys) {
            appendIdent(ident, key, identified);
            appendStatic(stat, key, identified);
            appendCurrent(mgnov, key, current);
        }
        identRows.commit();
        statRows.commit();
        currentRows.commit();
    }
    if (!size.withArchive)
        return archive;

    ArchiveTables t{database.open(QStringLiteral("sutki")), HourWriter(database.open(QStringLiteral("rour"))),
                    HourWriter(database.open(QStringLiteral("hour1"))), database.open(QStringLiteral("avar")),
                    database.open(QStringLiteral("vmesh"))};
    Weather weather(84);
    std::vector<double> counters(archive.pipeKeys.size(), 1.0e5);
    for (int day = 0; day < size.days; ++day)
        writeDay(t, archive, day, weather, counters);
    return archive;
}

ArchiveSize sizeFromEnvironment()
{
    ArchiveSize size;
    size.computers = qEnvironmentVariableIntValue("VIEWER_BENCH_COMPUTERS") ?: size.computers;
    size.days = qEnvironmentVariableIntValue("VIEWER_BENCH_DAYS") ?: size.days;
    return size;
}

DispatchArchive keptOrWrittenArchive(const QString &home, const ArchiveSize &size)
{
    const QString kept = qEnvironmentVariable("VIEWER_BENCH_ARCHIVE");
    if (kept.isEmpty())
        return writeDispatchArchive(home, size);
    // An archive of an older generator is written anew.
    constexpr int kGeneration = 2;
    const QByteArray sizeText =
        QByteArray::number(size.computers) + ' ' + QByteArray::number(size.days) + ' ' + QByteArray::number(kGeneration);
    QFile written(kept + QStringLiteral("/written"));
    if (written.open(QIODevice::ReadOnly) && written.readAll() == sizeText) {
        std::printf("using the archive written earlier in %s\n", qPrintable(kept));
        writeSettings(kept, size);
        return dispatchArchiveOf(kept, size);
    }
    written.close();
    QDir(kept).removeRecursively();
    DispatchArchive archive = writeDispatchArchive(kept, size);
    writeFile(written.fileName(), sizeText);
    return archive;
}

} // namespace qm::bench
