#pragma once

#include "common/language.h"
#include "platform/tables/database.h"

#include <QAnyStringView>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The texts of a "Types" table for the key of one record: the viewer's event views
// and the adapter's alarm window look their records' texts up here, one record at a
// time, with the key's values bound.
//
//   TypesLookup alarms(types, QStringLiteral("TypeAvk"), {"Case1", "Case2"}, language);
//   const QStringList texts = alarms.find(u"TYPE", code);   // {Case1, Case2}
namespace qm::types {

class TypesLookup {
  public:
    // Opens the table for the run of a view. The Ukrainian interface reads each text
    // column under its name followed by "_U", the Russian and the English one under
    // the name itself. A missing table, or a column the table lacks, gives empty
    // texts. Other errors of the table layer reach the caller.
    TypesLookup(const tables::Database &types, const QString &table, QStringList columns, UiLanguage language);

    // The texts of the first row, in table order, whose key fields equal the values;
    // as many empty texts as columns when no row does.
    QStringList find(QAnyStringView field, const QVariant &value);
    QStringList find(QAnyStringView field1, const QVariant &value1, QAnyStringView field2, const QVariant &value2);
    // The same, or nothing when no row has the key.
    std::optional<QStringList> row(QAnyStringView field, const QVariant &value);

    // The column a text is read from in a language: "Case1" or "Case1_U".
    static QString columnIn(const QString &column, UiLanguage language);

  private:
    QStringList textsOfRow(bool found) const;
    bool locate(QAnyStringView field, const QVariant &value);

    std::optional<tables::Table> table_;
    QList<int> columns_; // field index per column, -1 where the table lacks it
};

} // namespace qm::types
