// The archiver of the month archives, with the command lines the viewer and the
// monthly archiving give it:
//   winrar e -o+ -p <archive> <file> <folder>   extracts one file of the archive into the folder
//   winrar m -p <archive> <file>                moves one file into a new archive
// "-p" alone reads the password from the first line of standard input, so that no
// process list shows it; "-p<password>" gives it on the command line. "-o+"
// overwrites a file of that name in the folder. An archive name without an
// extension gets ".rar".
//
// Exit codes: 0 done, 3 damaged archive, 5 write error, 6 no such archive or file,
// 7 wrong command line, 9 the archive or the file is there already, 10 no such file
// in the archive, 11 wrong password.
#include "platform/archive/archive.h"
#include "platform/process/usage.h"

#include <QFileInfo>
#include <QStringList>

#include <iostream>
#include <optional>
#include <string>

using namespace qm;

namespace {

constexpr int kUsage = 7;
constexpr char kUsageText[] = "usage: winrar e -o+ -p <archive> <file> <folder>\n"
                              "       winrar m -p <archive> <file>\n"
                              "  -p alone reads the password from standard input\n";

struct Command {
    QString name;
    bool overwrite = false;
    std::optional<QString> password;
    bool passwordOnInput = false;
    QStringList operands;
};

std::optional<Command> parse(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return std::nullopt;
    Command command;
    command.name = arguments.first().toLower();
    bool switches = true;
    for (const QString &argument : arguments.mid(1)) {
        if (switches && argument == QLatin1String("--")) {
            switches = false;
        } else if (switches && argument.compare(QLatin1String("-o+"), Qt::CaseInsensitive) == 0) {
            command.overwrite = true;
        } else if (switches && argument.startsWith(QLatin1String("-p"), Qt::CaseInsensitive)) {
            if (argument.size() > 2)
                command.password = argument.mid(2);
            else
                command.passwordOnInput = true;
        } else if (switches && argument.startsWith(QLatin1Char('-'))) {
            return std::nullopt;
        } else {
            switches = false;
            command.operands.append(argument);
        }
    }
    const qsizetype operands = command.name == QLatin1String("e") ? 3 : command.name == QLatin1String("m") ? 2 : -1;
    if (command.operands.size() != operands || !(command.password || command.passwordOnInput))
        return std::nullopt;
    return command;
}

QString passwordFromInput()
{
    std::string line;
    std::getline(std::cin, line);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromStdString(line);
}

QString archiveName(const QString &name)
{
    return QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".rar") : name;
}

int exitCodeOf(archive::ErrorKind kind)
{
    switch (kind) {
    case archive::ErrorKind::Damaged:
        return 3;
    case archive::ErrorKind::WriteFailed:
        return 5;
    case archive::ErrorKind::Missing:
        return 6;
    case archive::ErrorKind::Exists:
        return 9;
    case archive::ErrorKind::NoEntry:
        return 10;
    case archive::ErrorKind::WrongPassword:
        return 11;
    }
    return 5;
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (process::asksForHelp(arguments)) {
        process::printUsage(QString::fromLatin1(kUsageText));
        return 0;
    }
    const std::optional<Command> command = parse(arguments);
    if (!command) {
        std::cerr << kUsageText;
        return kUsage;
    }
    const QString password = command->passwordOnInput ? passwordFromInput() : *command->password;
    const QString archivePath = archiveName(command->operands[0]);
    try {
        if (command->name == QLatin1String("e"))
            archive::extractEntry(archivePath, password, command->operands[1], command->operands[2],
                                  command->overwrite ? archive::Overwrite::Yes : archive::Overwrite::No);
        else
            archive::moveIntoNewArchive(archivePath, password, command->operands[1]);
    } catch (const archive::Error &error) {
        std::cerr << "winrar: " << error.what() << '\n';
        return exitCodeOf(error.kind());
    }
    return 0;
}
