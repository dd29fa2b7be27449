/*
 * Builds a filter over archive records from an optional pipe, line and time span plus further
 * field conditions, and renders it in two forms. text() writes the values into the text, while
 * whereSql() leaves question marks that parameters() fills by position, so those two must walk the
 * parts in the same order. The free functions make filters for common spans, each including its
 * start and excluding its end. CurrentFilter keeps a filter together with the texts of its bounds.
 */
#include "viewer/core/sqlfilter.h"

#include "common/wallclock.h"
#include "platform/tables/error.h"
#include "platform/tables/field.h"
#include "viewer/core/formatting.h"

#include <QStringList>

namespace qm::viewer {

namespace {

// Used by both renderings, so the text and the SQL name the same columns.
const QString kPipeField = QStringLiteral("N_QorNit");
const QString kLineField = QStringLiteral("Nitka");
const QString kDateField = QStringLiteral("DAT");

QString operatorText(Comparison comparison)
{
    switch (comparison) {
    case Comparison::Equal:
        return QStringLiteral("=");
    case Comparison::NotEqual:
        return QStringLiteral("<>");
    case Comparison::Less:
        return QStringLiteral("<");
    case Comparison::LessOrEqual:
        return QStringLiteral("<=");
    case Comparison::Greater:
        return QStringLiteral(">");
    case Comparison::GreaterOrEqual:
        return QStringLiteral(">=");
    case Comparison::In:
        // Carries its own blanks, because text() sets field, operator and value side by side:
        // "Nitka in (1,2)", but "Nitka=1".
        return QStringLiteral(" in ");
    }
    return {};
}

// Doubles each quote inside, so that it does not end the literal: O'Neil becomes 'O''Neil'. The
// text is taken by value because replace() edits it in place.
QString quotedText(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
}

QString valueText(const QVariant &value)
{
    switch (value.typeId()) {
    // Lists are rendered item by item through this same function, so each item is quoted by its
    // own type: 1 and "a" give (1,'a').
    case QMetaType::QVariantList: {
        QStringList items;
        for (const QVariant &item : value.toList())
            items.append(valueText(item));
        return QLatin1Char('(') + items.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    case QMetaType::QDateTime:
        return quotedText(FormatDateTimeDots(value.toDateTime()));
    case QMetaType::QDate:
        return quotedText(FormatDateDots(value.toDate()));
    case QMetaType::QTime:
        return quotedText(FormatTimeColons(value.toTime()));
    case QMetaType::QString:
        return quotedText(value.toString());
    default:
        return value.toString();
    }
}

// Drops the fraction, 10:00:00.750 becoming 10:00:00, so the bounds sent as parameters equal the
// ones shown, whose texts go down to seconds.
QDateTime wholeSeconds(const QDateTime &moment)
{
    const int msec = moment.time().msec();
    return msec == 0 ? moment : moment.addMSecs(-msec);
}

// Stored times are wall-clock readings (common/wallclock.h): a bound is a date and
// time as written, also one in the hour that the change to summer time skips.
FilterBounds boundsAt(const QDateTime &from, const QDateTime &to, bool withTime = true)
{
    return {wholeSeconds(wallClock(from)), wholeSeconds(wallClock(to)), withTime};
}

// The first time belongs to the first day and the second to the last day: 1 to 3 March with 10:00
// and 10:00 is one unbroken span of 48 hours, not ten o'clock on each day.
FilterBounds dayBounds(QDate from, QTime fromTime, QDate to, QTime toTime)
{
    return boundsAt(wallClock(from, fromTime), wallClock(to, toTime));
}

} // namespace

QString FilterBounds::fromText() const
{
    return withTime ? FormatDateTimeDots(from) : FormatDateDots(from.date());
}

QString FilterBounds::toText() const
{
    return withTime ? FormatDateTimeDots(to) : FormatDateDots(to.date());
}

SqlFilter::SqlFilter(std::optional<std::int32_t> pipeKey, std::optional<int> line, std::optional<FilterBounds> bounds)
    : pipeKey_(pipeKey), line_(line), bounds_(std::move(bounds))
{
}

SqlFilter &SqlFilter::where(const QString &field, Comparison comparison, const QVariant &value)
{
    // The name goes into text() as it stands, so it is checked before it is stored; a bad one
    // throws and leaves the filter as it was. Returning the filter lets calls be chained.
    if (!tables::isValidFieldName(field))
        throw tables::Error(tables::ErrorKind::Invalid,
                            QStringLiteral("invalid field name \"%1\" in a filter").arg(field));
    conditions_.append({field, comparison, value});
    return *this;
}

QString SqlFilter::text() const
{
    QStringList parts;
    QStringList pipe;
    if (pipeKey_)
        pipe.append(kPipeField + QLatin1Char('=') + QString::number(*pipeKey_));
    if (line_)
        pipe.append(kLineField + QLatin1Char('=') + QString::number(*line_));
    // Pipe and line share one pair of parentheses, while each later condition has its own:
    // "(N_QorNit=5 and Nitka=2) and (DAT >='...') and (DAT <'...')".
    if (!pipe.isEmpty())
        parts.append(QLatin1Char('(') + pipe.join(QLatin1String(" and ")) + QLatin1Char(')'));
    if (bounds_) {
        parts.append(QLatin1Char('(') + kDateField + QLatin1String(" >='") + bounds_->fromText() + QLatin1String("')"));
        parts.append(QLatin1Char('(') + kDateField + QLatin1String(" <'") + bounds_->toText() + QLatin1String("')"));
    }
    for (const FilterCondition &condition : conditions_)
        parts.append(QLatin1Char('(') + condition.field + operatorText(condition.comparison) +
                     valueText(condition.value) + QLatin1Char(')'));
    // A filter without any part gives an empty text, which a caller must not put after a bare
    // WHERE; whereSql() behaves alike.
    return parts.join(QLatin1String(" and "));
}

QString SqlFilter::whereSql() const
{
    QStringList parts;
    // Adds one mark, for which parameters() must supply exactly one value.
    const auto compare = [&parts](const QString &field, Comparison comparison) {
        parts.append(tables::quoted(field) + QLatin1Char(' ') + operatorText(comparison) + QLatin1String(" ?"));
    };
    // Adds a mark for each item, since one mark cannot stand for a list: three values give "IN (?,
    // ?, ?)".
    const auto among = [&parts](const QString &field, const QVariantList &values) {
        const QStringList marks(values.size(), QStringLiteral("?"));
        parts.append(tables::quoted(field) + QLatin1String(" IN (") + marks.join(QLatin1String(", ")) +
                     QLatin1Char(')'));
    };
    if (pipeKey_)
        compare(kPipeField, Comparison::Equal);
    if (line_)
        compare(kLineField, Comparison::Equal);
    if (bounds_) {
        // The end is excluded, so a record exactly on the border of two adjoining spans falls into
        // the later one only.
        compare(kDateField, Comparison::GreaterOrEqual);
        compare(kDateField, Comparison::Less);
    }
    for (const FilterCondition &condition : conditions_) {
        if (condition.comparison == Comparison::In)
            among(condition.field, condition.value.toList());
        else
            compare(condition.field, condition.comparison);
    }
    return parts.join(QLatin1String(" AND "));
}

// Any change to the order or number of marks in whereSql() needs the same change here, or values
// land on the wrong fields.
QVariantList SqlFilter::parameters() const
{
    QVariantList values;
    if (pipeKey_)
        values.append(*pipeKey_);
    if (line_)
        values.append(*line_);
    if (bounds_) {
        // The full date and time is bound even when withTime is false; that flag affects the texts
        // alone.
        values.append(bounds_->from);
        values.append(bounds_->to);
    }
    for (const FilterCondition &condition : conditions_) {
        // The list is appended item by item, matching the marks made for it, and not as a single
        // nested value.
        if (condition.comparison == Comparison::In)
            values.append(condition.value.toList());
        else
            values.append(condition.value);
    }
    return values;
}

SqlFilter FilterPipeDateTime(std::int32_t pipeKey, const QDateTime &from, const QDateTime &to)
{
    return {pipeKey, std::nullopt, boundsAt(from, to)};
}

SqlFilter FilterPipeLineDateTime(std::int32_t pipeKey, int line, const QDateTime &from, const QDateTime &to)
{
    return {pipeKey, line, boundsAt(from, to)};
}

SqlFilter FilterPipe(std::int32_t pipeKey) { return {pipeKey, std::nullopt, std::nullopt}; }

// Ends at the contract hour of the last day: with a day start of 00:00 and a contract hour of
// 10:00, 1 to 2 March runs from 1 March 00:00 up to 2 March 10:00. FilterPipeDaysHours differs
// only in ending at dayEnd.
SqlFilter FilterPipeDays(std::int32_t pipeKey, QDate from, QDate to, const DayTimes &times)
{
    return {pipeKey, std::nullopt, dayBounds(from, times.dayStart, to, times.contractHour)};
}

SqlFilter FilterPipeDaysHours(std::int32_t pipeKey, QDate from, QDate to, const DayTimes &times)
{
    return {pipeKey, std::nullopt, dayBounds(from, times.dayStart, to, times.dayEnd)};
}

SqlFilter FilterPipeLineDaysHours(std::int32_t pipeKey, int line, QDate from, QDate to, const DayTimes &times)
{
    return {pipeKey, line, dayBounds(from, times.dayStart, to, times.dayEnd)};
}

SqlFilter FilterPipeDates(std::int32_t pipeKey, QDate from, QDate to)
{
    // Both bounds are midnights and are shown as dates. The end is excluded, so 1 to 3 March
    // covers the 1st and 2nd; a caller who wants the 3rd passes the 4th.
    return {pipeKey, std::nullopt, boundsAt(wallClock(from, QTime(0, 0)), wallClock(to, QTime(0, 0)), false)};
}

// The span of FilterPipeDays, for all pipes.
SqlFilter FilterDays(QDate from, QDate to, const DayTimes &times)
{
    return {std::nullopt, std::nullopt, dayBounds(from, times.dayStart, to, times.contractHour)};
}

SqlFilter FilterDateTime(const QDateTime &from, const QDateTime &to)
{
    return {std::nullopt, std::nullopt, boundsAt(from, to)};
}

void CurrentFilter::set(const SqlFilter &filter)
{
    filter_ = filter;
    // A filter without bounds leaves the earlier texts standing, so they belong to the last filter
    // that had bounds and not necessarily to the current one.
    if (filter.bounds()) {
        fromText_ = filter.bounds()->fromText();
        toText_ = filter.bounds()->toText();
    }
}

} // namespace qm::viewer
