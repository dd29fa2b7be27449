// The reader of the Types source: how key cells expand, and the faults that stop
// the build.
#include "common/types/typessource.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::types {
namespace {

using tables::FieldType;

// A table of two keys, the second with a declared domain, and one text column.
TypesLayout twoKeys(int rowCount = 0)
{
    // "Tabl" has no domain, so "*" is refused for it, while "*" in "Pole" stands for 0, 1 and 2. A
    // rowCount of 0 fixes no number of rows; another value must match the number of rows read.
    return {QStringLiteral("Sample"),
            {{QStringLiteral("Tabl"), FieldType::Short, std::nullopt},
             {QStringLiteral("Pole"), FieldType::Short, KeyDomain{0, 2}}},
            {QStringLiteral("Param")},
            rowCount};
}

const char kHeader[] = "Tabl\tPole\tParam\tParam_U\tOrigin\n";

// Each test gets a fixture object of its own, and with it a fresh temporary folder, so files
// written by one test are not seen by another. The path runs from write() through read() to
// refusal(), which turns the exception into a text that can be compared.
class TypesTablesSource : public ::testing::Test {
  protected:
    // The name may lead into a subfolder, but that folder must exist already, since opening a file
    // creates no folders. The file is closed when the function returns, so the body is on disk
    // before a reader opens the path.
    QString write(const QByteArray &body, const QString &name = QStringLiteral("Sample.tsv"))
    {
        const QString path = QDir(dir_.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
        return path;
    }

    QList<TypesRow> read(const QByteArray &rows, int rowCount = 0)
    {
        return readTypesSource(twoKeys(rowCount), write(kHeader + rows));
    }

    // The message of the refusal, empty when the source is taken.
    QString refusal(const QByteArray &rows, int rowCount = 0)
    {
        // Just SourceError counts as a refusal; another exception passes through and fails the
        // test.
        try {
            read(rows, rowCount);
        } catch (const SourceError &error) {
            return error.message();
        }
        return {};
    }

    QTemporaryDir dir_;
};

TEST_F(TypesTablesSource, ListsAndDomainsExpandInOrderAndTheFirstRowWins)
{
    const QList<TypesRow> rows = read("3\t1\tfirst\tперший\tcomplex/authored\n"
                                      "3, 5..6\t*\tevery\tкожне\tauthored/authored\n");
    QStringList got;
    for (const TypesRow &row : rows)
        got.append(QStringLiteral("%1.%2 %3 @%4").arg(row.keys[0]).arg(row.keys[1]).arg(row.texts[0]).arg(row.line));
    EXPECT_EQ(got, QStringList({"3.1 first @2", "3.0 every @3", "3.2 every @3", "5.0 every @3", "5.1 every @3",
                                "5.2 every @3", "6.0 every @3", "6.1 every @3", "6.2 every @3"}));
    // The marks follow the order of the languages: "complex" belongs to Param, "authored" to
    // Param_U.
    EXPECT_EQ(rows[0].origins, QList<Origin>({Origin::Complex, Origin::Authored}));
    EXPECT_EQ(rows[0].texts, QStringList({"first", "перший"}));
}

TEST_F(TypesTablesSource, RefusesWhatWouldGiveTheReadersAWrongTable)
{
    // The limit counts characters, not bytes: 80 of these letters take 160 bytes in UTF-8 and
    // still fit, and the 81st is refused.
    const QByteArray tooLong = QByteArray("1\t0\t") + QString(81, QChar(u'ж')).toUtf8() + "\tж\tcomplex/authored\n";
    const QByteArray longest = QByteArray("1\t0\t") + QString(80, QChar(u'ж')).toUtf8() + "\tж\tcomplex/authored\n";
    struct Case {
        const char *label;
        QByteArray rows;
        const char *says; // empty: taken
        int rowCount = 0;
    };
    // A key repeated as a plain cell is refused as already given, whereas a list may overlap
    // earlier rows as long as it adds at least one key; "0, 0" after 0 adds none. The row count is
    // taken after the expansion, so the single line with "0, 1" satisfies a count of 2.
    const Case cases[] = {
        {"a text of 80 characters fits", longest, ""},
        {"a text longer than its column", tooLong, "Sample.tsv:2: the text of Param has 81 characters, the column 80"},
        {"a key given twice", "1\t0\ta\tа\tcomplex/authored\n1\t0\tb\tб\tcomplex/authored\n",
         "Sample.tsv:3: key 1, 0 is already given"},
        {"a list that adds no key", "1\t0\ta\tа\tcomplex/authored\n1\t0, 0\tb\tб\tcomplex/authored\n",
         "Sample.tsv:3: the row adds no key"},
        {"a key outside its domain", "1\t3\ta\tа\tcomplex/authored\n", "key Pole: 3 is outside 0..2"},
        {"a key outside its type", "40000\t0\ta\tа\tcomplex/authored\n", "key Tabl: 40000 is outside -32768..32767"},
        {"a key that is no number", "x\t0\ta\tа\tcomplex/authored\n", "key Tabl: \"x\" is not a number"},
        {"a domain the key has not", "*\t0\ta\tа\tcomplex/authored\n", "key Tabl has no declared domain"},
        {"a Russian text without its Ukrainian one", "1\t0\ta\t\tcomplex/authored\n", "Param_U has no text beside"},
        {"no origin mark", "1\t0\ta\tа\t\n", "does not give one mark per language"},
        {"one mark for two languages", "1\t0\ta\tа\tcomplex\n", "does not give one mark per language"},
        {"an unknown mark", "1\t0\ta\tа\tcomplex/guessed\n", "\"guessed\" is neither complex nor authored"},
        {"a row short of a cell", "1\t0\ta\tcomplex/authored\n", "4 cells, the header has 5"},
        {"fewer rows than the layout fixes", "1\t0\ta\tа\tcomplex/authored\n", "1 rows, the table must have 2", 2},
        {"as many as it fixes", "1\t0, 1\ta\tа\tcomplex/authored\n", "", 2},
    };
    for (const Case &c : cases) {
        const QString message = refusal(c.rows, c.rowCount);
        // Every text contains the empty one, so a case that must be taken needs its own branch.
        // The other cases compare a part of the message, which lets them leave out the file and
        // line.
        if (*c.says == '\0')
            EXPECT_TRUE(message.isEmpty()) << c.label << ": " << qPrintable(message);
        else
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.says))) << c.label << ": " << qPrintable(message);
    }
}

TEST_F(TypesTablesSource, RefusesAHeaderOtherThanTheLayouts)
{
    // The header lacks Pole and no rows follow, so the refusal can come from the header alone.
    const QString file = write("Tabl\tParam\tParam_U\tOrigin\n");
    EXPECT_THROW(readTypesSource(twoKeys(), file), SourceError);
}

// A table with a row per language: the source gives neither the language nor the
// row number, names a text key by its text, and refuses a text it does not know.
TEST_F(TypesTablesSource, ATableWithARowPerLanguageGetsItsKeysFromTheLayout)
{
    // Lang and Nom are keys of the table, but the layout names them as its language key and number
    // key, so sourceHeader() leaves both out. Identity lists its texts, and a row's key holds the
    // index in that list: 0 for the empty text, 1 for "X1".
    const TypesLayout perLanguage{
        QStringLiteral("Sample"),
        {{QStringLiteral("Kind"), FieldType::Short, KeyDomain{0, 1}},
         {QStringLiteral("Lang"), FieldType::Short, KeyDomain{0, 2}},
         {QStringLiteral("Identity"), FieldType::Alpha, std::nullopt, {QString(), QStringLiteral("X1")}, 20},
         {QStringLiteral("Nom"), FieldType::Short, std::nullopt}},
        {QStringLiteral("Name")},
        0,
        {QString(), QStringLiteral("_U"), QStringLiteral("_E")},
        QStringLiteral("Lang"),
        QStringLiteral("Nom")};
    const QByteArray header = "Kind\tIdentity\tName\tName_U\tName_E\tOrigin\n";
    EXPECT_EQ(perLanguage.sourceHeader().join(QLatin1Char('\t')) + "\n", QString::fromLatin1(header));
    // The first row takes Kind 1 with index 1. The "*" of the second covers indexes 0 and 1, of
    // which 1 is taken, so it adds the single key {1, 0}. The three languages stay together in one
    // TypesRow.
    const QList<TypesRow> rows =
        readTypesSource(perLanguage, write(header + "1\tX1\tимя\tім'я\tname\tcomplex/authored/authored\n"
                                                    "1\t*\tвсе\tусе\tall\tauthored/authored/authored\n"));
    ASSERT_EQ(rows.size(), 2) << "the row of X1 is given before";
    EXPECT_EQ(rows[1].keys, QList<qint64>({1, 0}));
    EXPECT_EQ(rows[1].texts, QStringList({"все", "усе", "all"}));
    // Writing under the same name replaces the earlier content, so the reader meets the unknown
    // text "X2" and nothing from the rows above.
    EXPECT_THROW(readTypesSource(perLanguage, write(header + "0\tX2\ta\tb\tc\tauthored/authored/authored\n")),
                 SourceError);
}

// A refused source leaves the tables of the last good build in place.
TEST_F(TypesTablesSource, ARefusedSourceChangesNoTable)
{
    const QString source = QDir(dir_.path()).filePath(QStringLiteral("source"));
    const QString target = QDir(dir_.path()).filePath(QStringLiteral("Types"));
    ASSERT_TRUE(QDir().mkpath(source));
    ASSERT_TRUE(QDir().mkpath(target));
    // Plain bytes are enough in place of a real table, since the test compares the content of the
    // file and never opens it as a database.
    write("kept", QStringLiteral("Types/TypeAv.DB"));
    write("TYPE\tCase1\tCase1_U\tCase2\tCase2_U\tOrigin\n", QStringLiteral("source/Typeav2.tsv"));
    try {
        writeTypesTables(source, target);
        // Reached when no exception came; without it a source that was accepted would leave the
        // message unchecked.
        ADD_FAILURE() << "a source file of no table was taken";
    } catch (const SourceError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("Typeav2.tsv: no table of the Types database")))
            << qPrintable(error.message());
    }
    QFile kept(QDir(target).filePath(QStringLiteral("TypeAv.DB")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept");
}

} // namespace
} // namespace qm::types
