#include "adapter/declarations/walk.h"

#include "adapter/declarations/recordcursor.h"

#include <cmath>
#include <limits>

namespace qm::adapter {

namespace {

constexpr double kNearFloat = 0.0001;
constexpr double kRelativeFloat = 0.00001;

bool valueMatches(const CheckValue &check, const RecordCursor &record, const PacketContext &context)
{
    if (!context.last.value)
        return false;
    const StoredValue &v = *context.last.value;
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

bool isStart(const WalkSpec &walk, const WalkInput &input, const RecordCursor &record, const QDateTime &time)
{
    const PacketContext &context = *input.context;
    const QDateTime &last = context.last.time;
    const bool bounded = last.isValid();
    const bool newer = !bounded || newerThanLast(time, last, context.last);
    const bool future = time > input.now.addSecs(walk.marginSeconds);
    switch (walk.kind) {
    case WalkKind::Plain:
        return newer;
    case WalkKind::PlainNoFuture:
        return newer && !future;
    case WalkKind::PlainOnDates:
        return !bounded || newerThanLast(time.date(), last.date(), context.last);
    case WalkKind::Compared:
        if ((bounded && time < last) || future)
            return false;
        return newer || !valueMatches(walk.check, record, context);
    case WalkKind::Located:
        if ((bounded && time < last) || future)
            return !input.storedAt(time);
        return newer || !valueMatches(walk.check, record, context);
    case WalkKind::All:
    case WalkKind::Index:
        break;
    }
    return true;
}

std::optional<int> indexStart(const WalkInput &input, int count)
{
    const PacketContext &context = *input.context;
    if (context.last.noIndexYet || context.newConfiguration || !context.last.value)
        return count > 0 ? std::optional<int>(0) : std::nullopt;
    const double stored = std::trunc(context.last.value->real);
    for (int i = 0; i < count; ++i) {
        if (double(context.hint) + i > stored)
            return i;
    }
    return std::nullopt;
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

std::optional<int> findStart(const WalkSpec &walk, const WalkInput &input)
{
    const int count = recordCount(input.data.size(), input.recordSize);
    if (walk.kind == WalkKind::All)
        return count > 0 ? std::optional<int>(0) : std::nullopt;
    if (walk.kind == WalkKind::Index)
        return indexStart(input, count);
    for (int i = 0; i < count; ++i) {
        const RecordCursor record(input.data, qsizetype(i) * input.recordSize, input.recordSize);
        const std::optional<QDateTime> time = recordTime(record.bytes(), walk.time, input.context->contractHour);
        if (time && isStart(walk, input, record, *time))
            return i;
    }
    return std::nullopt;
}

} // namespace qm::adapter
