#pragma once

#include "platform/chart/chart.h"

#include <QStringList>

#include <map>
#include <optional>
#include <vector>

// A chart that keeps what it was fed, for the tests of the code that draws in it.
namespace qm::chart::test {

class RecordingChart : public Chart {
  public:
    struct Axis {
        double minimum, maximum, step;
        bool operator==(const Axis &) const = default;
    };

    void openValues(int series, int points) override;
    void setValue(int series, int point, double value) override;
    double value(int series, int point) const override;
    void setLabel(int point, const QString &text) override;
    void setLegend(int series, const QString &text) override;
    void setTitle(const QString &text) override;
    void setColour(int series, std::uint32_t windowsColour) override;
    void closeValues() override;
    void setAxis(double minimum, double maximum, double step) override;
    void setAutoAxis() override;

    // The drawing: values by series, then point.
    std::vector<std::vector<double>> values;
    QStringList labels;
    QStringList legends;
    QString title;
    std::map<int, std::uint32_t> colours;
    // Nothing: the axis is the chart's own.
    std::optional<Axis> axis;
    int drawings = 0;    // closed value buffers
    bool open = false;   // a value buffer is open
};

} // namespace qm::chart::test
