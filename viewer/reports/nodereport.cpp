/*
 * Builds the node report of one gas day by walking the ident rows once. N46Click makes the work
 * table, reads the pipe list, opens Granic through NodeLimits and makes one NodeDayReader for the
 * run. For each pipe the reader gathers daily rows, alarms and interventions into a PipeDay, which
 * appendLine posts as a line while the loop adds the volume to the node total. A pipe without
 * daily rows still gets its line and is named in leftOut. The services are held by reference and
 * must outlive the run.
 */
#include "viewer/reports/nodereport.h"

#include "viewer/reports/nodepipes.h"

#include "common/granic.h"
#include "platform/format/printf.h"
#include "platform/tables/error.h"
#include "viewer/core/formatting.h"
#include "viewer/core/log.h"
#include "viewer/views/archivefallback.h"
#include "viewer/views/granictable.h"

#include <optional>
#include <vector>

namespace qm::viewer {

namespace {

constexpr ThreeLanguageText kTitle{u"ИНФОРМАЦИЯ ПО УЗЛУ за ", u"IНФОРМАЦIЯ ПО ВУЗЛУ за ", u"INFORMATION OF NODE for "};
constexpr ThreeLanguageText kYearWord{u" года", u" року", u" year"};

// One BotchSc line: the day's sums and the marks.
struct PipeDay {
    double volume = 0; // in the unit shown
    double pressure = 0;
    double temperature = 0;
    double dp = 0;
    int records = 0;
    bool Rc = false, Dc = false, Tc = false, Pc = false;
    bool alarms = false;
    bool interventions = false;

    // Limits are tested on each row's own values, not on the sums or means, so one row out of
    // range marks the day even when the mean lies inside. A mark once set stays set.
    void add(const tables::Query &rows, double volume_, const granic::PipeLimits &limits)
    {
        const double davl = rows.field("Davl").asDouble();
        const double temp = rows.field("Temp").asDouble();
        const double perep = rows.field("Perep").asDouble();
        Rc = Rc || limits.Rasx.violatedBy(volume_);
        Dc = Dc || limits.Davl.violatedBy(davl);
        Tc = Tc || limits.Temp.violatedBy(temp);
        Pc = Pc || limits.Perep.violatedBy(perep);
        volume += volume_;
        pressure += davl;
        temperature += temp;
        dp += perep;
        ++records;
    }
    // The sums of pressure, temperature and differential pressure become means.
    void average()
    {
        // Without rows the division would be 0 by 0 and leave NaN in the means.
        if (records == 0)
            return;
        pressure /= records;
        temperature /= records;
        dp /= records;
    }
};

// One run of the report: the gas day, the pipes' storage and the searches.
class NodeDayReader {
  public:
    NodeDayReader(NodeReportServices &services, QDate day)
        : services_(services), day_(day), storages_(services.pipeStorages()), fallback_(services.search, day),
          inM3_(services.state.settings.ShowInM3)
    {
    }

    PipeDay read(const IdentPipe &identPipe, const granic::PipeLimits &limits)
    {
        PipeDay day;
        const PipeStorage *pipe = storages_.of(identPipe.key);
        // A pipe without a storage comes back with no records, so it is printed blank and listed
        // in leftOut like a pipe without a row.
        if (!pipe)
            return day;
        // The pipe's own gas day, from its own contract hour.
        const QTime hour = pipe->identity().contractHour;
        // The period is built for each pipe, since two pipes of one node may have different
        // contract hours and so different bounds for the same gas day.
        const SqlFilter period = FilterDays(day_, day_.addDays(1), DayTimes{hour, hour, hour});
        if (std::optional<tables::Query> records = search(*pipe, 'd', period)) {
            for (bool more = records->first(); more; more = records->next())
                day.add(*records, shownDayVolume(*records, *pipe, inM3_), limits);
        }
        day.average();
        day.alarms = any(search(*pipe, 'a', period));
        day.interventions = any(search(*pipe, 'u', period));
        return day;
    }

  private:
    // The pipe's rows of a letter in the table the adapter keeps them in; nothing
    // when it keeps none there.
    std::optional<tables::Query> search(const PipeStorage &pipe, char letter, const SqlFilter &period)
    {
        // The table name depends on the letter and the day. It is checked for existence first, so
        // a missing table reads as no rows and does not end the report with an error.
        const std::optional<QString> table = pipe.liveTable(letter, day_);
        if (!table || !services_.varpel.exists(*table))
            return std::nullopt;
        const std::optional<PipeRows> rows = pipe.rowsIn(services_.varpel, *table);
        if (!rows)
            return std::nullopt;
        return fallback_.find(*table, rows->within(period), Fallback::Remembered);
    }

    // Relies on the query standing on its first row after the search: eof there means that the
    // period is empty. A search that was not made counts as none.
    static bool any(const std::optional<tables::Query> &rows) { return rows && !rows->eof(); }

    NodeReportServices &services_;
    QDate day_;
    PipeStorages storages_;
    ArchiveFallback fallback_;
    bool inM3_;
};

// The limits of every pipe, from Granic opened as the viewer opens it; a pipe whose
// row cannot be read has none.
class NodeLimits {
  public:
    explicit NodeLimits(NodeReportServices &services) : work_(services.work.folder())
    {
        // A failed opening is only remembered here; of() then gives empty limits for every pipe
        // and the report still runs.
        open_ = OpenGranic(work_, services.feedback, services.state.Language, services.granicTries).has_value();
    }

    granic::PipeLimits of(int N_QorNit) const
    {
        if (!open_)
            return {};
        try {
            // The error is caught for the single pipe, so one unreadable row costs that pipe its
            // limits and the other pipes keep theirs. A row that is simply absent gives empty
            // limits without a warning.
            return granic::limitsOf(work_, N_QorNit).value_or(granic::PipeLimits{});
        } catch (const tables::Error &error) {
            qCWarning(lcViewer).noquote()
                << QStringLiteral("the limits of pipe %1 are not read: %2").arg(N_QorNit).arg(error.message());
            return {};
        }
    }

  private:
    tables::Database work_;
    bool open_ = false;
};

// A pipe without a daily row keeps its values blank: no device told them.
void appendLine(tables::Table &lines, const IdentPipe &pipe, const PipeDay &day)
{
    lines.append();
    lines.field(u"N_QorNit").setInt(pipe.N_QorNit);
    lines.field(u"Name_Nit").setString(pipe.NameNit);
    if (day.records > 0) {
        lines.field(u"Rasx").setDouble(day.volume);
        lines.field(u"Davl").setDouble(day.pressure);
        lines.field(u"Temp").setDouble(day.temperature);
        lines.field(u"Perep").setDouble(day.dp);
    }
    lines.field(u"Rc").setBool(day.Rc);
    lines.field(u"Dc").setBool(day.Dc);
    lines.field(u"Tc").setBool(day.Tc);
    lines.field(u"Pc").setBool(day.Pc);
    lines.field(u"Av").setString(day.alarms ? QStringLiteral("A") : QStringLiteral(" "));
    lines.field(u"Vm").setString(day.interventions ? QStringLiteral("B") : QStringLiteral(" "));
    lines.post();
}

} // namespace

QString nodeReportTitle(QDate day, const LangTexts &texts, UiLanguage language)
{
    // MonthNames counts from 0, so March, month 3, is taken from index 2. The day has two digits,
    // so the 5th prints as "05".
    return inLanguage(kTitle, language) + format::asprintf("%.2d", day.day()) + QLatin1Char(' ') +
           texts.MonthNames.at(std::size_t(day.month() - 1)) + QLatin1Char(' ') + format::asprintf("%.4d", day.year()) +
           inLanguage(kYearWord, language);
}

NodeReport N46Click(NodeReportServices &services)
{
    const ViewerState &state = services.state;
    // The calendar date is the day on which the gas day ends: 1 March 2024 selected gives the
    // report of 29 February 2024.
    const QDate day = QDate(state.view.SelYear, state.view.SelMonth, state.view.SelDay).addDays(-1);
    NodeReport report{services.work.Creat('p').front(), nodeReportTitle(day, state.texts, state.Language), QString(),
                      day, QString()};

    const std::vector<IdentPipe> pipes = identPipes(services.varpel);
    const NodeLimits limits(services);
    NodeDayReader reader(services, day);
    tables::Table lines = report.lines.database.open(report.lines.name);
    double nodeTotal = 0;
    bool anyDay = false;
    QStringList leftOut;
    for (const IdentPipe &pipe : pipes) {
        const PipeDay pipeDay = reader.read(pipe, limits.of(pipe.N_QorNit));
        // The total adds the unrounded volumes and is rounded once, when it is formatted. It can
        // therefore differ in the last digit from a sum of printed lines.
        nodeTotal += pipeDay.volume;
        anyDay = anyDay || pipeDay.records > 0;
        // The outer trim removes the joining space when the name is empty, so such a pipe is
        // listed by its number alone.
        if (pipeDay.records == 0)
            leftOut.append(QStringList{QString::number(pipe.N_QorNit), pipe.NameNit.trimmed()}
                               .join(QLatin1Char(' '))
                               .trimmed());
        appendLine(lines, pipe, pipeDay);
    }
    report.total = anyDay ? format::asprintf("%8.3f", nodeTotal) : kMissingValue;
    report.leftOut = leftOut.join(QStringLiteral(", "));
    return report;
}

} // namespace qm::viewer
