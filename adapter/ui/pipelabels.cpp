/*
 * Builds three rows of caption and value in a caller's grid and later rewrites the values in
 * place. PipeLabels holds plain pointers: the widget that carries the grid owns the labels, so
 * copies of the struct point to the same ones. The pointers are null until addRows has returned,
 * so show must come after it.
 */
#include "adapter/ui/pipelabels.h"

#include "adapter/core/alerts.h"
#include "adapter/ui/style.h"
#include "adapter/ui/texts.h"

#include <QGridLayout>
#include <QLabel>

namespace qm::adapter::ui {

// Takes the rows from row to row + 2, captions in column 0 and values in column 1; from row 2 on,
// the caller's next free row is 5.
PipeLabels PipeLabels::addRows(QGridLayout *grid, int row)
{
    PipeLabels labels;
    labels.N_TV = valueLabel(QStringLiteral("N_TV"));
    labels.N_Nit = valueLabel(QStringLiteral("N_Nit"));
    labels.Label7 = valueLabel(QStringLiteral("Label7"), QString::fromUtf16(text::kDateTimeDesign));
    grid->addWidget(captionLabel(QString::fromUtf16(text::kComputer)), row, 0);
    grid->addWidget(labels.N_TV, row, 1);
    grid->addWidget(captionLabel(QString::fromUtf16(text::kRun)), row + 1, 0);
    grid->addWidget(labels.N_Nit, row + 1, 1);
    grid->addWidget(captionLabel(QString::fromUtf16(text::kDateTime)), row + 2, 0);
    grid->addWidget(labels.Label7, row + 2, 1);
    return labels;
}

void PipeLabels::show(std::int32_t pipeKey, const QDateTime &dat)
{
    N_TV->setText(QString::number(computerOf(pipeKey)));
    N_Nit->setText(QString::number(runOf(pipeKey)));
    Label7->setText(dateTimeText(dat));
}

// An invalid moment gives an empty string, so the label is then blank.
QString dateTimeText(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QLabel *captionLabel(const QString &text)
{
    auto *label = new QLabel(text);
    label->setFont(windowFont());
    return label;
}

QLabel *valueLabel(const QString &objectName, const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    label->setFont(windowFont(true));
    return label;
}

} // namespace qm::adapter::ui
