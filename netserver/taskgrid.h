#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <array>

namespace qm::netserver {

// The lines of the task grid. Line 0 holds the headings and is an ordinary line:
// it scrolls with the task lines below it. A task line holds the time it was
// taken in, the serial, the run, the task text and the time it was sent.
class TaskGrid : public QAbstractTableModel {
    Q_OBJECT

  public:
    static constexpr int kColumns = 6;
    enum Column { Blank = 0, TakenIn = 1, Serial = 2, Run = 3, Task = 4, SentAt = 5 };
    using Line = std::array<QString, kColumns>;

    explicit TaskGrid(QObject *parent = nullptr);

    // Appends a task line; returns its number (1 for the first below the headings).
    int addLine(const Line &cells);
    const Line &line(int number) const { return lines_.at(number); }
    void setCell(int number, Column column, const QString &text);
    // The task lines below the headings.
    int taskLines() const { return int(lines_.size()) - 1; }
    // Back to the heading line alone.
    void clear();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

  private:
    static Line headings();

    QList<Line> lines_;
};

} // namespace qm::netserver
