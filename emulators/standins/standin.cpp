/*
 * Plays a partner program: it shows a window, records what arrives and answers from a list. run()
 * checks the options, makes the window, installs the handler and stays in the event loop until a
 * closing message or the configured crash. Each message becomes a line through recordLine() and
 * goes out through Recorder before its answer is chosen. readRecord() turns such lines back into
 * messages, so its pattern has to stay in step with what winmsgtool::describe writes. The caller
 * must have created the QCoreApplication before calling run().
 */
#include "emulators/standins/standin.h"

#include "emulators/winmsgtool/winmsgtool.h"
#include "platform/process/usage.h"
#include "platform/winmsg/window.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace qm::standin {

namespace {

// The same option objects are added to the parser and later used to read the values, so the names
// stand in one place.
struct Options {
    QCommandLineOption className{QStringLiteral("class"), QStringLiteral("Window class."), QStringLiteral("C")};
    QCommandLineOption caption{QStringLiteral("caption"), QStringLiteral("Window caption."), QStringLiteral("T")};
    QCommandLineOption user{QStringLiteral("user"), QStringLiteral("User value of the window."), QStringLiteral("N"),
                            QStringLiteral("0")};
    QCommandLineOption result{QStringLiteral("result"), QStringLiteral("Answers in turn; the last one stays."),
                              QStringLiteral("R[,R...]"), QStringLiteral("0")};
    QCommandLineOption record{QStringLiteral("record"), QStringLiteral("File the messages are appended to."),
                              QStringLiteral("PATH")};
    // Messages are counted from 1, so the default 0 means no crash.
    QCommandLineOption crashAt{QStringLiteral("crash-at"),
                               QStringLiteral("End without answering on this message (1 = the first)."),
                               QStringLiteral("N"), QStringLiteral("0")};
};

int usage(const QString &problem)
{
    std::fputs(qPrintable(QStringLiteral("standin: %1\n").arg(problem)), stderr);
    return Usage;
}

// Numbers are parsed unsigned and then taken as signed, so 0xFFFFFFFF becomes -1. One bad part
// rejects the whole list. A list that is returned has at least one entry, because split() gives at
// least one part; the handler in run() relies on that.
std::optional<QList<std::int32_t>> parseResults(const QString &text)
{
    QList<std::int32_t> results;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const std::optional<std::uint32_t> value = winmsgtool::parseNumber(part);
        if (!value)
            return std::nullopt;
        results.append(std::int32_t(*value));
    }
    return results;
}

// Where the record lines go: a file opened for each line, or standard output.
class Recorder {
  public:
    explicit Recorder(QString path) : path_(std::move(path)) {}

    // The line has left the program's buffers when this returns, so it survives an abrupt end
    // right after. A short write to the file counts as a failure.
    bool write(const QString &line) const
    {
        const QByteArray bytes = line.toUtf8() + '\n';
        if (path_.isEmpty()) {
            std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stdout);
            return std::fflush(stdout) == 0;
        }
        QFile file(path_);
        return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size();
    }

  private:
    QString path_;
};

} // namespace

QString recordLine(const winmsg::Message &message)
{
    // The limit passed is the largest copy-data size, so the data is not cut short and
    // readRecord() can restore it.
    return winmsgtool::describe(message, int(winmsg::kMaxCopyDataBytes));
}

QList<winmsg::Message> readRecord(const QString &path)
{
    // The copy-data part is optional as a whole, and so is its data field. Groups that did not
    // take part come back empty and turn into 0 or an empty array below.
    static const QRegularExpression pattern(
        QStringLiteral("^(sent|posted) msg=0x([0-9a-f]+) wParam=0x([0-9a-f]+) lParam=0x([0-9a-f]+) pid=(\\d+)"
                       "(?: dwData=0x([0-9a-f]+) bytes=(\\d+)(?: data=([0-9a-f]*))?)?$"));
    QList<winmsg::Message> messages;
    QFile file(path);
    // A missing file looks the same as one without messages.
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    while (!file.atEnd()) {
        // Other lines may share the file: "request COMP1 slot 4 queued: 00d5 -> 10d5" does not
        // match the pattern and is passed over.
        const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(file.readLine()).trimmed());
        if (!match.hasMatch())
            continue;
        winmsg::Message message;
        message.sent = match.captured(1) == QLatin1String("sent");
        message.msg = match.captured(2).toUInt(nullptr, 16);
        message.wParam = match.captured(3).toUInt(nullptr, 16);
        message.lParam = match.captured(4).toUInt(nullptr, 16);
        message.senderPid = pid_t(match.captured(5).toInt());
        message.dwData = match.captured(6).toUInt(nullptr, 16);
        message.data = QByteArray::fromHex(match.captured(8).toLatin1());
        messages.append(message);
    }
    return messages;
}

int run(const QStringList &arguments)
{
    const Options options;
    QCommandLineParser parser;
    parser.addOptions(
        {options.className, options.caption, options.user, options.result, options.record, options.crashAt});
    parser.setApplicationDescription(QStringLiteral(
        "A partner program in small: a window of the given class and caption that records every message it\n"
        "receives and answers each sent message with the configured result. WM_CLOSE and WM_QUIT end it.\n\n"
        "  standin --caption T [--class C] [--user N] [--result R[,R...]] [--record PATH] [--crash-at N]"));
    // Asked before parsing, so help works without the required caption.
    if (process::asksForHelp(arguments)) {
        process::printUsage(parser.helpText());
        return Ok;
    }
    // parse() reports a bad option back instead of ending the process itself, which lets usage()
    // choose the exit code.
    if (!parser.parse(QStringList{QStringLiteral("standin")} + arguments))
        return usage(parser.errorText());
    const std::optional<std::uint32_t> user = winmsgtool::parseNumber(parser.value(options.user));
    const std::optional<std::uint32_t> crashAt = winmsgtool::parseNumber(parser.value(options.crashAt));
    const std::optional<QList<std::int32_t>> results = parseResults(parser.value(options.result));
    // The caption is the one option that must be given; the class may stay empty and the others
    // have defaults.
    if (!parser.isSet(options.caption) || !user || !crashAt || !results)
        return usage(QStringLiteral("needs --caption, and numbers for --user, --result and --crash-at"));

    winmsg::Window window(parser.value(options.className), parser.value(options.caption));
    if (window.hwnd() == 0)
        return usage(QStringLiteral("cannot make the window"));
    window.setUserValue(std::int32_t(*user));
    const Recorder recorder(parser.value(options.record));
    std::uint32_t received = 0;
    // The handler refers to locals of run(), which stay valid because exec() is called from this
    // same frame.
    window.setHandler([&](const winmsg::Message &message) -> std::int32_t {
        // Recording comes before the crash check and the answer, so the message that ends the
        // program is in the record, and a sender that has its answer can already find the line.
        recorder.write(recordLine(message));
        ++received;
        // Leaves at once without destructors or exit handlers, so the sender gets no answer, as
        // with a program that died.
        if (received == *crashAt)
            std::_Exit(Crashed);
        // Counting before this line keeps the index at 0 or more. With "-1,0" the first message
        // takes index 0 and gets -1, the second index 1 and gets 0; the fifth takes min(5, 2) - 1
        // = 1 and gets 0 again.
        const std::int32_t result = results->at(std::min<qsizetype>(received, results->size()) - 1);
        // exit() asks the loop to stop once control returns to it, so the closing message still
        // gets its answer.
        if (message.msg == WM_CLOSE || message.msg == WM_QUIT)
            QCoreApplication::exit(Ok);
        return result;
    });
    return QCoreApplication::exec();
}

} // namespace qm::standin
