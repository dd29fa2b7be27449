// Test helper: adds 1 to [counter] value `count` times, each time reading the value
// and writing the sum under one lock, as a program that must not lose another's
// write does.
#include "platform/profile/profile.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: ini_counter <file> <count>\n");
        return 2;
    }
    qm::profile::IniFile ini(QString::fromLocal8Bit(argv[1]));
    const int count = std::atoi(argv[2]);
    for (int i = 0; i < count; ++i) {
        const bool written = ini.update([](const qm::profile::IniSnapshot &current) {
            qm::profile::IniBatch batch;
            batch.writeInt(QStringLiteral("counter"), QStringLiteral("value"),
                           current.readInt(QStringLiteral("counter"), QStringLiteral("value"), 0) + 1);
            return batch;
        });
        if (!written)
            return 1;
    }
    return 0;
}
