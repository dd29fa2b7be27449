#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <variant>

// Tasks for calling-in devices: what other programs ask for by TaskRequest, kept
// until the device's next message takes them along in the server's reply.
namespace qm::netserver {

enum class TaskCommand : char {
    ReadDaysRange = 'D',
    ReadDay = 'd',
    ReadHoursRange = 'r',
    ReadStatics = 's',
    WriteGasParams = 'w',
};

// What a letter becomes: the task code and the length of its block (the 3 bytes
// of code and length included).
struct TaskSpec {
    TaskCommand command;
    std::uint8_t code;
    int blockLength;

    int parameterLength() const;
};

std::optional<TaskSpec> taskSpec(char letter);

// One pending task (a free row has letter 0).
struct TaskRow {
    static constexpr int kMaxParameters = 29;

    char letter = 0;
    std::uint32_t serial = 0;
    std::uint8_t line = 0; // run − 1
    std::uint8_t code = 0;
    std::uint16_t blockLength = 0;
    std::array<std::uint8_t, kMaxParameters> parameters{};
    std::uint8_t tries = 0;
    std::int32_t gridLine = 0;

    bool isFree() const { return letter == 0; }
    QByteArrayView parameterBytes() const;
    // The block as it goes to the device.
    QByteArray taskBlock() const;
    // Letter, serial, line, code, block length and parameters are equal.
    bool sameTask(const TaskRow &other) const;
};

enum class TaskRefusal { NotTaskRequest, UnknownLetter, WrongLength, Duplicate, TableFull };
QString describe(TaskRefusal refusal);

// A TaskRequest (wParam tag, dwData serial, data [run][letter][parameters]) as a
// row with all its tries; or why it is refused. The data length must be the
// letter's: 2 plus its parameters.
std::variant<TaskRow, TaskRefusal> parseTaskRequest(std::uint32_t wParam, std::uint32_t dwData, const QByteArray &data);

// The text of a task in the grid.
QString taskText(const TaskRow &row);

// The 200 rows of pending tasks. It lives on the server's UI thread, as do all
// that read or change it.
class TaskTable {
  public:
    static constexpr int kRows = 200;
    static constexpr std::uint8_t kTries = 3;

    // The free row that `row` may take, or why it is refused (the same task is
    // pending, or no row is free).
    std::variant<int, TaskRefusal> placeFor(const TaskRow &row) const;
    void store(int index, const TaskRow &row);

    // The first pending task of this device and line, in row order.
    std::optional<int> FindTask(std::uint32_t serial, std::uint8_t line) const;

    const TaskRow &row(int index) const { return rows_.at(std::size_t(index)); }
    void clearRow(int index);
    // A reply with the task did not go out: one try less. True when none is left
    // and the row was cleared.
    bool spendTry(int index);
    // Frees every row.
    void clear();

    int pending() const;
    // The pending tasks of each device.
    std::map<std::uint32_t, int> pendingBySerial() const;

  private:
    std::array<TaskRow, kRows> rows_{};
};

// Requests refused while the table is full, told once per device and period: a
// device with many gaps in its archives is asked for hundreds of days at once,
// and a line per request would bury the log.
class FullTableRefusals {
  public:
    // Counts a refusal; true when it begins a period.
    bool count(std::uint32_t serial, const QDateTime &at);
    // The period's lines, one per device with its count and what holds the table;
    // the next refusal begins a new period.
    QStringList close(const TaskTable &table);

  private:
    QDateTime since_;
    std::map<std::uint32_t, int> counts_;
};

} // namespace qm::netserver
