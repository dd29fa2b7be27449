/*
 * Keeps the data of a drawing in plain public fields that a test can read back. openValues sizes
 * the grid, labels and legends and drops the earlier title, colours and axis, so a title or axis
 * has to be set after it. Values are accepted until closeValues, which counts one drawing.
 */
#include "platform/chart/tests/recordingchart.h"

#include <stdexcept>

namespace qm::chart::test {

void RecordingChart::openValues(int series, int points)
{
    values.assign(std::size_t(series), std::vector<double>(std::size_t(points), 0.0));
    labels = QStringList(points);
    legends = QStringList(series);
    title.clear();
    colours.clear();
    axis.reset();
    open = true;
}

void RecordingChart::setValue(int series, int point, double value)
{
    if (!open)
        throw std::logic_error("a value set outside the value buffer");
    // at() throws std::out_of_range for an index outside the grid; a negative one becomes huge in
    // the cast and throws too.
    values.at(std::size_t(series)).at(std::size_t(point)) = value;
}

double RecordingChart::value(int series, int point) const
{
    return values.at(std::size_t(series)).at(std::size_t(point));
}

void RecordingChart::setLabel(int point, const QString &text)
{
    labels[point] = text;
}

void RecordingChart::setLegend(int series, const QString &text)
{
    legends[series] = text;
}

void RecordingChart::setTitle(const QString &text)
{
    title = text;
}

void RecordingChart::setColour(int series, std::uint32_t windowsColour)
{
    colours[series] = windowsColour;
}

void RecordingChart::closeValues()
{
    open = false;
    // openValues does not reset this, so two open and close pairs give 2.
    ++drawings;
}

void RecordingChart::setAxis(double minimum, double maximum, double step)
{
    axis = Axis{minimum, maximum, step};
}

void RecordingChart::setAutoAxis()
{
    axis.reset();
}

} // namespace qm::chart::test
