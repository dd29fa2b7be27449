/*
 * Prepares the current pipe readings for a grid. fillMgnovName rebuilds the work table mgnovName
 * from mgnov and ident, and the query of mgnovNameSql and the age test of readingsOutdated then
 * read that copy, so it has to be filled first. The remaining functions keep no state: they turn
 * one value, field name or menu item into a text, a colour, a pair of limits or a routine name.
 * Field names tie the pieces together, since columns, limits and formats are all looked up by
 * them.
 */
#include "viewer/views/livevalues.h"

#include "common/device.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "platform/tables/error.h"
#include "platform/tables/query.h"
#include "viewer/core/log.h"
#include "viewer/core/viewroutines.h"

#include <QHash>

namespace qm::viewer::live {

namespace {

constexpr char kMgnovName[] = "mgnovName";
constexpr char kDefaultSort[] = "N_QorNit";
constexpr int kReportFreshMinutes = 10;

// In grid order. The blank captions belong to the narrow columns Pp, Pd and Pt, each standing
// right after the value it goes with: PerPress, StPress and Temp.
const LiveColumn kColumns[] = {
    {"N_QorNit", {u"   N", u"   N", u"   N"}, 6},
    {"Name", {u"Имя т/п", u"Назва т/п", u"Pipe name"}, 25},
    {"Dat", {u"  Дата  Время", u"  Дата   Час", u"  Date  Time"}, 20},
    {"CurrSpend", {u"Расход", u"Витрата", u"Flow rate"}, 0},
    {"DaySpend", {u"Q с нач. суток", u"Q з поч. доби", u"Q from day beg."}, 0},
    {"YestSpend", {u"Q за прош. сут.", u"Q за минулу добу", u"Q for yesterday"}, 0},
    {"PerPress", {u"DP/Qру", u"DP/Qру", u"DP/Qwc"}, 0},
    {"Pp", {u" ", u" ", u" "}, 2},
    {"StPress", {u"Давл.", u"Тиск", u"Press"}, 0},
    {"Pd", {u" ", u" ", u" "}, 2},
    {"Temp", {u"Темпер.", u"Темпер.", u"Темпер."}, 0},
    {"Pt", {u" ", u" ", u" "}, 2},
    {"GazPlotnNU", {u"Пл/Тсг", u"Гс/Тсг", u"Dn/Heat."}, 0},
};

bool isVolume(QStringView field)
{
    return field == u"CurrSpend" || field == u"DaySpend" || field == u"YestSpend";
}

// The names of the ident rows by key; the first row of a key wins, as a search finds it.
QHash<int, QString> pipeNames(const tables::Database &live)
{
    // Without an ident table the hash stays empty, and every pipe is then listed with an empty
    // name.
    QHash<int, QString> names;
    if (!live.exists(QStringLiteral("ident")))
        return names;
    tables::Table ident = live.open(QStringLiteral("ident"));
    for (bool more = ident.first(); more; more = ident.next()) {
        const int key = ident.field(u"N_QorNit").asInt();
        if (!names.contains(key))
            names.insert(key, ident.field(u"NameNit").asString());
    }
    return names;
}

} // namespace

QColor readingTimeColour(const QDateTime &reading, const QDateTime &now, int refreshSeconds)
{
    // Exactly twice the period still counts as fresh: at a refresh of 30 seconds, 60 seconds is
    // olive and 61 is fuchsia. A reading dated after now gives a negative difference and stays
    // olive. The product is taken in 64 bits so that a long period cannot overflow.
    return reading.secsTo(now) > 2 * qint64(refreshSeconds) ? kFuchsia : kOlive;
}

std::optional<QColor> limitColour(double value, const granic::Limits &limits)
{
    if (!limits.set())
        return std::nullopt;
    return limits.violatedBy(value) ? QColor(Qt::red) : QColor(Qt::black);
}

std::optional<granic::Limits> limitsOfField(const granic::PipeLimits &pipe, QStringView field)
{
    // One row ties both spellings of a quantity to the same member of PipeLimits. GazPlotnNU has
    // no hourly name, hence the null that the loop must test before it measures the string.
    const struct {
        const char16_t *live; // mgnovName
        const char16_t *hour; // Oper, with the digit of its half
        granic::Limits granic::PipeLimits::*limits;
    } pairs[] = {
        {u"CurrSpend", u"Rasx", &granic::PipeLimits::Rasx}, {u"StPress", u"Davl", &granic::PipeLimits::Davl},
        {u"Temp", u"Temp", &granic::PipeLimits::Temp},       {u"PerPress", u"Perep", &granic::PipeLimits::Perep},
        {u"GazPlotnNU", nullptr, &granic::PipeLimits::Plotn},
    };
    for (const auto &pair : pairs) {
        // The length must be the base name plus one character, so "Rasx1" and "Rasx2" match, while
        // "Rasx", "Rasx3" and "Rasx12" do not.
        const bool hourField = pair.hour && field.size() == QStringView(pair.hour).size() + 1 &&
                               field.startsWith(QStringView(pair.hour)) && (field.endsWith(u'1') || field.endsWith(u'2'));
        if (field == QStringView(pair.live) || hourField)
            return pipe.*pair.limits;
    }
    return std::nullopt;
}

LimitsByPipe readLimits(const tables::Database &work)
{
    LimitsByPipe limits;
    try {
        if (!work.exists(QString::fromLatin1(granic::kTable)))
            return limits;
        tables::Table rows = work.open(QString::fromLatin1(granic::kTable));
        for (bool more = rows.first(); more; more = rows.next()) {
            const int key = rows.field(u"N_QorNit").asInt();
            // The first Granic row of a pipe is kept; later rows with the same key are ignored.
            if (!limits.contains(key))
                limits.insert(key, granic::limitsInRow(rows));
        }
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "the limits are not read, no value is coloured:" << error.message();
        // A failure halfway through would leave limits for some pipes only, so the ones already
        // read are dropped as well.
        limits.clear();
    }
    return limits;
}

std::span<const LiveColumn> liveColumns()
{
    return kColumns;
}

QString liveCellText(QStringView field, const QVariant &value, bool halfSecond, bool showInM3)
{
    // A missing value gives an empty cell; the conversions below would turn it into a zero that
    // looks like a reading.
    if (value.isNull())
        return {};
    // Padded with zeros to five digits: pipe 42 is shown as 00042.
    if (field == u"N_QorNit")
        return QStringLiteral("%1").arg(value.toInt(), 5, 10, QLatin1Char('0'));
    if (field == u"Dat") {
        const QDateTime moment = value.toDateTime();
        const QString text = format::shortDateText(moment.date()) + QLatin1Char(' ') + format::longTimeText(moment.time());
        return halfSecond ? text + QStringLiteral(".5") : text;
    }
    // The value arrives in m3: 12345.6 becomes 12345.6 with showInM3 and 12.346 without it,
    // right-aligned in ten characters.
    if (isVolume(field))
        return showInM3 ? format::asprintf("%10.1f", value.toDouble())
                        : format::asprintf("%10.3f", value.toDouble() * 0.001);
    if (field == u"StPress" || field == u"Temp" || field == u"PerPress")
        return format::asprintf("%8.2f", value.toDouble());
    if (field == u"GazPlotnNU")
        return format::asprintf("%8.4f", value.toDouble());
    // Reached by the name and the narrow flag columns, whose text is shown as it is stored.
    return value.toString();
}

void fillMgnovName(const tables::Database &live, WorkTables &work)
{
    const QString name = QString::fromLatin1(kMgnovName);
    // Comes before the test for mgnov, so that a missing live table leaves an empty grid and not
    // the rows of the previous fill.
    work.Creat('m');
    if (!live.exists(QStringLiteral("mgnov")))
        return;
    const QHash<int, QString> names = pipeNames(live);
    tables::Table readings = live.open(QStringLiteral("mgnov"));
    tables::Table rows = work.folder().open(name);
    tables::Transaction batch(rows);
    for (bool more = readings.first(); more; more = readings.next()) {
        rows.append();
        // Driven by the columns of the work table: a column that mgnov lacks is left unset, and
        // extra columns of mgnov are ignored.
        for (int i = 0; i < rows.fieldCount(); ++i) {
            const QString &field = rows.fields().at(i).name;
            if (field == QLatin1String("Name"))
                continue;
            if (readings.hasField(field))
                rows.field(i).setVariant(readings.field(field).asVariant());
        }
        rows.field(u"Name").setString(names.value(readings.field(u"N_QorNit").asInt()));
        rows.post();
    }
    batch.commit();
}

QString sortFieldOrDefault(const QString &field)
{
    // The comparison ignores case, but the name returned is the schema's own spelling. The
    // caller's text therefore never reaches the SQL that mgnovNameSql builds by concatenation.
    const auto &schema = workTableSchema('m')->fields;
    for (const tables::FieldSpec &column : schema)
        if (field.compare(QLatin1String(column.name), Qt::CaseInsensitive) == 0)
            return QLatin1String(column.name);
    return QLatin1String(kDefaultSort);
}

QString mgnovNameSql(const QString &sortField)
{
    // The field is one of the table's own names, never outside text.
    return QStringLiteral("SELECT * FROM {mgnovName} ORDER BY ") + sortFieldOrDefault(sortField);
}

bool readingsOutdated(const tables::Database &work, const QDateTime &now)
{
    // One old row is enough to answer true. The limit is now minus 600 seconds and the comparison
    // is strict, so a reading exactly ten minutes old still passes; an empty table counts zero and
    // gives false.
    tables::Query oldest(work, QStringLiteral("SELECT COUNT(*) AS n FROM {mgnovName} WHERE Dat < ?"),
                         {now.addSecs(-60 * kReportFreshMinutes)});
    oldest.open();
    return oldest.field(u"n").asInt() > 0;
}

std::optional<QString> popupRoutine(QStringView item, int deviceFamily)
{
    // The device family changes the routine of N18 alone; the other items run the same one for
    // every device.
    const bool controller = deviceFamily == int(FamilyCode::PelmarkController);
    const struct {
        const char16_t *item;
        const char *routine;
    } items[] = {
        {u"N16", routine::sytki},
        {u"N17", routine::hour_switch},
        {u"N18", controller ? routine::avarija23 : routine::avarija},
        {u"N19", routine::vmeshat},
        {u"N20", routine::statpar},
        {u"N21", routine::mgnovP},
        {u"N48", routine::Nakopl},
    };
    for (const auto &entry : items)
        if (item == QStringView(entry.item))
            return QString::fromLatin1(entry.routine);
    return std::nullopt;
}

} // namespace qm::viewer::live
