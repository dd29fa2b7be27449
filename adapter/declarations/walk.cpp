#include "adapter/declarations/walk.h"

#include "adapter/declarations/recordcursor.h"
#include "common/wallclock.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

namespace qm::adapter {

namespace {

constexpr double kNearFloat = 0.0001;
constexpr double kRelativeFloat = 0.00001;

bool valueMatches(const CheckValue &check, const RecordCursor &record, const PacketContext &context,
                  const StoredValue &v)
{
    using Kind = CheckValue::Kind;
    switch (check.kind) {
    case Kind::None:
        return false;
    case Kind::Byte:
        return record.u8(check.offset) == v.integer;
    case Kind::Word:
        return record.u16(check.offset) == v.integer;
    case Kind::FloatNear:
        return std::abs(record.f32(check.offset) - v.real) < kNearFloat;
    case Kind::FloatRelative: {
        double x = record.f32(check.offset);
        if (check.thousands && !(check.undividedForCondensate && context.ident.Kondens == 1))
            x /= 1000;
        return std::abs(x - v.real) <= std::abs(v.real) * kRelativeFloat;
    }
    case Kind::Int32Near:
        return std::abs(qint64(record.i32(check.offset)) - v.integer) <= 1;
    case Kind::Int64:
        return record.i64(check.offset) == v.integer;
    }
    return false;
}

// Not stored yet by its time: later than T, or at T when T is the pipe's start.
template <typename Stamp> bool newerThanLast(const Stamp &record, const Stamp &last, const LastStored &stored)
{
    return record > last || (stored.isPipeStart && record == last);
}

// What a record's time alone says of it: new, to be skipped, or to be looked up.
enum class ByTime { New, Skipped, LookedUp };

// `latest`: the latest time that is not in the future.
ByTime byTime(const WalkSpec &walk, const PacketContext &context, const QDateTime &time, const QDateTime &latest)
{
    const QDateTime &last = context.last.time;
    const bool bounded = last.isValid();
    const bool newer = !bounded || newerThanLast(time, last, context.last);
    const bool future = time > latest;
    switch (walk.kind) {
    case WalkKind::Plain:
        return newer ? ByTime::New : ByTime::LookedUp;
    case WalkKind::PlainNoFuture:
    case WalkKind::Compared:
        if (future)
            return ByTime::Skipped;
        return newer ? ByTime::New : ByTime::LookedUp;
    case WalkKind::PlainOnDates:
        return !bounded || newerThanLast(time.date(), last.date(), context.last) ? ByTime::New : ByTime::LookedUp;
    case WalkKind::Located:
        return newer && !future ? ByTime::New : ByTime::LookedUp;
    case WalkKind::All:
    case WalkKind::Index:
        break;
    }
    return ByTime::New;
}

RecordCursor recordAt(const WalkInput &input, int i)
{
    return RecordCursor(input.data, qsizetype(i) * input.recordSize, input.recordSize);
}

std::optional<QDateTime> timeOf(const WalkSpec &walk, const WalkInput &input, const RecordCursor &record)
{
    return recordTime(record.bytes(), walk.time, input.context->contractHour);
}

// The stretch of time the row of a record stamped `time` bears: its decoder keeps
// the time no coarser than the walk reads it, and may keep it finer (the start
// minute of a day the walk reads by its hour or date, half a second).
std::pair<QDateTime, QDateTime> rowStretch(const WalkSpec &walk, const QDateTime &time)
{
    const RecordTimeLayout &layout = walk.time;
    const QDate date = time.date();
    if (layout.day < 0) {
        const QDateTime month = wallClock(QDate(date.year(), date.month(), 1), QTime(0, 0));
        return {month, month.addMonths(1)};
    }
    if (walk.kind == WalkKind::PlainOnDates || layout.clock == RecordTimeLayout::Clock::ContractHour ||
        layout.hour < 0) {
        const QDateTime day = wallClock(date, QTime(0, 0));
        return {day, day.addDays(1)};
    }
    const QTime clock = time.time();
    if (layout.minute < 0) {
        const QDateTime hour = wallClock(date, QTime(clock.hour(), 0));
        return {hour, hour.addSecs(3600)};
    }
    if (layout.second < 0) {
        const QDateTime minute = wallClock(date, QTime(clock.hour(), clock.minute()));
        return {minute, minute.addSecs(60)};
    }
    const QDateTime second = wallClock(date, QTime(clock.hour(), clock.minute(), clock.second()));
    return {second, second.addSecs(1)};
}

class TimeWalk {
  public:
    TimeWalk(const WalkSpec &walk, const WalkInput &input)
        : walk_(walk), input_(input), context_(*input.context),
          // Before the pipe's first row only the located walk looks records up: the
          // others skip what lies before the pipe's start.
          looksUp_(walk.kind == WalkKind::Located || (context_.last.time.isValid() && !context_.last.isPipeStart)),
          latest_(input.now.addSecs(walk.marginSeconds))
    {
    }

    std::vector<WalkedRecord> records()
    {
        const int count = recordCount(input_.data.size(), input_.recordSize);
        std::vector<WalkedRecord> chosen;
        chosen.reserve(std::size_t(std::max(count, 0)));
        for (int i = 0; i < count; ++i) {
            const RecordCursor record = recordAt(input_, i);
            std::optional<QDateTime> time = timeOf(walk_, input_, record);
            if (isStored(record, time, chosen.empty()))
                continue;
            chosen.push_back({i, std::move(time)});
        }
        return chosen;
    }

  private:
    // Before the start a record that is not new by its time is skipped unless its
    // row is missing; after the start only a record whose row is there is skipped
    // (a record without a valid time goes to its decoder, which refuses it).
    bool isStored(const RecordCursor &record, const std::optional<QDateTime> &time, bool beforeStart)
    {
        if (!time)
            return beforeStart;
        switch (byTime(walk_, context_, *time, latest_)) {
        case ByTime::New:
            return false;
        case ByTime::Skipped:
            return beforeStart;
        case ByTime::LookedUp:
            break;
        }
        if (!looksUp_)
            return beforeStart;
        return hasRow(record, *time);
    }

    // A row of the pipe at the record's time and, where the walk compares a value,
    // with the record's value, that no earlier record of the packet with the same
    // time was found in: two records of one reading (the hour that the change to
    // winter time repeats) are two rows.
    bool hasRow(const RecordCursor &record, const QDateTime &time)
    {
        const auto [from, until] = rowStretch(walk_, time);
        const std::vector<StoredValue> values = input_.storedBetween(from, until);
        std::vector<bool> &found = foundRows_[time];
        found.resize(values.size());
        for (std::size_t row = 0; row < values.size(); ++row) {
            const bool holds =
                walk_.check.kind == CheckValue::Kind::None || valueMatches(walk_.check, record, context_, values[row]);
            if (holds && !found[row]) {
                found[row] = true;
                return true;
            }
        }
        return false;
    }

    const WalkSpec &walk_;
    const WalkInput &input_;
    const PacketContext &context_;
    const bool looksUp_;
    const QDateTime latest_; // now and the walk's margin
    // By the records' time, the rows of their stretch that records of the packet
    // were found in, in the order the stretch's rows are read.
    std::map<QDateTime, std::vector<bool>> foundRows_;
};

// Records up to the last stored index are looked up by their index; those between
// it and an index the daily table went on to are skipped.
std::vector<int> indexRecords(const WalkInput &input, int count)
{
    std::vector<int> chosen;
    const PacketContext &context = *input.context;
    const bool everyRecord = context.last.noIndexYet || context.newConfiguration || !context.last.value;
    const double stored = everyRecord ? 0 : std::trunc(context.last.value->real);
    for (int i = 0; i < count; ++i) {
        const qint64 index = qint64(context.hint) + i;
        const bool missing =
            context.last.storedIndex && index <= *context.last.storedIndex && !input.storedIndex(index);
        if (everyRecord || double(index) > stored || missing)
            chosen.push_back(i);
    }
    return chosen;
}

} // namespace

int CheckValue::bytesRead() const
{
    switch (kind) {
    case Kind::None:
        return 0;
    case Kind::Byte:
        return offset + 1;
    case Kind::Word:
        return offset + 2;
    case Kind::FloatNear:
    case Kind::FloatRelative:
    case Kind::Int32Near:
        return offset + 4;
    case Kind::Int64:
        return offset + 8;
    }
    return 0;
}

int recordCount(qsizetype dataLength, int recordSize)
{
    return recordSize > 0 ? int(dataLength / recordSize) : 0;
}

std::vector<WalkedRecord> recordsToStore(const WalkSpec &walk, const WalkInput &input)
{
    const int count = recordCount(input.data.size(), input.recordSize);
    std::vector<int> chosen;
    switch (walk.kind) {
    case WalkKind::All:
        chosen.resize(std::size_t(std::max(count, 0)));
        std::iota(chosen.begin(), chosen.end(), 0);
        break;
    case WalkKind::Index:
        chosen = indexRecords(input, count);
        break;
    case WalkKind::Plain:
    case WalkKind::PlainNoFuture:
    case WalkKind::PlainOnDates:
    case WalkKind::Compared:
    case WalkKind::Located:
        return TimeWalk(walk, input).records();
    }
    std::vector<WalkedRecord> walked;
    walked.reserve(chosen.size());
    for (const int i : chosen)
        walked.push_back({i, timeOf(walk, input, recordAt(input, i))});
    return walked;
}

} // namespace qm::adapter
