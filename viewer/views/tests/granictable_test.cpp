// Granic prepared for the limits grid from the ident rows the adapter keeps: a row
// per pipe, five-digit keys included, no duplicates on a second opening, and the
// operator's limits kept.
#include "viewer/views/granictable.h"
#include "viewer/core/tests/tablesupport.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace qm::viewer::test {
namespace {

class ViewerGraphLimitsTable : public ViewerTablesTest {
  protected:
    QStringList granicRows() const
    {
        // Reads the file from another process, so only posted rows are seen. Columns are joined by
        // a bar, and the order by key gives each row a fixed index for the checks.
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {work().filePath(QStringLiteral("Granic")),
                      QStringLiteral("SELECT N_QorNit, N_Qor, N_Nit, Nitka, Rasx_Min, Rasx_Max, Plotn_Max FROM Granic "
                                     "ORDER BY N_QorNit;")});
        sqlite.waitForFinished();
        return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    FeedbackSpy feedback;
};

TEST_F(ViewerGraphLimitsTable, HasARowPerIdentRowOnceAndKeepsTheLimits)
{
    // The key is N_Qor times ten plus N_Nit: 12 splits into 1 and 2, 72541 into 7254 and 1.
    putIdent(12, adapter::test::identOf(0, 0, 0, {{"NameNit", QStringLiteral("Нитка вторая длинная")}}));
    putIdent(72541, adapter::test::identOf(2, 450, 7, {{"NameNit", QStringLiteral("ГРС 7254")}}));
    ASSERT_TRUE(PrepareGranic(base(), work(), feedback, UiLanguage::Russian));
    {
        // The inner scope closes this table before Granic is prepared again.
        tables::Table granic = work().open(QStringLiteral("Granic"));
        ASSERT_TRUE(granic.locate(u"N_QorNit", 12));
        granic.edit();
        granic.field(u"Rasx_Min").setDouble(5);
        granic.field(u"Rasx_Max").setDouble(150);
        granic.post();
    }
    // Added between the two calls, so the second one has to insert a row and leave the existing
    // ones alone.
    putIdent(13, adapter::test::identOf(0, 0, 0));

    std::optional<tables::Table> again = PrepareGranic(base(), work(), feedback, UiLanguage::Russian);
    ASSERT_TRUE(again);
    // Keys 11, 12, 13 and 72541; this test does not put 11 itself.
    EXPECT_EQ(again->rowCount(), 4);
    const QStringList rows = granicRows();
    ASSERT_EQ(rows.size(), 4) << rows.join('\n').toStdString();
    EXPECT_TRUE(rows.at(0).startsWith(QStringLiteral("11|1|1|"))) << rows.at(0).toStdString();
    // The name is cut to 12 characters, and the limits 5 and 150 have survived the second call.
    EXPECT_EQ(rows.at(1), QStringLiteral("12|1|2|Нитка вторая|5.0|150.0|0.0"));
    EXPECT_TRUE(rows.at(2).startsWith(QStringLiteral("13|1|3|"))) << rows.at(2).toStdString();
    EXPECT_EQ(rows.at(3), QStringLiteral("72541|7254|1|ГРС 7254|0.0|0.0|0.0"));
    EXPECT_TRUE(feedback.messages.isEmpty());
}

} // namespace
} // namespace qm::viewer::test
