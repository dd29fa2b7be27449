#pragma once

#include "platform/chart/chart.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class QChartView;
class QLineSeries;

// The chart on Qt Charts: one line series per series of the buffer, over the point
// index, with the points' texts under the x axis. Long series (a month of hours is
// 744 points) show every n-th text, so that the texts stay legible at the chart's
// width. Twenty series get twenty distinct colours of their own unless set.
namespace qm::chart {

class ChartView : public QWidget, public Chart {
    Q_OBJECT
  public:
    // The colours of the series whose colour is not set, by index: blue, green,
    // red and seventeen more, all distinct.
    static QColor ownColour(int series);

    explicit ChartView(QWidget *parent = nullptr);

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

    // What is drawn, for the tests of this chart.
    QList<QLineSeries *> lines() const;
    // The x texts shown, in point order, and the points they stand at.
    QStringList shownLabels() const;
    QList<double> shownLabelPoints() const;
    QString title() const;
    // The y axis: minimum, maximum and gridline step.
    double axisMinimum() const;
    double axisMaximum() const;
    double axisStep() const;

  signals:
    // The right mouse button went down at `position` (in this widget).
    void rightButtonDown(QPoint position);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    struct FixedAxis {
        double minimum, maximum, step;
    };

    void draw();
    void placeLabels();
    void placeAxis();
    QColor colourOf(int series) const;

    QChartView *view_;
    std::vector<std::vector<double>> values_;
    QStringList labels_;
    QStringList legends_;
    QString title_;
    std::map<int, QColor> colours_;
    std::optional<FixedAxis> axis_;
    // The plot's width the x texts were last spread over.
    int labelledWidth_ = -1;
};

} // namespace qm::chart
