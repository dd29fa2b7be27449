#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <optional>

// The filters of the viewer's searches over a live or archived table: which pipe,
// line and period a view or report reads. A filter is a typed value with two
// renderings: text() is the condition as the viewer has always written it (for
// ScratchText, captions and logs), and whereSql() with parameters() is the condition
// of a tables::Query, with "?" marks and bound values. Only an integer pipe key, a
// line number, date-times and the values of the callers' own conditions reach a
// query; field names come from this code and the callers' code, never from outside
// text.
namespace qm::viewer {

// In takes a QVariantList of values, each bound on its own.
enum class Comparison { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, In };

// A further condition that a view adds to a filter ("N_QorNit>0", a day number, the
// key of a "Types" table).
struct FilterCondition {
    QString field;
    Comparison comparison = Comparison::Equal;
    QVariant value;

    bool operator==(const FilterCondition &) const = default;
};

// The period of a filter: DAT from `from` (inclusive) to `to` (exclusive), both
// wall-clock readings in whole seconds, as the tables store times. `withTime` says
// whether the bound texts carry the time ("01.03.2012 10:00:00") or the date alone
// ("01.03.2012", that is midnight).
struct FilterBounds {
    QDateTime from;
    QDateTime to;
    bool withTime = true;

    QString fromText() const;
    QString toText() const;

    bool operator==(const FilterBounds &) const = default;
};

// The times of the gas day that the day filters put on their bounds: the start and
// the end of the day's hours and the contract hour of the selected pipe.
struct DayTimes {
    QTime dayStart;
    QTime dayEnd;
    QTime contractHour;
};

class SqlFilter {
  public:
    // Every row.
    SqlFilter() = default;
    SqlFilter(std::optional<std::int32_t> pipeKey, std::optional<int> line, std::optional<FilterBounds> bounds);

    const std::optional<std::int32_t> &pipeKey() const { return pipeKey_; }
    const std::optional<int> &line() const { return line_; }
    const std::optional<FilterBounds> &bounds() const { return bounds_; }
    const QList<FilterCondition> &conditions() const { return conditions_; }

    // Adds a condition that the rows must meet as well. Throws tables::Error
    // (Invalid) for a field name that is not one.
    SqlFilter &where(const QString &field, Comparison comparison, const QVariant &value);

    // "(N_QorNit=214) and (DAT >='01.03.2012 10:00:00') and (DAT <'02.03.2012 10:00:00')"
    QString text() const;

    // "\"N_QorNit\" = ? AND \"DAT\" >= ? AND \"DAT\" < ?" with parameters() in the
    // order of the marks; empty for a filter without conditions.
    QString whereSql() const;
    QVariantList parameters() const;

    bool operator==(const SqlFilter &) const = default;

  private:
    std::optional<std::int32_t> pipeKey_;
    std::optional<int> line_;
    std::optional<FilterBounds> bounds_;
    QList<FilterCondition> conditions_;
};

// The builders. The lower bound is inclusive, the upper one exclusive. The builders
// that put a time of the gas day on their bounds take dates.
SqlFilter FilterPipeDateTime(std::int32_t pipeKey, const QDateTime &from, const QDateTime &to);
SqlFilter FilterPipeLineDateTime(std::int32_t pipeKey, int line, const QDateTime &from, const QDateTime &to);
SqlFilter FilterPipe(std::int32_t pipeKey);
// From the day start of `from` to the contract hour of `to`.
SqlFilter FilterPipeDays(std::int32_t pipeKey, QDate from, QDate to, const DayTimes &times);
// From the day start of `from` to the day end of `to`.
SqlFilter FilterPipeDaysHours(std::int32_t pipeKey, QDate from, QDate to, const DayTimes &times);
SqlFilter FilterPipeLineDaysHours(std::int32_t pipeKey, int line, QDate from, QDate to, const DayTimes &times);
// From midnight of `from` to midnight of `to`.
SqlFilter FilterPipeDates(std::int32_t pipeKey, QDate from, QDate to);
// As FilterPipeDays, for every pipe.
SqlFilter FilterDays(QDate from, QDate to, const DayTimes &times);
// As FilterPipeDateTime, for every pipe.
SqlFilter FilterDateTime(const QDateTime &from, const QDateTime &to);

// The viewer's current filter with the bound texts that captions read
// (FilterFromText, FilterToText): those of the last filter that had bounds, since a
// filter without bounds (FilterPipe) leaves them as they were.
class CurrentFilter {
  public:
    void set(const SqlFilter &filter);

    const SqlFilter &filter() const { return filter_; }
    const QString &FilterFromText() const { return fromText_; }
    const QString &FilterToText() const { return toText_; }

  private:
    SqlFilter filter_;
    QString fromText_;
    QString toText_;
};

} // namespace qm::viewer
