#pragma once

// The main window over the demo's data: the rows that the end-to-end chain stores
// from the demo's archives (endtoend/tests/goldens, March 2024) for the demo's
// computers, the Mirelda 1, the Tarvenix 2, the Cosvari 1005 and two computers that
// call in, with the "Types" tables installed.
#include "viewer/mainwindow/tests/desktopsupport.h"

#include "testsupport/typestables.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QSet>

namespace qm::viewer::test {

// One line of packettool's CSV: fields between commas, a quoted field with its
// quotes doubled.
inline QStringList csvFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (quoted && ch == QLatin1Char('"') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
            field += ch;
            ++i;
        } else if (ch == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (ch == QLatin1Char(',') && !quoted) {
            fields.append(std::exchange(field, {}));
        } else {
            field += ch;
        }
    }
    fields.append(field);
    return fields;
}

class ViewerOnTheDemosData : public ViewerOnDesktop {
  protected:
    static constexpr int kDemoPipes[] = {11, 21, 10051, 20001, 20002};

    void SetUp() override
    {
        ViewerOnDesktop::SetUp();
        ASSERT_TRUE(qm::test::installTypesTables(homePath()));
        writeOmbrel("[qor1]\ntype=mirelda\nnVersPO=30\n[qor2]\ntype=tarvenix\n[qor1005]\ntype=cosvari\nnVersPO=30\n"
                    "[qor20001]\nIPServ=1\n[qor20002]\nIPServ=1\n");
        for (const QString &name : QDir(QStringLiteral(ENDTOEND_GOLDENS)).entryList({QStringLiteral("*.csv")}))
            if (name != QLatin1String("ident_y.csv"))
                loadDemoRows(name.chopped(4));
    }

    void loadDemoRows(const QString &table)
    {
        QFile file(QDir(QStringLiteral(ENDTOEND_GOLDENS)).filePath(table + QStringLiteral(".csv")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList names = csvFields(lines.value(0));
        const QSet<int> demo(std::begin(kDemoPipes), std::end(kDemoPipes));
        for (const QString &line : lines.mid(1)) {
            const QStringList values = csvFields(line);
            QVariantMap row;
            for (qsizetype i = 0; i < names.size() && i < values.size(); ++i)
                if (!values.at(i).isEmpty())
                    row.insert(names.at(i), values.at(i));
            if (demo.contains(row.value(QStringLiteral("N_QorNit")).toInt()))
                putRow(table, row);
        }
    }

    // The window on 5 March 2024 with the demo's five pipes.
    void showDemo(QSize size = QSize(1280, 760)) { show(5, QDateTime(QDate(2024, 3, 5), QTime(12, 0)), size); }

    // The pipe of this key clicked in the list (a computer that calls in: its
    // number × 10 + its run).
    void selectPipe(int key)
    {
        const NodeTable &nodes = window->state().pipe.nodes;
        for (int index = 0; index < nodes.size(); ++index)
            if (nodes.at(index).record.members.front().key == key)
                return clickPipeAt(index);
        FAIL() << "no pipe " << key;
    }
    void monthMode(bool month)
    {
        QTest::mouseClick(control<QRadioButton>(month ? "RadioMon" : "RadioDay"), Qt::LeftButton);
    }
};

} // namespace qm::viewer::test
