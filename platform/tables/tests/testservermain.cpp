// The fixture by which CTest runs the tests of one program on one cluster:
//   testserver start FOLDER   starts it and returns once it answers
//   testserver stop FOLDER    stops it
#include "platform/tables/tests/testserver.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    const QString command = argc == 3 ? QString::fromLocal8Bit(argv[1]) : QString();
    try {
        if (command == u"start")
            qm::tables::test::startSharedCluster(QFile::decodeName(argv[2]));
        else if (command == u"stop")
            qm::tables::test::stopSharedCluster(QFile::decodeName(argv[2]));
        else {
            std::fprintf(stderr, "usage: testserver start|stop FOLDER\n");
            return 2;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "testserver: %s\n", error.what());
        return 1;
    }
    return 0;
}
