// Test helper standing for the poll history viewer: maps the poll history file in a
// process of its own, says "mapped", waits for a line on its input and then prints
// the flags and the time of one slot as "<flags> <yyyy-MM-dd HH:mm:ss>".
#include "common/pollhistorymap.h"
#include "common/timecodes.h"
#include "platform/filemap/filemap.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: history_reader <file> <slot>\n");
        return 2;
    }
    qm::filemap::FileMap map;
    if (!map.open(QString::fromLocal8Bit(argv[1]), qm::PollHistoryMap::kBytes)) {
        std::fprintf(stderr, "%s\n", qPrintable(map.errorString()));
        return 1;
    }
    std::printf("mapped\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    const int slot = std::atoi(argv[2]);
    const auto read = qm::PollHistorySlot::read(map.data() + slot * qm::PollHistoryMap::kSlotBytes);
    const auto time = qm::HistoryTime::decode(read.time);
    std::printf("%d %s\n", read.flags, time ? qPrintable(time->toString("yyyy-MM-dd HH:mm:ss")) : "-");
    return 0;
}
