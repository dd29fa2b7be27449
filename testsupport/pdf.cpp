/*
 * Runs the poppler command line tools on a PDF and parses what they print into pages, word
 * positions, fonts and page sizes. Each function starts its tool through runReader, which records
 * a test failure but still returns the output it got, so a failed run usually shows up as an empty
 * or short list as well.
 */
#include "testsupport/pdf.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace qm::test {

QString runReader(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // EXPECT, not ASSERT: the function has a value to return, so it goes on after a timeout of 30
    // seconds.
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<QStringList> pdfPages(const QString &path)
{
    QStringList pages = runReader(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so two pages split into three parts, the last one
    // empty. Just that one part goes; a blank last page of the document keeps its empty entry.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    QList<QStringList> lines;
    for (const QString &page : pages) {
        QStringList pageLines;
        for (const QString &line : page.split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                pageLines.append(line.simplified());
        lines.append(pageLines);
    }
    return lines;
}

QMultiMap<QString, QPointF> pdfWordPositions(const QString &path)
{
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    QMultiMap<QString, QPointF> words;
    const QString html = runReader(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    for (const auto &m : word.globalMatch(html))
        words.insert(m.captured(3), QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    return words;
}

QList<PdfFont> pdfFonts(const QString &path)
{
    // name type encoding emb sub uni object ID; the first two lines are the header.
    static const QRegularExpression row(
        QStringLiteral("^(?:[A-Z]{6}\\+)?(\\S+)\\s+.*\\s(yes|no)\\s+(yes|no)\\s+(yes|no)\\s+\\d+\\s+\\d+\\s*$"));
    QList<PdfFont> fonts;
    const QStringList lines = runReader(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'));
    for (const QString &line : lines.mid(2)) {
        const QRegularExpressionMatch m = row.match(line);
        // The type and encoding columns can hold blanks, so the pattern counts from the end of the
        // line: the last three yes/no words are emb, sub and uni, and the second capture is emb.
        if (m.hasMatch())
            fonts.append({m.captured(1), m.captured(2) == QLatin1String("yes")});
    }
    return fonts;
}

QList<QSizeF> pdfPageSizes(const QString &path)
{
    // pdfinfo -f 1 -l N prints "Page    N size: 595.276 x 841.89 pts (A4)" per page.
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    static const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([0-9.]+) x ([0-9.]+) pts"),
                                         QRegularExpression::MultilineOption);
    // The first run only finds the page count, which the second needs as its last page to list
    // each page's size.
    const QString count = pages.match(runReader(QStringLiteral("pdfinfo"), {path})).captured(1);
    QList<QSizeF> sizes;
    // Without a count there is no range to ask for.
    if (count.isEmpty())
        return sizes;
    const QString info = runReader(QStringLiteral("pdfinfo"),
                                   {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), count, path});
    for (const auto &m : size.globalMatch(info))
        sizes.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    return sizes;
}

} // namespace qm::test
