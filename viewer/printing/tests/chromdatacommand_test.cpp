// The chromatograph data table (TQSH23) through the report command, over Mgraf23 as
// the hourly and 5-minute views filled it from houp23 and mgnv23 rows that the
// adapter's controller decoders stored, printed and read back from the PDF.
#include "viewer/printing/tests/chromcommandsupport.h"

namespace qm::viewer::test {
namespace {

class ChromReportCommandDataTable : public ChromCommandTest {};

TEST_F(ChromReportCommandDataTable, HoursAndFiveMinuteDataPrintInLandscape)
{
    store('H', totalsRecord(at(4, 3, 10), at(4, 3, 11), 0, composition({{9, 93.5}, {11, 6.5}})));
    store('M', analysisRecord(at(4, 3, 10, 5), 0, 0, composition({{9, 94.25}, {11, 5.75}})));
    const struct {
        char kind;
        const char *routine;
        const char *title;
        const char *row;
    } cases[] = {
        {'H', routine::hour23, "Почасовые данные хроматографа", "03.04.25 10:00:00"},
        {'M', routine::mgnov23, "Мгновенные данные хроматографа", "03.04.25 10:05:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        output.previews.clear();
        dialogs.asked.clear();
        forgetPrinted();
        ASSERT_EQ(show(c.routine).rows.size(), 1);

        report(c.kind);

        ASSERT_EQ(output.previews.size(), 1);
        EXPECT_EQ(output.previews.front().forms, QStringList{QStringLiteral("TQSH23")});
        EXPECT_EQ(dialogs.asked, c.kind == 'M' ? QStringList{QStringLiteral("TTypeRep23")} : QStringList{});
        const QStringList pdfs = printedPdfs();
        ASSERT_EQ(pdfs.size(), 1);
        for (const QSizeF &size : qm::test::pdfPageSizes(pdfs.front()))
            EXPECT_GT(size.width(), size.height()) << "landscape";
        const QString printed = printedLines(pdfs.front()).join(u'\n');
        for (const char *text : {c.title, c.row})
            EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text << "\n" << printed.toStdString();
    }
}

} // namespace
} // namespace qm::viewer::test
