/*
 * Answers questions about a laid-out job: the text of a page as lines, the paper size and the pen
 * widths, with lengths in millimetres.
 */
#include "platform/report/document.h"

#include <QPageSize>

#include <algorithm>

namespace qm::report {

QStringList Page::lines() const
{
    std::vector<const TextRun *> runs;
    for (const TextRun &run : texts)
        if (!run.text.isEmpty())
            runs.push_back(&run);
    std::stable_sort(runs.begin(), runs.end(), [](const TextRun *a, const TextRun *b) {
        return a->box.top() < b->box.top() || (a->box.top() == b->box.top() && a->box.left() < b->box.left());
    });
    QStringList lines;
    qreal lineTop = -1000;
    for (const TextRun *run : runs) {
        // Measured from the first run of the line, so small steps do not add up: tops of 10.0 and
        // 10.4 share a line, and 10.8 starts a new one. The isEmpty() test keeps last() from being
        // called on an empty list.
        if (run->box.top() > lineTop + 0.5 || lines.isEmpty()) {
            lines.append(run->text);
            lineTop = run->box.top();
        } else {
            lines.last() += QLatin1Char(' ') + run->text;
        }
    }
    return lines;
}

QSizeF Document::paperSize() const
{
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Portrait ? a4 : a4.transposed();
}

// Every pen below 2 draws at 0.2 and every other at 0.4.
qreal penWidth(int pen)
{
    return pen >= 2 ? 0.4 : 0.2;
}

} // namespace qm::report
