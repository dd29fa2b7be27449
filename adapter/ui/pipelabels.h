#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

class QGridLayout;
class QLabel;

// The rows that the flow-bound and the alarm window share: flow computer, run and
// the time of the row.
namespace qm::adapter::ui {

struct PipeLabels {
    QLabel *N_TV = nullptr;
    QLabel *N_Nit = nullptr;
    QLabel *Label7 = nullptr;

    // Adds the three rows to `grid` from `row` on.
    static PipeLabels addRows(QGridLayout *grid, int row);
    void show(std::int32_t pipeKey, const QDateTime &dat);
};

// A time as the alert windows write it: "31.01.2024 09:00:00".
QString dateTimeText(const QDateTime &moment);

// A caption label and a bold value label.
QLabel *captionLabel(const QString &text);
QLabel *valueLabel(const QString &objectName, const QString &text = {});

} // namespace qm::adapter::ui
