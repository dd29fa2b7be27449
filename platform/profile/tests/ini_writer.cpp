// Test helper: writes `count` keys "<prefix><i>" into one section of an ini file,
// one write each, as several programs of the complex do at once.
#include "platform/profile/profile.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: ini_writer <file> <section> <key prefix> <count>\n");
        return 2;
    }
    qm::profile::IniFile ini(QString::fromLocal8Bit(argv[1]));
    const QString section = QString::fromLocal8Bit(argv[2]);
    const QString prefix = QString::fromLocal8Bit(argv[3]);
    const int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) {
        if (!ini.writeInt(section, prefix + QString::number(i), i))
            return 1;
    }
    return 0;
}
