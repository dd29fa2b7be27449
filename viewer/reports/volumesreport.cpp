/*
 * Builds a list and a parallel set of tab-separated text lines from the saved object tree, with
 * day and month volumes for its pipes and objects. N52Click checks and loads the tree, creates the
 * two work tables, sets up the columns and passes the nodes in tree order to VolumesRun. That
 * class asks VolumeCache for a pipe's volumes first and goes to VolumeReader only on a miss, so
 * the order of the nodes decides which pipe rows find volumes already kept. The tables and the
 * list's columns must exist before the run starts.
 */
#include "viewer/reports/volumesreport.h"

#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "viewer/core/objectfiles.h"
#include "viewer/reports/nodepipes.h"
#include "viewer/views/archivefallback.h"
#include "viewer/views/objecttotals.h"


#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace qm::viewer {

namespace {

constexpr ThreeLanguageText kTitle{u"Данные об объемах тр.проводов и объектов",
                                   u"Данi по об\"емах тр.проводiв та об'ектiв",
                                   u"Data about volumes of pipes and objects"};
constexpr ThreeLanguageText kNameWord{u"Имя", u"Iм'я", u"Name"};
constexpr ThreeLanguageText kTotalWord{u"Итого по", u"Усього по", u"Total of"};
constexpr ThreeLanguageText kTreeMissing{u"Отсутствует конфигурация объектов", u"Вiдсутня конфiгурацiя об'ектiв",
                                         u"Objects configuration is absent"};

const QString kNoData = QStringLiteral("no data");
constexpr int kNameWidth = 16;

QString fitted(const QString &text, int width)
{
    // The last argument cuts longer text, so the result is exactly width characters: a
    // 20-character name keeps its first 16.
    return text.leftJustified(width, QLatin1Char(' '), true);
}

// A pipe's volumes of the day and of the month, in the unit shown.
struct PipeVolumes {
    double day = 0;
    double month = 0;
    // Tells a day whose rows add up to zero from a day without rows, since both leave day at 0.
    bool dayData = false;
};

// The day and month periods and the searches of one run.
class VolumeReader {
  public:
    VolumeReader(NodeReportServices &services, QDate day, QDate monthStart)
        : services_(services), day_(day), monthStart_(monthStart), fallback_(services.search, day),
          inM3_(services.state.settings.ShowInM3)
    {
    }

    // An object's member: a day missing from the live table switches the run to the
    // month copies.
    PipeVolumes ofMember(const PipeStorage &pipe)
    {
        PipeVolumes volumes;
        // The end date is exclusive, so the day period is [day, day + 1).
        std::tie(volumes.day, volumes.dayData) = sum(pipe, day_, day_.addDays(1), Fallback::Remembered);
        // The month is read even when the day had no rows, so an object's month total still counts
        // this pipe.
        volumes.month = sum(pipe, monthStart_, monthStart_.addMonths(1), Fallback::CopyIfRemembered).first;
        return volumes;
    }

    // A pipe node of its own: no new extraction, and no month without a day.
    PipeVolumes ofPipe(const PipeStorage &pipe)
    {
        PipeVolumes volumes;
        std::tie(volumes.day, volumes.dayData) = sum(pipe, day_, day_.addDays(1), Fallback::CopyIfRemembered);
        // Without a day row the month stays 0 and its query is skipped.
        if (volumes.dayData)
            volumes.month = sum(pipe, monthStart_, monthStart_.addMonths(1), Fallback::CopyIfRemembered).first;
        return volumes;
    }

  private:
    // Σ Rasx of the pipe's daily rows of the dates [from, to) in the unit shown, and
    // whether there was a row. The rows of a period in which the firmware changed
    // may stand in two tables.
    std::pair<double, bool> sum(const PipeStorage &pipe, QDate from, QDate to, Fallback mode)
    {
        // A set, so that a table serving both ends of the period is queried once and its rows are
        // not added twice.
        std::set<QString> tables;
        // The period excludes its end, so its last date is to - 1. For a single day both dates are
        // the same; for March they are 1 and 31 March.
        for (const QDate date : {from, to.addDays(-1)})
            if (const std::optional<QString> table = pipe.liveTable('d', date))
                tables.insert(*table);
        double total = 0;
        bool any = false;
        for (const QString &table : tables) {
            if (!services_.varpel.exists(table))
                continue;
            const std::optional<PipeRows> rows = pipe.rowsIn(services_.varpel, table);
            if (!rows)
                continue;
            tables::Query records =
                fallback_.find(table, rows->within(FilterDateTime(from.startOfDay(), to.startOfDay())), mode);
            for (bool more = records.first(); more; more = records.next()) {
                // Each row is converted to the shown unit before it is added, so the sum needs no
                // scaling afterwards.
                total += shownDayVolume(records, pipe, inM3_);
                any = true;
            }
        }
        return {total, any};
    }

    NodeReportServices &services_;
    QDate day_;
    QDate monthStart_;
    // One fallback serves the whole run, so what it remembers from one pipe applies to the pipes
    // after it.
    ArchiveFallback fallback_;
    bool inM3_;
};

// The volumes of the pipes met inside objects: TRasx, and which of them had a day.
class VolumeCache {
  public:
    explicit VolumeCache(const TableRef &cache) : table_(cache.database.open(cache.name)) {}

    std::optional<PipeVolumes> find(int key)
    {
        // A successful locate leaves the table on the found row, and the field reads below depend
        // on that position.
        if (!table_.locate(u"N_QorNit", key))
            return std::nullopt;
        return PipeVolumes{table_.field(u"RasxDay").asDouble(), table_.field(u"RasxMonth").asDouble(),
                           dataPresent_.contains(key)};
    }

    // Appends without looking for an existing row, so the caller must have had a miss from find
    // for this key.
    void keep(int key, const PipeVolumes &volumes)
    {
        table_.append();
        table_.field(u"N_QorNit").setInt(key);
        table_.field(u"RasxDay").setDouble(volumes.day);
        table_.field(u"RasxMonth").setDouble(volumes.month);
        table_.post();
        if (volumes.dayData)
            dataPresent_.insert(key);
    }

  private:
    tables::Table table_;
    // DataPresent: the keys whose day query found a record.
    std::set<int> dataPresent_;
};

class VolumesRun {
  public:
    VolumesRun(NodeReportServices &services, QDate day, const VolumesReport &report)
        : state_(services.state), storages_(services.pipeStorages()),
          reader_(services, day, QDate(state_.view.SelYear, state_.view.SelMonth, 1)), cache_(*report.cache),
          linesRef_(*report.lines), lines_(linesRef_.database.open(linesRef_.name))
    {
        for (const IdentPipe &pipe : identPipes(services.varpel))
            names_.emplace(pipe.key, fitted(pipe.NameNit, kNameWidth));
    }

    // Adds up the members' volumes and then writes either one pipe row for a leaf or a separator
    // and a total for an object. Members that are skipped add nothing to the sums.
    void node(const TNodeRec &record, ViewResult &list)
    {
        double daySum = 0, monthSum = 0;
        std::optional<PipeRow> pipeRow;
        for (const NodeMember &member : record.members) {
            const auto name = names_.find(member.key);
            // The row is set before the member can be skipped, so a leaf with an unknown pipe
            // still shows its key. With several members the last one's row remains.
            const PipeStorage *pipe = storages_.of(member.key);
            // A pipe that ident or the settings no longer know: its own key, no name, no data.
            pipeRow = PipeRow{pipeKeyTexts(member.key, pipe && pipe->ipServed()), QString(kNameWidth, u' '), false};
            if (name == names_.end() || !pipe)
                continue;
            const PipeVolumes volumes = record.leaf ? pipeVolumes(*pipe) : memberVolumes(*pipe);
            daySum += volumes.day;
            monthSum += volumes.month;
            pipeRow->name = name->second;
            pipeRow->dayData = volumes.dayData;
        }
        // Both texts have three decimals and are padded on the left: 12.5 becomes 12.500, in 10
        // characters for the day and 13 for the month.
        const QString dayText = format::asprintf("%10.3f", daySum);
        const QString monthText = format::asprintf("%13.3f", monthSum);
        if (record.leaf)
            addPipeRow(pipeRow, dayText, monthText, list);
        else
            addObjectRows(record.name, dayText, monthText, list);
    }

  private:
    struct PipeRow {
        PipeKeyTexts key;
        QString name;
        bool dayData = false;
    };

    // Keeps what it reads, so a pipe that belongs to two objects is queried for the first and
    // taken from the cache for the second.
    PipeVolumes memberVolumes(const PipeStorage &pipe)
    {
        if (const std::optional<PipeVolumes> kept = cache_.find(pipe.pipeKey()))
            return *kept;
        const PipeVolumes volumes = reader_.ofMember(pipe);
        cache_.keep(pipe.pipeKey(), volumes);
        return volumes;
    }

    // Uses volumes kept by an earlier object but does not keep its own. An object later in the
    // tree therefore still reads the pipe through ofMember, with that method's fallback mode.
    PipeVolumes pipeVolumes(const PipeStorage &pipe)
    {
        if (const std::optional<PipeVolumes> kept = cache_.find(pipe.pipeKey()))
            return *kept;
        return reader_.ofPipe(pipe);
    }

    void addPipeRow(const std::optional<PipeRow> &pipe, const QString &dayText, const QString &monthText,
                    ViewResult &list)
    {
        // A leaf without members has no row, so it gets empty key and name cells and no day data.
        const PipeRow row = pipe.value_or(PipeRow{});
        // Only the day cell is replaced when there is no data; the month cell keeps its number,
        // such as 0.000.
        const QString day = row.dayData ? dayText : kNoData;
        list.rows.append(ViewRow{row.key.group, {row.key.address, row.key.run, row.name, day, monthText}});
        appendLine(QStringList{row.key.group, row.key.address, row.key.run, row.name, day, monthText}.join(u'\t'));
    }

    void addObjectRows(const QString &nodeName, const QString &dayText, const QString &monthText, ViewResult &list)
    {
        QStringList separator{QStringLiteral("----")};
        // The group cell and the first separator cell cover columns 0 and 1, so the dashes start
        // at column 2. With six columns this adds four cells.
        for (qsizetype column = 2; column < list.columns.size(); ++column)
            separator.append(QString(10, QLatin1Char('-')));
        list.rows.append(ViewRow{QStringLiteral("--"), separator});
        const QString name = fitted(nodeName.isEmpty() ? state_.settings.FirmName : nodeName, kNameWidth);
        const QString totalWord = inLanguage(kTotalWord, state_.Language);
        // The two leading tabs leave the group and address fields empty, which puts the total word
        // in the run field and the name and volumes under those of the pipe lines.
        Summa(state_.reports, linesRef_,
              QStringLiteral("\t\t") + totalWord + u'\t' + name + u'\t' + dayText + u'\t' + monthText);
        list.rows.append(ViewRow{QStringLiteral(" "), {QStringLiteral(" "), totalWord, name, dayText, monthText}});
    }

    void appendLine(const QString &line)
    {
        lines_.append();
        lines_.field(u"Stroka").setString(line);
        lines_.post();
    }

    // Members are initialized in the order declared here: reader_ is built from state_, and lines_
    // from linesRef_, so each must stay after the one it uses.
    ViewerState &state_;
    PipeStorages storages_;
    VolumeReader reader_;
    VolumeCache cache_;
    TableRef linesRef_;
    tables::Table lines_;
    std::map<int, QString> names_;
};

struct Captions {
    QStringList columns;
    QString heading;
};

Captions captionsOf(const ViewerState &state, QDate day)
{
    const LangTexts &texts = state.texts;
    const QString nameWord = inLanguage(kNameWord, state.Language);
    const QString unit = state.settings.ShowInM3 ? state.context.MassOrVolUnit : state.context.MassOrVolUnitK;
    const QString dayColumn = QStringLiteral("Q,") + unit + texts.TxtFor + format::shortDateText(day).left(5);
    // Month names are indexed from zero, so March, month 3, is element 2.
    const QString monthColumn =
        QStringLiteral("Q,") + unit + texts.TxtFor + texts.MonthNames.at(std::size_t(state.view.SelMonth - 1));
    return {{QStringLiteral("N"), texts.TxtCalcAbbr, texts.TxtLineAbbr, nameWord, dayColumn, monthColumn},
            QStringLiteral("N  ") + texts.TxtCalcAbbr + u' ' + texts.TxtLineAbbr + QStringLiteral("    ") + nameWord +
                QStringLiteral("        ") + dayColumn + QStringLiteral("   ") + monthColumn};
}

} // namespace

PipeKeyTexts pipeKeyTexts(int pipeKey, bool callsIn)
{
    // The whole key without its last digit is the number here: 20453 gives 2045 and 3. Justifying
    // to 3 only pads and does not cut the longer number.
    if (callsIn)
        return {QStringLiteral("  "), QString::number(pipeKey / 10).rightJustified(3), QString::number(pipeKey % 10)};
    return {QString::number(pipeKey / 10000).rightJustified(2), QString::number(pipeKey % 10000 / 10).rightJustified(3),
            QString::number(pipeKey % 10)};
}

VolumesReport N52Click(NodeReportServices &services)
{
    ViewerState &state = services.state;
    VolumesReport report;
    const QString folder = state.folders.ObjectsDir;
    if (!objectTreeSaved(folder, services.varpel.options())) {
        services.feedback.inform(inLanguage(kTreeMissing, state.Language));
        return report;
    }
    const LoadedObjectTree tree = loadObjectTree(folder, services.varpel.options(), services.fileRetry);
    if (!tree.ok()) {
        services.feedback.inform(tree.problem);
        return report;
    }
    // Set only after both tree checks, so a run that stops there leaves the current data kind as
    // it was.
    state.view.CurDataKind = 'o';
    // The day may fall in the month before the selected one: for 1 March it is the last day of
    // February, while the month column still covers March.
    const QDate day = QDate(state.view.SelYear, state.view.SelMonth, state.view.SelDay).addDays(-1);
    // Both tables must be set before VolumesRun is constructed, because its constructor
    // dereferences them unchecked.
    report.lines = services.work.Creat('s').front();
    report.cache = services.work.Creat('r').front();
    report.title = inLanguage(kTitle, state.Language);
    const Captions captions = captionsOf(state, day);
    report.heading = captions.heading;
    report.list.Label1 = report.title;
    // The key and name columns fit their cells, the others their captions.
    const int widths[] = {kWidthFitContents, kWidthFitCaption, kWidthFitContents,
                          kWidthFitContents, kWidthFitCaption, kWidthFitCaption};
    // The captions and widths are paired by position, so a new column needs an entry in both. The
    // columns must be in place before the run, which sizes its separator rows by them.
    for (qsizetype column = 0; column < captions.columns.size(); ++column)
        report.list.columns.append(ViewColumn{captions.columns.at(column), widths[column]});

    VolumesRun run(services, day, report);
    for (const TreeNode &node : tree.table.nodes())
        run.node(node.record, report.list);
    return report;
}

} // namespace qm::viewer
