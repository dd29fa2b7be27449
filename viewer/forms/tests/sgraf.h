/*
 * Makes rows for the work table in memory and writes them to it, so that a test starts from known
 * data. threeDays and hourlyRows return vectors of SgrafRow; writeSgraf opens the table its
 * reference names and appends one record for each row, in the order of the vector. The rows hold
 * bare pointers to their texts and own none of them, so the strings must live until writeSgraf has
 * run.
 */
#pragma once

#include "platform/tables/table.h"
#include "viewer/core/tableref.h"

#include <QDateTime>

#include <vector>

// Rows of the flow reports' work table Sgraf, written as the views write them.
namespace qm::viewer::test {

// Brace lists fill the members in this order. threeDays gives the first eleven values and takes
// the defaults for the rest; hourlyRows goes on to rasx1 and leaves teplo and energy at 0. A
// member put in the middle would shift the values of both.
struct SgrafRow {
    QDateTime from, to;
    double rasx, perep, davl, temp;
    const char *pp, *pd, *pt, *av, *vm;
    const char *stroka = ""; // the day group
    double plotn = 0, schetF = 0, perep1 = 0, rasx1 = 0;
    double teplo = 0, energy = 0;
};

inline void writeSgraf(const TableRef &sgraf, const std::vector<SgrafRow> &rows)
{
    tables::Table table = sgraf.database.open(sgraf.name);
    for (const SgrafRow &row : rows) {
        table.append();
        table.field("Dat").setDateTime(row.from);
        table.field("DatE").setDateTime(row.to);
        table.field("Rasx").setDouble(row.rasx);
        table.field("Perep").setDouble(row.perep);
        table.field("Davl").setDouble(row.davl);
        table.field("Temp").setDouble(row.temp);
        // Every byte of these texts becomes one Latin-1 character, so Cyrillic in UTF-8 would not
        // arrive as written.
        table.field("Pp").setString(QLatin1String(row.pp));
        table.field("Pd").setString(QLatin1String(row.pd));
        table.field("Pt").setString(QLatin1String(row.pt));
        table.field("Av").setString(QLatin1String(row.av));
        table.field("Vm").setString(QLatin1String(row.vm));
        table.field("Stroka").setString(QLatin1String(row.stroka));
        table.field("Plotn").setDouble(row.plotn);
        table.field("SchetF").setDouble(row.schetF);
        table.field("Perep_1").setDouble(row.perep1);
        table.field("Rasx_1").setDouble(row.rasx1);
        table.field("Teplo").setDouble(row.teplo);
        table.field("Energy").setDouble(row.energy);
        table.post();
    }
}

// Three days from 1 June 2025 with flag and mark characters.
inline std::vector<SgrafRow> threeDays()
{
    const QDate day(2025, 6, 1);
    // Days run from 10:00 to 10:00: at(1) is 2 June 10:00, the end of the first row and the start
    // of the second.
    const auto at = [&](int days) { return QDateTime(day.addDays(days), QTime(10, 0)); };
    return {{at(0), at(1), 12.34567, 25.5, 3.5, 12.25, "*", "", "", "A", ""},
            {at(1), at(2), 10.5, 24.0, 3.45, 11.5, "", "<", "", "", "B"},
            {at(2), at(3), 0.25, 1.0, 3.4, 10.0, "", "", ">", "", ""}};
}

// Hourly rows from 1 June 2025 10:00, each of `volume` standard and `working`
// working volume, in the day groups `days` lists, one group per entry.
inline std::vector<SgrafRow> hourlyRows(const std::vector<std::pair<const char *, int>> &days, double volume = 1.25,
                                 double working = 2.5)
{
    std::vector<SgrafRow> rows;
    QDateTime hour(QDate(2025, 6, 1), QTime(10, 0));
    // The hour runs on across the groups: {{"a", 2}, {"b", 1}} gives 10:00 and 11:00 to "a" and
    // 12:00 to "b". A group of 0 hours adds no row and takes no time.
    for (const auto &[stroka, hours] : days) {
        for (int i = 0; i < hours; ++i, hour = hour.addSecs(3600))
            rows.push_back({hour, hour.addSecs(3600), volume, working, 3.5, 12.25, "", "", "", "", "", stroka,
                            0.68754, 1234.5, 0.123456, 0.654321});
    }
    return rows;
}

} // namespace qm::viewer::test
