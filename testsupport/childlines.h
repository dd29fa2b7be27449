#pragma once

#include <QProcess>
#include <QString>

namespace qm::test {

// Sends one command line to a child that answers each line with one line, and
// returns the answer; empty when the child stays silent for ten seconds.
inline QString askChild(QProcess &child, const char *line)
{
    child.write(QByteArray(line) + '\n');
    while (!child.canReadLine())
        if (!child.waitForReadyRead(10000))
            return {};
    return QString::fromUtf8(child.readLine()).trimmed();
}

} // namespace qm::test
