// The parameter-name tables of the static and instantaneous views: their layout as
// sqlite3 reads it, and that every filter the views can build finds its row, in
// every language, the first one the source lists for it.
#include "common/types/tests/builttypes.h"
#include "common/types/typessource.h"

#include <QFile>

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <QVariant>

#include <functional>
#include <optional>

namespace qm::types {
namespace {

using built::builtTypes;
using built::sourceDir;
using built::sqlite;

const TypesLayout &layoutOf(const char *table)
{
    for (const TypesLayout &layout : typesLayouts()) {
        if (layout.table == QLatin1String(table))
            return layout;
    }
    throw std::logic_error(table);
}

TEST(TypesParamLists, TheThreeTablesHaveTheFieldsTheirReadersCount)
{
    QFile file(sourceDir() + QStringLiteral("/tests/golden/paramlists.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList golden = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList made;
    const struct {
        const char *table;
        int fields;
    } tables[] = {{"statList", 38}, {"mgnList", 72}, {"Languag", 4}};
    for (const auto &t : tables) {
        const QString table = QString::fromLatin1(t.table);
        const QStringList columns = sqlite(table, QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        EXPECT_EQ(columns.size(), t.fields) << t.table;
        for (const QString &column : columns) {
            const QStringList info = column.split(QLatin1Char('\t')); // cid, name, type, ...
            made.append(table + "\t" + info[1] + "\t" + info[2]);
        }
    }
    EXPECT_EQ(made, golden);
}

// One key of a filter and the value it asks for.
struct Term {
    const char *key;
    QVariant value;
};
using Filter = QList<Term>;

// The source rows of a table, and the number of the first table row a filter
// finds in them in a language.
class SourceOrder {
  public:
    explicit SourceOrder(const TypesLayout &layout)
        : layout_(layout), keys_(layout.sourceKeys()),
          rows_(readTypesSource(layout, sourceFile(sourceDir() + "/source", layout)))
    {
    }

    std::optional<int> firstNom(const Filter &filter, int language) const
    {
        for (qsizetype row = 0; row < rows_.size(); ++row) {
            if (matches(rows_[row], filter))
                return int(row * layout_.languages.size() + language + 1);
        }
        return std::nullopt;
    }

  private:
    bool matches(const TypesRow &row, const Filter &filter) const
    {
        for (const Term &term : filter) {
            if (QLatin1String(term.key) == layout_.languageKey)
                continue;
            const qsizetype key = indexOf(term.key);
            const KeyField &field = keys_[key];
            const QVariant value = field.type == tables::FieldType::Alpha ? QVariant(field.texts.value(row.keys[key]))
                                                                          : QVariant(row.keys[key]);
            if (value.toString() != term.value.toString())
                return false;
        }
        return true;
    }

    qsizetype indexOf(const char *name) const
    {
        for (qsizetype i = 0; i < keys_.size(); ++i) {
            if (keys_[i].name == QLatin1String(name))
                return i;
        }
        throw std::logic_error(name);
    }

    const TypesLayout &layout_;
    QList<KeyField> keys_;
    QList<TypesRow> rows_;
};

QString sqlValue(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? QStringLiteral("'%1'").arg(value.toString()) : value.toString();
}

QString filterText(const Filter &filter)
{
    QStringList text;
    for (const Term &term : filter)
        text.append(QStringLiteral("%1=%2").arg(QLatin1String(term.key), sqlValue(term.value)));
    return text.join(QLatin1String(" and "));
}

// What the views' query of each filter finds first in table order, asked of sqlite3
// with one statement per shape of filter: the Nom of the row, or an empty text.
QStringList firstFound(const QString &table, const QList<Filter> &filters)
{
    // The filters of one shape go together: thousands of separate queries are slow.
    QMap<QString, QList<qsizetype>> byShape;
    for (qsizetype i = 0; i < filters.size(); ++i) {
        QStringList keys;
        for (const Term &term : filters[i])
            keys.append(QLatin1String(term.key));
        byShape[keys.join(QLatin1Char(','))].append(i);
    }
    QStringList answers(filters.size());
    for (auto shape = byShape.cbegin(); shape != byShape.cend(); ++shape) {
        const QStringList keys = shape.key().split(QLatin1Char(','));
        QStringList rows, columns{QStringLiteral("i")}, terms;
        for (qsizetype k = 0; k < keys.size(); ++k) {
            columns.append(QStringLiteral("c%1").arg(k));
            terms.append(QStringLiteral("%1 = f.c%2").arg(keys[k]).arg(k));
        }
        for (const qsizetype i : shape.value()) {
            QStringList values{QString::number(i)};
            for (const Term &term : filters[i])
                values.append(sqlValue(term.value));
            rows.append(QStringLiteral("(%1)").arg(values.join(QLatin1Char(','))));
        }
        const QString sql = QStringLiteral("WITH f(%1) AS (VALUES %2) SELECT f.i, coalesce((SELECT Nom FROM \"%3\" "
                                           "WHERE %4), '') FROM f ORDER BY f.i")
                                .arg(columns.join(QLatin1Char(',')), rows.join(QLatin1Char(',')), table,
                                     terms.join(QLatin1String(" AND ")));
        for (const QString &line : sqlite(table, sql))
            answers[line.section(QLatin1Char('\t'), 0, 0).toInt()] = line.section(QLatin1Char('\t'), 1);
    }
    return answers;
}

// Runs every filter the enumeration gives, in each language, against the table
// and against the source's order.
void expectEveryFilterFindsTheFirstListedRow(const char *table,
                                             const std::function<void(const std::function<void(Filter)> &)> &filters)
{
    const SourceOrder source(layoutOf(table));
    QList<Filter> asked;
    QSet<QString> seen;
    filters([&](Filter filter) {
        for (int language = 0; language <= 2; ++language) {
            Filter inLanguage = filter;
            inLanguage.append({"Lang", language});
            if (!seen.contains(filterText(inLanguage))) {
                seen.insert(filterText(inLanguage));
                asked.append(inLanguage);
            }
        }
    });
    ASSERT_FALSE(asked.isEmpty());
    const QStringList found = firstFound(QString::fromLatin1(table), asked);
    for (qsizetype i = 0; i < asked.size(); ++i) {
        const std::optional<int> first = source.firstNom(asked[i], asked[i].last().value.toInt());
        ASSERT_FALSE(found[i].isEmpty()) << table << " has no row for " << qPrintable(filterText(asked[i]));
        EXPECT_EQ(found[i].toInt(), first.value_or(-1)) << table << ": " << qPrintable(filterText(asked[i]));
    }
}

// The static view: a meter of kind 1 or 2 asks by its kind alone; algorithms 7 to 9
// by family, method and algorithm; the rest by family, method and condensate; a
// first-generation pipe in its GOST mode by its identity.
TEST(TypesParamLists, EveryStaticFilterFindsTheFirstRowTheSourceListsForIt)
{
    expectEveryFilterFindsTheFirstListedRow("statList", [](const std::function<void(Filter)> &ask) {
        for (int family = 0; family <= 3; ++family) {
            for (int method = 0; method <= 1; ++method) {
                for (const int algorithm : {0, 7, 8, 9}) {
                    for (int meter = 0; meter <= 2; ++meter) {
                        for (const bool condensate : {false, true}) {
                            if (meter > 0)
                                ask({{"SCH", meter}});
                            else if (algorithm >= 7)
                                ask({{"TypeTV", family}, {"Rasch", method}, {"Algoritm", algorithm}, {"SCH", meter}});
                            else
                                ask({{"TypeTV", family},
                                     {"Rasch", method},
                                     {"SCH", meter},
                                     {"Kondens", int(condensate)}});
                        }
                    }
                }
            }
        }
        ask({{"Identity", QStringLiteral("TV_G8563")}});
    });
}

// The instantaneous view: family (-1 for a Brastow computer), density input with the
// isQ offset, the algorithm code (12 and 13: the device's codes 4 and 5 on a board
// older than 10), meter kind and condensate; a condensate run without the
// algorithm, a pitot tube by family and meter kind alone.
TEST(TypesParamLists, EveryInstantFilterFindsTheFirstRowTheSourceListsForIt)
{
    expectEveryFilterFindsTheFirstListedRow("mgnList", [](const std::function<void(Filter)> &ask) {
        for (int family = -1; family <= 3; ++family) {
            for (const int density : {0, 1, 2, 3, 4, 10, 11, 12, 13, 14}) {
                for (const int algorithm : {0, 1, 4, 5, 6, 7, 8, 9, 12, 13}) {
                    for (int meter = 0; meter <= 2; ++meter) {
                        for (const bool condensate : {false, true}) {
                            if (meter == 2)
                                ask({{"TypeTV", family}, {"SCH", meter}});
                            else if (condensate)
                                ask({{"TypeTV", family}, {"VvPlotn", density}, {"SCH", meter}, {"Kondens", 1}});
                            else
                                ask({{"TypeTV", family},
                                     {"VvPlotn", density},
                                     {"Algoritm", algorithm},
                                     {"SCH", meter},
                                     {"Kondens", 0}});
                        }
                    }
                }
            }
        }
    });
}

// Each source row is a row in each language under the same keys, and a name given
// in Russian is given in the two others.
TEST(TypesParamLists, EveryRowComesInTheThreeLanguagesWithEveryName)
{
    for (const char *table : {"statList", "mgnList"}) {
        const TypesLayout &layout = layoutOf(table);
        const QString name = QString::fromLatin1(table);
        const qsizetype sourceRows = readTypesSource(layout, sourceFile(sourceDir() + "/source", layout)).size();
        EXPECT_EQ(sqlite(name, QStringLiteral("SELECT Lang, count(*) FROM \"%1\" GROUP BY Lang").arg(name)),
                  QStringList({"0\t%1", "1\t%1", "2\t%1"}).replaceInStrings("%1", QString::number(sourceRows)))
            << table;
        // The rows of one source row follow each other: Russian, Ukrainian, English.
        const QString keys = QStringLiteral("TypeTV, %1, Algoritm, SCH, Kondens, Identity").arg(layout.keys[1].name);
        const QString sql = QStringLiteral("SELECT count(*) FROM \"%1\" r JOIN \"%1\" o ON o.Nom - o.Lang = r.Nom "
                                           "WHERE r.Lang = 0 AND o.Lang > 0 AND (%2)")
                                .arg(name);
        QStringList differs;
        for (const QString &key : keys.split(QStringLiteral(", ")))
            differs.append(QStringLiteral("o.%1 IS NOT r.%1").arg(key));
        EXPECT_EQ(sqlite(name, sql.arg(differs.join(" OR "))), QStringList{"0"}) << table;
        QStringList missing;
        for (const QString &column : layout.textColumns)
            missing.append(QStringLiteral("(r.%1 <> '' AND coalesce(o.%1, '') = '')").arg(column));
        EXPECT_EQ(sqlite(name, sql.arg(missing.join(" OR "))), QStringList{"0"}) << table;
    }
}

// The marks beside the measured values, the half second and the pipe digit are no
// parameters: a name would show them as rows of their own.
TEST(TypesParamLists, MarksTheHalfSecondAndThePipeDigitHaveNoName)
{
    const struct {
        const char *table;
        const char *fields;
    } unnamed[] = {{"statList", "Nitka"}, {"mgnList", "PP PD PT PL PQ PR Sec05 Nitka"}};
    for (const auto &u : unnamed) {
        QStringList named;
        for (const QString &field : QString::fromLatin1(u.fields).split(QLatin1Char(' ')))
            named.append(QStringLiteral("coalesce(%1, '') <> ''").arg(field));
        EXPECT_EQ(sqlite(QString::fromLatin1(u.table),
                         QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(u.table, named.join(" OR "))),
                  QStringList{"0"})
            << u.table;
    }
}

} // namespace
} // namespace qm::types
