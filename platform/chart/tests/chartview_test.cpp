/*
 * Checks the chart widget through what it really draws. Each test fills a chart by way of the
 * buffer calls, closes the buffer and then reads back the lines, axes and texts. Where the
 * accessors are not enough, the tests show the widget, let events run and search the graphics
 * scene for the text items. Every test calls test::application() before it makes a widget, because
 * Qt widgets need an application object.
 */
#include "platform/chart/chartview.h"
#include "platform/format/regional.h"
#include "testsupport/application.h"

#include <QAbstractAxis>
#include <QGraphicsTextItem>
#include <QChartView>
#include <QLineSeries>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::chart {
namespace {

// A month of 31 days by 24 hours is far more than 800 pixels can label. All points must be drawn
// while only the texts are thinned.
TEST(ChartView, ThinsTheTextsOfAMonthOfHoursToWhatTheWidthHolds)
{
    test::application();
    ChartView chart;
    chart.resize(800, 400);
    chart.openValues(1, 744);
    for (int point = 0; point < 744; ++point) {
        chart.setValue(0, point, point % 24);
        chart.setLabel(point, QStringLiteral("%1 %2:00").arg(point / 24 + 1).arg(point % 24));
    }
    chart.closeValues();

    const QStringList shown = chart.shownLabels();
    // Each text takes at least 64 pixels, so no more than 12 fit. The lower bound catches thinning
    // that goes too far.
    EXPECT_LE(shown.size(), 800 / 64);
    EXPECT_GE(shown.size(), 6);
    EXPECT_EQ(shown.front(), QStringLiteral("1 0:00"));
    const QList<double> at = chart.shownLabelPoints();
    EXPECT_EQ(at.front(), 0);
    EXPECT_EQ(at.at(1) - at.at(0), at.at(2) - at.at(1)); // evenly spread
    ASSERT_EQ(chart.lines().size(), 1);
    EXPECT_EQ(chart.lines().front()->count(), 744);
}

// "17.12 10:00" of a month of hours: as many texts as the width holds whole, each at
// the same hour of its day, none cut short.
TEST(ChartView, ShowsEachHourTextWholeAtEveryWidth)
{
    test::application();
    // At either width the step is whole days: even 1600 / 64 = 25 texts leave at least 30 points
    // between them, which rounds up to 48. That is why one hour can be expected in all the texts.
    for (const int width : {800, 1600}) {
        SCOPED_TRACE(width);
        ChartView chart;
        chart.resize(width, 400);
        chart.openValues(1, 744);
        for (int point = 0; point < 744; ++point)
            chart.setLabel(point, QStringLiteral("%1.12 %2:00").arg(point / 24 + 1, 2, 10, QLatin1Char('0'))
                                      .arg(point % 24, 2, 10, QLatin1Char('0')));
        chart.closeValues();
        chart.show();
        // The plot gets its final width, and the text items their final wording, only when the
        // shown widget has been laid out.
        QCoreApplication::processEvents();
        const QStringList shown = chart.shownLabels();
        ASSERT_GE(shown.size(), 4);
        // The last five characters of the first text are its hour, so the pattern accepts any day
        // but only that hour.
        const QRegularExpression sameHour(QStringLiteral("^\\d\\d\\.12 ") + shown.front().right(5) + u'$');
        for (const QString &label : shown)
            EXPECT_TRUE(sameHour.match(label).hasMatch()) << label.toStdString();
        QStringList drawn;
        // The accessors tell what the axis was given, the scene what was painted. A text the chart
        // had shortened or hidden would differ only here.
        for (const QGraphicsItem *item : chart.findChild<QChartView *>()->scene()->items())
            if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(item); text && text->isVisible())
                if (text->toPlainText().contains(QLatin1String(".12")))
                    drawn.append(text->toPlainText());
        EXPECT_EQ(drawn.size(), shown.size()) << drawn.join(u'|').toStdString();
        // Painted texts may carry the invisible marks of repeated wording, so they are removed
        // before the comparison.
        for (const QString &text : drawn)
            EXPECT_TRUE(shown.contains(text.trimmed().remove(QChar(0x200B)))) << "cut short: " << text.toStdString();
    }
}

// The axis keeps texts by wording, so three equal ones would shrink to one without the marks.
// Three points also fit with a step of 1, so none may be thinned out.
TEST(ChartView, ShowsRepeatedTextsAndEveryTextOfAShortSeries)
{
    test::application();
    ChartView chart;
    chart.resize(800, 400);
    chart.openValues(1, 3);
    for (int point = 0; point < 3; ++point)
        chart.setLabel(point, QStringLiteral("10:00:00"));
    chart.closeValues();
    EXPECT_EQ(chart.shownLabels(), QStringList(3, QStringLiteral("10:00:00")));
}

TEST(ChartView, ARedrawDeletesTheAxesOfTheDrawBefore)
{
    test::application();
    ChartView chart;
    chart.openValues(1, 2);
    chart.closeValues();
    const QChart *shown = chart.findChild<QChartView *>()->chart();
    const QList<QAbstractAxis *> first = shown->axes();
    ASSERT_EQ(first.size(), 2);
    // A QPointer turns null when its object is deleted, so the old axes can be asked about after
    // the redraw without touching freed memory.
    QList<QPointer<QAbstractAxis>> before(first.cbegin(), first.cend());
    // Closing again without opening redraws the same buffer, which is enough to replace both axes.
    chart.closeValues();
    for (const QPointer<QAbstractAxis> &axis : before)
        EXPECT_TRUE(axis.isNull()) << "an axis of the draw before is still alive";
    EXPECT_EQ(shown->axes().size(), 2);
}

TEST(ChartView, KeepsAFixedAxisAndFollowsTheValuesWithout)
{
    test::application();
    ChartView chart;
    chart.openValues(1, 2);
    chart.setValue(0, 0, 20);
    chart.setValue(0, 1, 90);
    chart.closeValues();
    // The fixed limits are deliberately unlike the values 20 and 90, so an axis that followed the
    // values would be noticed.
    chart.setAxis(0, 160, 10);
    EXPECT_EQ(chart.axisMinimum(), 0);
    EXPECT_EQ(chart.axisMaximum(), 160);
    EXPECT_EQ(chart.axisStep(), 10);

    chart.setAutoAxis();
    // Only bounds are checked, since the automatic axis rounds its limits outwards.
    EXPECT_LE(chart.axisMinimum(), 20);
    EXPECT_GE(chart.axisMaximum(), 90);
}

// The texts the chart drew that are numbers, with either separator.
QStringList drawnNumbers(const ChartView &chart)
{
    QStringList numbers;
    // Matches whole texts only, with at most one separator. A number with a group separator and a
    // decimal part, such as "21,000.0", would not match and so would be missing from the list.
    const QRegularExpression number(QStringLiteral("^-?[0-9]+([.,][0-9]+)?$"));
    for (const QGraphicsItem *item : chart.findChild<QChartView *>()->scene()->items())
        if (const auto *text = dynamic_cast<const QGraphicsTextItem *>(item); text && text->isVisible())
            if (number.match(text->toPlainText()).hasMatch())
                numbers.append(text->toPlainText());
    return numbers;
}

TEST(ChartView, WritesTheAxisNumbersWithTheRegionalSeparatorAndNoGroups)
{
    test::application();
    for (const QChar separator : {QLatin1Char(','), QLatin1Char('.')}) {
        SCOPED_TRACE(separator.toLatin1());
        // Set before the chart is drawn, because the drawing takes its locale from the separator
        // in force at that moment.
        format::setDecimalSeparator(separator);
        ChartView chart;
        chart.resize(500, 400);
        chart.openValues(1, 2);
        chart.setValue(0, 0, 20500);
        chart.setValue(0, 1, 21000);
        chart.closeValues();
        chart.show();
        QCoreApplication::processEvents();
        const QStringList numbers = drawnNumbers(chart);
        // 21000 is the highest value and must stand at a gridline, written with one decimal:
        // "21000,0" in the first pass, "21000.0" in the second.
        EXPECT_TRUE(numbers.contains(QStringLiteral("21000") + separator + QLatin1Char('0'))) << numbers.join(u' ').toStdString();
        for (const QString &number : numbers)
            EXPECT_FALSE(number.contains(separator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',')))
                << number.toStdString();
    }
    // The separator is set for the program and not for one chart, so the point of the last pass
    // must not stay behind for later tests.
    format::setDecimalSeparator({});
}

TEST(ChartView, GivesTwentySeriesDistinctColoursAndTakesWindowsColours)
{
    test::application();
    // A set drops duplicates, so its size reaches 20 only if no two colours are equal.
    QSet<QRgb> own;
    for (int series = 0; series < 20; ++series)
        own.insert(ChartView::ownColour(series).rgb());
    EXPECT_EQ(own.size(), 20);
    // The second series is a limit line beside a blue and a red one.
    EXPECT_NE(ChartView::ownColour(1), QColor(Qt::blue));
    EXPECT_NE(ChartView::ownColour(1), QColor(Qt::red));

    ChartView chart;
    chart.openValues(3, 1);
    chart.closeValues();
    // The colours are set after the drawing is closed, so they have to reach the lines already
    // shown. Series 1 is left alone to show that it keeps its own colour.
    chart.setColour(0, 0xFF0000);
    chart.setColour(2, 0x0000FF);
    EXPECT_EQ(chart.lines().at(0)->color(), QColor(Qt::blue));
    EXPECT_EQ(chart.lines().at(1)->color(), ChartView::ownColour(1));
    EXPECT_EQ(chart.lines().at(2)->color(), QColor(Qt::red));
}

TEST(ChartView, ReportsWhereTheRightButtonWentDown)
{
    test::application();
    ChartView chart;
    chart.resize(400, 300);
    chart.show();
    QSignalSpy spy(&chart, &ChartView::rightButtonDown);
    auto *view = chart.findChild<QChartView *>();
    ASSERT_NE(view, nullptr);
    QWidget *viewport = view->viewport();
    // The click goes to the viewport, where the chart listens, and includes a release; one signal
    // means that only the press counts.
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(120, 80));
    ASSERT_EQ(spy.size(), 1);
    // The expected point is mapped from the viewport to the chart, as the signal promises, so the
    // check holds whatever offset lies between the two.
    EXPECT_EQ(spy.front().front().toPoint(), viewport->mapTo(&chart, QPoint(120, 80)));
}

} // namespace
} // namespace qm::chart
