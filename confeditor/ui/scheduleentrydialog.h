#pragma once

#include "confeditor/groupschedulelist.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QLineEdit;

namespace qm::confeditor {

// The entry of a group's schedule: a small window without caption with the
// hours, minutes and seconds of the start and of the period. OK hands a valid
// entry to `put`, which places it (its row) or refuses it; a refused or invalid
// entry beeps and the window stays open.
class ScheduleEntryDialog : public QDialog {
    Q_OBJECT

  public:
    using Put = std::function<std::optional<int>(const ScheduleEntry &entry)>;

    ScheduleEntryDialog(const ScheduleEntry &entry, Put put, QWidget *parent = nullptr);

    // The row the entry took; valid after OK.
    int row() const { return row_; }
    // The fields in order: "startHours", "startMinutes", "startSeconds",
    // "periodHours", "periodMinutes", "periodSeconds".
    static QString fieldName(int index);

    void accept() override;

  private:
    std::array<QLineEdit *, 6> fields_{};
    Put put_;
    int row_ = -1;
};

} // namespace qm::confeditor
