/*
 * Keeps a chart's values, texts and colours in plain buffers and builds the Qt Charts objects from
 * them. openValues clears the buffers, the setters fill them, and closeValues draws, replacing the
 * series and both axes. The y axis, the title and the colours can also be changed on a drawing
 * that is already shown. The x texts depend on the plot's width, so they are placed again when the
 * widget or the plot area changes size.
 */
#include "platform/chart/chartview.h"

#include "platform/format/regional.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QLineSeries>
#include <QMouseEvent>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qm::chart {

namespace {

// Room for one x text at the least, and the gap beside the widest text; fewer texts
// are shown when the points are denser, each whole.
constexpr int kPixelsPerLabel = 64;
constexpr int kLabelGap = 16;
// How many points apart the texts stand: a step that a day of hours divides into,
// or whole days of hours.
constexpr int kLabelSteps[] = {1, 2, 3, 4, 6, 8, 12, 24};

// Rounds up to the next step in the table and, beyond 24, to whole days: 5 gives 6, and 62 gives
// (62 + 23) / 24 * 24 = 72. A step of whole days keeps every text at the same hour.
int labelStep(int atLeast)
{
    for (const int step : kLabelSteps)
        if (step >= atLeast)
            return step;
    constexpr int day = kLabelSteps[std::size(kLabelSteps) - 1];
    return (atLeast + day - 1) / day * day;
}
// Points are marked while they stand far enough apart to be told.
constexpr int kMarkedPoints = 62;

// Written as 0xRRGGBB, the reverse of the byte order setColour takes. The position in the table is
// the series index.
constexpr QRgb kOwnColours[] = {
    0x0000FF, 0x008000, 0xFF0000, 0xFF00FF, 0x008080, 0x808000, 0x800080, 0xFF8000, 0x000080, 0x00C0C0,
    0x800000, 0x00C000, 0x808080, 0xC08040, 0x4080FF, 0xC000C0, 0x404000, 0xFF8080, 0x004040, 0x000000,
};

// Null until the first draw, since only draw() adds axes; callers have to check.
QCategoryAxis *categoryAxisOf(const QChart &chart)
{
    const QList<QAbstractAxis *> axes = chart.axes(Qt::Horizontal);
    return axes.isEmpty() ? nullptr : qobject_cast<QCategoryAxis *>(axes.front());
}

// A locale that writes the regional decimal separator and no group separator: the
// system's where it writes that separator, else one of the two the programs meet,
// the Russian comma or the point of C.
QLocale numberLocale()
{
    const QChar separator = format::decimalSeparator();
    QLocale locale = format::decimalSeparatorOf(QLocale::system()) == separator ? QLocale::system()
                     : separator == QLatin1Char(',') ? QLocale(QLocale::Russian, QLocale::Russia)
                                                     : QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QValueAxis *valueAxisOf(const QChart &chart)
{
    const QList<QAbstractAxis *> axes = chart.axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis *>(axes.front());
}

} // namespace

// Indexes wrap round in both directions: 20 gets the colour of 0 again, and -1 becomes (-1 + 20) %
// 20 = 19.
QColor ChartView::ownColour(int series)
{
    constexpr int count = int(std::size(kOwnColours));
    return QColor::fromRgb(kOwnColours[((series % count) + count) % count]);
}

ChartView::ChartView(QWidget *parent) : QWidget(parent), view_(new QChartView(new QChart, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->chart()->legend()->setAlignment(Qt::AlignBottom);
    // A graphics view receives its mouse events on the viewport, so the filter has to sit there
    // and not on the view.
    view_->viewport()->installEventFilter(this);
    // The texts are spread over the plot's width, which the chart knows once laid out.
    connect(view_->chart(), &QChart::plotAreaChanged, this, [this](const QRectF &area) {
        // Placing texts can itself make the chart lay out again. placeLabels notes the width
        // before it adds any text, so a layout that keeps the width stops here instead of starting
        // another round.
        if (int(area.width()) != labelledWidth_)
            placeLabels();
    });
}

// Only the buffers change here: the earlier drawing stays on the screen until closeValues.
// Negative counts are taken as 0. A fixed axis is forgotten too, so setAxis has to come after this
// call.
void ChartView::openValues(int series, int points)
{
    values_.assign(std::size_t(std::max(series, 0)), std::vector<double>(std::size_t(std::max(points, 0)), 0.0));
    labels_ = QStringList(std::max(points, 0));
    legends_ = QStringList(std::max(series, 0));
    title_.clear();
    colours_.clear();
    axis_.reset();
}

void ChartView::setValue(int series, int point, double value)
{
    // An index outside the buffer throws std::out_of_range; a negative one turns into a huge
    // unsigned number and throws as well.
    values_.at(std::size_t(series)).at(std::size_t(point)) = value;
}

double ChartView::value(int series, int point) const
{
    return values_.at(std::size_t(series)).at(std::size_t(point));
}

void ChartView::setLabel(int point, const QString &text)
{
    labels_[point] = text;
}

void ChartView::setLegend(int series, const QString &text)
{
    legends_[series] = text;
}

void ChartView::setTitle(const QString &text)
{
    title_ = text;
    // The drawing shown gets the title at once, and the stored copy lets the next draw set it
    // again.
    view_->chart()->setTitle(text);
}

void ChartView::setColour(int series, std::uint32_t windowsColour)
{
    // The stored colour serves later draws. A line that is already drawn is recoloured directly,
    // without a redraw.
    colours_[series] = fromWindowsColour(windowsColour);
    const QList<QLineSeries *> shown = lines();
    if (series >= 0 && series < shown.size())
        shown.at(series)->setColor(colours_[series]);
}

void ChartView::closeValues()
{
    draw();
}

// Works before and after closeValues: without an axis to place, the limits wait in axis_ until
// draw() applies them.
void ChartView::setAxis(double minimum, double maximum, double step)
{
    axis_ = FixedAxis{minimum, maximum, step};
    placeAxis();
}

void ChartView::setAutoAxis()
{
    axis_.reset();
    placeAxis();
}

// The cast holds because draw() adds nothing but line series, and it adds them in index order, so
// position n is series n.
QList<QLineSeries *> ChartView::lines() const
{
    QList<QLineSeries *> found;
    for (QAbstractSeries *series : view_->chart()->series())
        found.append(qobject_cast<QLineSeries *>(series));
    return found;
}

QStringList ChartView::shownLabels() const
{
    QCategoryAxis *axis = categoryAxisOf(*view_->chart());
    QStringList shown;
    if (axis)
        for (const QString &label : axis->categoriesLabels())
            shown.append(label.trimmed().remove(QChar(0x200B)));
    return shown;
}

QList<double> ChartView::shownLabelPoints() const
{
    QCategoryAxis *axis = categoryAxisOf(*view_->chart());
    QList<double> points;
    if (axis)
        for (const QString &label : axis->categoriesLabels())
            points.append(axis->endValue(label));
    return points;
}

QString ChartView::title() const
{
    return title_;
}

double ChartView::axisMinimum() const
{
    const QValueAxis *axis = valueAxisOf(*view_->chart());
    return axis ? axis->min() : 0;
}

double ChartView::axisMaximum() const
{
    const QValueAxis *axis = valueAxisOf(*view_->chart());
    return axis ? axis->max() : 0;
}

double ChartView::axisStep() const
{
    const QValueAxis *axis = valueAxisOf(*view_->chart());
    // This is the step given to setAxis. An automatic axis places its ticks by count and does not
    // use the interval.
    return axis ? axis->tickInterval() : 0;
}

bool ChartView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::RightButton) {
            // The press arrives in viewport coordinates, while the signal promises those of this
            // widget. Returning true keeps the press from the chart view; other buttons pass
            // through.
            emit rightButtonDown(view_->viewport()->mapTo(this, press->position().toPoint()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChartView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLabels();
}

// Rebuilds the drawing from the buffers, which it leaves alone, so it can run any number of times.
// A line can be attached to an axis only when the chart holds both, hence axes first, then
// addSeries, then attachAxis.
void ChartView::draw()
{
    QChart &chart = *view_->chart();
    chart.removeAllSeries();
    // A removed axis comes back to us: without the delete every redraw leaks two.
    for (QAbstractAxis *axis : chart.axes()) {
        chart.removeAxis(axis);
        delete axis;
    }
    auto *x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    auto *y = new QValueAxis;
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    bool anyLegend = false;
    for (std::size_t s = 0; s < values_.size(); ++s) {
        auto *line = new QLineSeries;
        const std::vector<double> &points = values_[s];
        for (std::size_t p = 0; p < points.size(); ++p)
            line->append(double(p), points[p]);
        // 62 points still get markers, 63 do not.
        line->setPointsVisible(points.size() <= std::size_t(kMarkedPoints));
        line->setName(legends_.value(int(s)));
        // One series with a legend text is enough to show the legend; with none it would only take
        // room from the plot.
        anyLegend = anyLegend || !legends_.value(int(s)).isEmpty();
        line->setColor(colourOf(int(s)));
        chart.addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    }
    chart.legend()->setVisible(anyLegend);
    chart.setTitle(title_);
    // The axis writes its numbers as the operator's regional settings do: 21000,0.
    chart.setLocale(numberLocale());
    chart.setLocalizeNumbers(true);
    placeLabels();
    placeAxis();
}

// Chooses which texts fit and puts them on the axis afresh. With 744 points, a width of 800 and
// narrow texts there is room for 800 / 64 = 12; (744 + 11) / 12 gives 62, which labelStep raises
// to 72, so 11 texts appear, at 0, 72 and so on up to 720.
void ChartView::placeLabels()
{
    QCategoryAxis *axis = categoryAxisOf(*view_->chart());
    if (!axis)
        return;
    for (const QString &label : axis->categoriesLabels())
        axis->remove(label);
    const int points = int(labels_.size());
    const QFontMetrics metrics(axis->labelsFont());
    int widest = 0;
    for (const QString &label : labels_)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    // The plot's width once the chart has laid it out, the view's before.
    const qreal plotWidth = view_->chart()->plotArea().width();
    const int along = plotWidth > 0 ? int(plotWidth) : width();
    labelledWidth_ = int(plotWidth);
    // At least two texts are allowed for, which also keeps the division below from dividing by
    // zero in a very narrow widget.
    const int room = std::max(2, along / std::max(kPixelsPerLabel, widest + kLabelGap));
    const int every = labelStep((points + room - 1) / room);
    for (int point = 0; point < points; point += every) {
        // The axis keys its texts by their wording: a repeated text is told apart by
        // invisible marks.
        QString text = labels_.at(point);
        // Three equal texts end up with no mark, one mark and two marks.
        while (axis->categoriesLabels().contains(text))
            text.append(QChar(0x200B));
        axis->append(text, point);
    }
    // Half a point of space on either side keeps the first and last points off the edges: three
    // points span -0.5 to 2.5. Without points the range is still one wide.
    axis->setRange(-0.5, std::max(points, 1) - 0.5);
    axis->setStartValue(-0.5);
}

void ChartView::placeAxis()
{
    QValueAxis *axis = valueAxisOf(*view_->chart());
    if (!axis)
        return;
    if (axis_) {
        axis->setRange(axis_->minimum, axis_->maximum);
        axis->setTickType(QValueAxis::TicksDynamic);
        // Gridlines are counted from the minimum, so 67 with a step of 10 gives 67, 77, 87.
        axis->setTickAnchor(axis_->minimum);
        axis->setTickInterval(axis_->step);
        return;
    }
    double lowest = 0, highest = 0;
    bool any = false;
    for (const std::vector<double> &points : values_)
        for (double value : points) {
            // NaN and infinite values are left out, since a single one would spoil the range.
            if (!std::isfinite(value))
                continue;
            // The first finite value replaces the initial zeros. Without `any`, values from 20 to
            // 90 would drag the axis down to 0.
            lowest = any ? std::min(lowest, value) : value;
            highest = any ? std::max(highest, value) : value;
            any = true;
        }
    // A flat line or a buffer without finite values would give a range of no height: all 5 becomes
    // 4 to 6, nothing at all becomes -1 to 1.
    if (lowest == highest) {
        lowest -= 1;
        highest += 1;
    }
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setRange(lowest, highest);
    // Widens the range to round numbers and picks the tick count to match, so the limits may lie
    // outside the values.
    axis->applyNiceNumbers();
}

QColor ChartView::colourOf(int series) const
{
    const auto set = colours_.find(series);
    return set != colours_.end() ? set->second : ownColour(series);
}

} // namespace qm::chart
