// Builds the "Types" tables from their checked-in source; the build runs it, and a
// source it refuses fails the build.
//
//   typesgen <source folder> <target folder>
#include "common/types/typessource.h"
#include "platform/tables/error.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: typesgen <source folder> <target folder>\n");
        return 2;
    }
    try {
        qm::types::writeTypesTables(arguments[1], arguments[2]);
    } catch (const qm::types::SourceError &error) {
        std::fprintf(stderr, "typesgen: %s\n", error.what());
        return 1;
    } catch (const qm::tables::Error &error) {
        std::fprintf(stderr, "typesgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
