#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

// A line chart fed in batches, as the viewer's graphs are drawn: a value buffer of
// S series by P points is opened, filled point by point with values and x labels,
// and closed, which shows the new drawing; colours, legends, the title and the y
// axis are set around it. Nothing of an earlier drawing survives the opening of a
// new buffer.
//
//   chart.openValues(2, rows);
//   chart.setValue(0, 0, 12.5); chart.setLabel(0, "05.03");
//   ...
//   chart.closeValues();
//   chart.setAxis(0, 67, 10);
namespace qm::chart {

// A colour as Windows writes it: 0x00BBGGRR, so 0xFF0000 is blue and 0x0000FF red.
QColor fromWindowsColour(std::uint32_t value);

class Chart {
  public:
    virtual ~Chart() = default;

    // A new drawing of `series` series of `points` points each, all 0, without
    // labels, legends, title or colours set; the axis is the chart's own until set.
    virtual void openValues(int series, int points) = 0;
    virtual void setValue(int series, int point, double value) = 0;
    // The value as the chart keeps it.
    virtual double value(int series, int point) const = 0;
    virtual void setLabel(int point, const QString &text) = 0;
    virtual void setLegend(int series, const QString &text) = 0;
    virtual void setTitle(const QString &text) = 0;
    // A series whose colour is not set has the chart's own colour for its index.
    virtual void setColour(int series, std::uint32_t windowsColour) = 0;
    // Shows the values of the buffer.
    virtual void closeValues() = 0;

    // A fixed y axis from `minimum` to `maximum` with a gridline every `step`.
    virtual void setAxis(double minimum, double maximum, double step) = 0;
    // The y axis follows the values.
    virtual void setAutoAxis() = 0;
};

} // namespace qm::chart
