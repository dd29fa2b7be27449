// A second program for the table tests: it holds, writes or reads a table while the
// test process works on the same files.
//
//   tablechild hold  <folder> <table>                 appends a row in a transaction
//                                                     and keeps it open until stdin closes
//   tablechild write <folder> <table> <batches> <rows> commits batches of rows, the rows
//                                                     of batch b with N_QorNit = b
//   tablechild read  <folder> <table> <rows> <total>  reads until `total` rows are there
//                                                     and checks that no batch is torn
//   tablechild pack   <folder> <table>                the operations that need a table
//   tablechild remove <folder> <table>                alone; each prints how many
//   tablechild copy   <folder> <table> <from folder>  milliseconds it took (copy: the
//                                                     table of <from folder> over it)
//   tablechild keep   <folder> <table> <reserve> <n>  stores n packets as the adapter
//                                                     does, each with its reserve copy,
//                                                     on the server whose connection and
//                                                     password are the lines of stdin
#include "platform/tables/database.h"
#include "platform/tables/query.h"

#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>

using namespace qm::tables;

namespace {

int hold(const Database &database, const QString &name)
{
    Table table = database.open(name);
    Transaction transaction(table);
    table.append();
    table.field("N_QorNit").setInt(-1);
    table.post();
    std::printf("holding\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    return 0; // leaving without commit rolls the row back
}

int write(const Database &database, const QString &name, int batches, int rows)
{
    Table table = database.open(name);
    for (int batch = 0; batch < batches; ++batch) {
        Transaction transaction(table);
        for (int row = 0; row < rows; ++row) {
            table.append();
            table.field("N_QorNit").setInt(batch);
            table.field("Rasx").setDouble(row);
            table.post();
        }
        transaction.commit();
        if (batch == 0) {
            std::printf("started\n");
            std::fflush(stdout);
        }
    }
    return 0;
}

int read(const Database &database, const QString &name, int rows, int total)
{
    Query batches(database, QStringLiteral("SELECT N_QorNit, COUNT(*) AS n FROM {%1} GROUP BY N_QorNit").arg(name));
    QElapsedTimer clock;
    clock.start();
    for (int reads = 1; clock.elapsed() < 20000; ++reads) {
        batches.open();
        int seen = 0;
        for (bool more = batches.first(); more; more = batches.next()) {
            const int count = batches.field("n").asInt();
            if (count != rows) {
                std::printf("torn batch %d: %d rows\n", batches.field("N_QorNit").asInt(), count);
                return 1;
            }
            seen += count;
        }
        if (seen >= total) {
            std::printf("consistent after %d reads\n", reads);
            return 0;
        }
    }
    std::printf("the writer did not finish\n");
    return 2;
}

// A packet appends a row and changes the first, then the copy is kept up to date.
int keep(const Database &database, const QString &name, const Database &reserve, int packets)
{
    KeptCopy kept;
    for (int packet = 0; packet < packets; ++packet) {
        Table table = database.open(name);
        Transaction transaction(table);
        table.append();
        table.field("N_QorNit").setInt(packet);
        table.post();
        table.first();
        table.edit();
        table.field("Rasx").setDouble(packet);
        table.post();
        transaction.commit();
        database.copyAsCommitted(table, reserve, name, &kept);
        std::printf("stored %d\n", packet);
        std::fflush(stdout);
    }
    return 0;
}

// Runs an operation that needs the table alone and prints how long it took.
int alone(const std::function<void()> &operation)
{
    QElapsedTimer clock;
    clock.start();
    operation();
    std::printf("%lld\n", static_cast<long long>(clock.elapsed()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 64;
    const std::string command = argv[1];
    Options options;
    if (command == "keep") {
        std::string server, password;
        std::getline(std::cin, server);
        std::getline(std::cin, password);
        options.server = QString::fromStdString(server);
        options.passwords = {QString::fromStdString(password)};
    }
    const Database database(QString::fromLocal8Bit(argv[2]), options);
    const QString table = QString::fromLocal8Bit(argv[3]);
    try {
        if (command == "keep" && argc == 6)
            return keep(database, table, Database(QString::fromLocal8Bit(argv[4]), options), std::atoi(argv[5]));
        if (command == "hold")
            return hold(database, table);
        if (command == "write" && argc == 6)
            return write(database, table, std::atoi(argv[4]), std::atoi(argv[5]));
        if (command == "read" && argc == 6)
            return read(database, table, std::atoi(argv[4]), std::atoi(argv[5]));
        if (command == "pack")
            return alone([&] { database.pack(table); });
        if (command == "remove")
            return alone([&] { database.remove(table); });
        if (command == "copy" && argc == 5)
            return alone([&] { Database(QString::fromLocal8Bit(argv[4])).copy(table, database, table); });
    } catch (const Error &error) {
        std::printf("error %s: %s\n", kindName(error.kind()), error.what());
        return 3;
    }
    return 64;
}
