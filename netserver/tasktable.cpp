/*
 * Turns task requests into rows, keeps the rows until they are cleared, and sums up the requests
 * refused for lack of room. parseTaskRequest checks a request against the specs and builds the
 * row; placeFor then finds an index for it, and store puts it there. The two are separate steps,
 * so the table must not change between them. A row is free when its letter is 0, and freeing one
 * means overwriting it with a default TaskRow. FullTableRefusals keeps its own counts and reads
 * the table only when a period is closed.
 */
#include "netserver/tasktable.h"

#include "common/devicepacket.h"
#include "netserver/datetext.h"
#include "netserver/texts.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace qm::netserver {

namespace {

// The lengths include the 3 head bytes: 9 leaves 6 parameter bytes, two stamps of 3 bytes each,
// and 32 leaves 29, which is all that TaskRow::parameters holds. A longer block needs a larger
// kMaxParameters, since parseTaskRequest copies by this length.
constexpr TaskSpec kTaskSpecs[] = {
    {TaskCommand::ReadDaysRange, TaskBlock::kReadDaily, 9},
    {TaskCommand::ReadDay, TaskBlock::kReadDaily, 6},
    {TaskCommand::ReadHoursRange, TaskBlock::kReadHourly, 9},
    {TaskCommand::ReadStatics, TaskBlock::kReadStatics, 3},
    {TaskCommand::WriteGasParams, TaskBlock::kWriteGasParams, 32},
};

constexpr int kRequestHead = 2; // run and letter

// wParam's four bytes read as text, as the senders put "RTV" there.
bool isTaskTag(std::uint32_t wParam)
{
    // The lowest byte comes first, so 0x00565452 reads as "RTV". The fifth char keeps the text
    // terminated when all four bytes are set; a zero byte ends the text early, and a tag after it
    // is not found.
    char text[5] = {};
    for (int i = 0; i < 4; ++i)
        text[i] = char(wParam >> (8 * i) & 0xFF);
    return std::string_view(text).find("RTV") != std::string_view::npos;
}

QString stampText(const TaskRow &row, int at, int kind)
{
    return PackedDateToText(row.parameterBytes().sliced(at, 3), kind);
}

} // namespace

int TaskSpec::parameterLength() const
{
    return blockLength - TaskBlock::kHeadLength;
}

std::optional<TaskSpec> taskSpec(char letter)
{
    for (const TaskSpec &spec : kTaskSpecs) {
        if (char(spec.command) == letter)
            return spec;
    }
    return std::nullopt;
}

QByteArrayView TaskRow::parameterBytes() const
{
    // A free row has block length 0, which would give a negative size without the lower bound of
    // 0.
    return QByteArrayView(reinterpret_cast<const char *>(parameters.data()),
                          std::max(0, int(blockLength) - TaskBlock::kHeadLength));
}

QByteArray TaskRow::taskBlock() const
{
    QByteArray block;
    block.append(char(code));
    // The length goes out low byte first: a block of 32 bytes starts with the code, then 0x20 and
    // 0x00.
    block.append(char(blockLength & 0xFF));
    block.append(char(blockLength >> 8));
    block.append(parameterBytes());
    return block;
}

bool TaskRow::sameTask(const TaskRow &other) const
{
    // Tries and grid line are left out, so a repeated request still matches a pending task that
    // has already spent a try.
    return letter == other.letter && serial == other.serial && line == other.line && code == other.code &&
           blockLength == other.blockLength && parameterBytes() == other.parameterBytes();
}

QString describe(TaskRefusal refusal)
{
    switch (refusal) {
    case TaskRefusal::NotTaskRequest:
        return QStringLiteral("not a task request");
    case TaskRefusal::UnknownLetter:
        return QStringLiteral("unknown task letter");
    case TaskRefusal::WrongLength:
        return QStringLiteral("data length does not fit the letter");
    case TaskRefusal::Duplicate:
        return QStringLiteral("the same task is pending");
    case TaskRefusal::TableFull:
        return QStringLiteral("task table full");
    }
    return {};
}

std::variant<TaskRow, TaskRefusal> parseTaskRequest(std::uint32_t wParam, std::uint32_t dwData, const QByteArray &data)
{
    if (!isTaskTag(wParam))
        return TaskRefusal::NotTaskRequest;
    // Must come before the letter is read, as data[1] needs two bytes.
    if (data.size() < kRequestHead)
        return TaskRefusal::WrongLength;
    const std::optional<TaskSpec> spec = taskSpec(data[1]);
    if (!spec)
        return TaskRefusal::UnknownLetter;
    // The exact match also bounds the copy below: letter 'd' takes 2 + 3 = 5 bytes, no more and no
    // fewer.
    if (data.size() != kRequestHead + spec->parameterLength())
        return TaskRefusal::WrongLength;
    TaskRow row;
    row.letter = data[1];
    row.serial = dwData;
    row.line = std::uint8_t(std::uint8_t(data[0]) - 1);
    row.code = spec->code;
    row.blockLength = std::uint16_t(spec->blockLength);
    std::memcpy(row.parameters.data(), data.constData() + kRequestHead, std::size_t(spec->parameterLength()));
    row.tries = TaskTable::kTries;
    return row;
}

QString taskText(const TaskRow &row)
{
    switch (TaskCommand(row.letter)) {
    case TaskCommand::ReadDaysRange:
        return QString::fromUtf16(Text::ReadDaysRange).arg(stampText(row, 0, 0), stampText(row, 3, 0));
    case TaskCommand::ReadDay:
        return QString::fromUtf16(Text::ReadDay).arg(stampText(row, 0, 0));
    case TaskCommand::ReadHoursRange:
        return QString::fromUtf16(Text::ReadHoursRange).arg(stampText(row, 0, 1), stampText(row, 3, 1));
    case TaskCommand::ReadStatics:
        return QString::fromUtf16(Text::ReadStatics);
    case TaskCommand::WriteGasParams:
        return QString::fromUtf16(Text::WriteGasParams);
    }
    return {};
}

std::variant<int, TaskRefusal> TaskTable::placeFor(const TaskRow &row) const
{
    // The first free row is only remembered while the search goes on, because the same task may be
    // pending further down. For the same reason a full table that already holds the task answers
    // Duplicate, not TableFull.
    std::optional<int> free;
    for (int i = 0; i < kRows; ++i) {
        const TaskRow &existing = rows_[std::size_t(i)];
        if (existing.isFree()) {
            if (!free)
                free = i;
        } else if (existing.sameTask(row)) {
            return TaskRefusal::Duplicate;
        }
    }
    if (!free)
        return TaskRefusal::TableFull;
    return *free;
}

void TaskTable::store(int index, const TaskRow &row)
{
    rows_.at(std::size_t(index)) = row;
}

std::optional<int> TaskTable::FindTask(std::uint32_t serial, std::uint8_t line) const
{
    // Row order is not order of arrival: placeFor fills the lowest free row, so a newer task can
    // stand before an older one.
    for (int i = 0; i < kRows; ++i) {
        const TaskRow &row = rows_[std::size_t(i)];
        if (!row.isFree() && row.serial == serial && row.line == line)
            return i;
    }
    return std::nullopt;
}

void TaskTable::clearRow(int index)
{
    rows_.at(std::size_t(index)) = TaskRow();
}

bool TaskTable::spendTry(int index)
{
    TaskRow &row = rows_.at(std::size_t(index));
    // The test keeps an unsigned 0 from wrapping to 255. A row stored with 3 tries goes to 2, then
    // 1, and the third call clears it and returns true.
    if (row.tries > 0)
        --row.tries;
    if (row.tries > 0)
        return false;
    row = TaskRow();
    return true;
}

void TaskTable::clear()
{
    rows_.fill(TaskRow());
}

int TaskTable::pending() const
{
    return int(std::count_if(rows_.begin(), rows_.end(), [](const TaskRow &row) { return !row.isFree(); }));
}

std::map<std::uint32_t, int> TaskTable::pendingBySerial() const
{
    std::map<std::uint32_t, int> counts;
    for (const TaskRow &row : rows_) {
        if (!row.isFree())
            ++counts[row.serial];
    }
    return counts;
}

bool FullTableRefusals::count(std::uint32_t serial, const QDateTime &at)
{
    // Empty counts mean that no period is open, so the start time is set by the first refusal and
    // left alone by later ones.
    const bool begins = counts_.empty();
    if (begins)
        since_ = at;
    ++counts_[serial];
    return begins;
}

QStringList FullTableRefusals::close(const TaskTable &table)
{
    // The devices that hold most of the table, most first.
    constexpr int kHolders = 3;
    std::vector<std::pair<std::uint32_t, int>> holders;
    for (const auto &[serial, pending] : table.pendingBySerial())
        holders.emplace_back(serial, pending);
    // The map yields serials in ascending order and the stable sort keeps that order among devices
    // with equal counts, so the text is the same for the same table.
    std::stable_sort(holders.begin(), holders.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QStringList held;
    for (std::size_t i = 0; i < holders.size() && i < std::size_t(kHolders); ++i)
        held.append(QStringLiteral("%1 of serial %2").arg(holders[i].second).arg(holders[i].first));
    // With five serials pending, three are named and the text ends with "more of 2 other serials".
    if (holders.size() > std::size_t(kHolders))
        held.append(QStringLiteral("more of %1 other serials").arg(holders.size() - std::size_t(kHolders)));
    const QString now =
        held.isEmpty()
            ? QStringLiteral("no task pending now")
            : QStringLiteral("the %1 pending tasks: %2").arg(table.pending()).arg(held.join(QStringLiteral(", ")));
    QStringList lines;
    for (const auto &[serial, refused] : counts_)
        lines.append(QStringLiteral("task table full: %1 task %2 of serial %3 refused since %4 (%5)")
                         .arg(refused)
                         .arg(refused == 1 ? QStringLiteral("request") : QStringLiteral("requests"))
                         .arg(serial)
                         .arg(since_.toString(QStringLiteral("hh:mm:ss")), now));
    // Emptying the counts is what ends the period. Closing with no refusals counted returns an
    // empty list.
    counts_.clear();
    return lines;
}

} // namespace qm::netserver
