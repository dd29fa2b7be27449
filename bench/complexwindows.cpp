/*
 * The benchmark's program is started a second time as a child that registers windows and then
 * idles in its event loop. The parent passes a flag and a count, waits for the child's line on
 * standard output, and kills the child in the destructor. The child's branch creates its own
 * QCoreApplication, so a main has to call it before making one.
 */
#include "bench/complexwindows.h"

#include "common/captions.h"
#include "platform/winmsg/window.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace qm::bench {

namespace {

constexpr char kHoldFlag[] = "--hold-windows";
constexpr int kChannels = 254;

// Windows that no benchmark's road sends to, as the scanner, the network server
// and the dispatcher register them.
const char16_t *const kMainWindows[][2] = {
    {u"", Caption::Scanner}, {u"", Caption::NetServer}, {Caption::DispatcherClass, Caption::Dispatcher}};

} // namespace

std::optional<int> holdWindowsIfAsked(int argc, char *argv[])
{
    if (argc != 3 || std::strcmp(argv[1], kHoldFlag) != 0)
        return std::nullopt;
    const int count = std::atoi(argv[2]);
    QCoreApplication application(argc, argv);
    std::vector<std::unique_ptr<winmsg::Window>> windows;
    // The scanner's channel windows, of the class and captions it gives them.
    for (int channel = 1; channel <= kChannels && int(windows.size()) < count; ++channel)
        windows.push_back(
            std::make_unique<winmsg::Window>(QStringLiteral("#32770"), QStringLiteral("Канал %1").arg(channel)));
    // The channels come first and these take what is left: own = 3 gives a count of 255, so 254
    // channels and the scanner's window. Together they make 257, so own must be at least 1.
    for (const auto &[className, caption] : kMainWindows) {
        if (int(windows.size()) < count)
            windows.push_back(
                std::make_unique<winmsg::Window>(QString::fromUtf16(className), QString::fromUtf16(caption)));
    }
    std::puts("ready");
    // Standard output is a pipe here and therefore buffered; without the flush the parent would
    // wait until its time-out.
    std::fflush(stdout);
    return application.exec();
}

ComplexWindows::~ComplexWindows()
{
    holder_.kill();
    holder_.waitForFinished();
}

bool ComplexWindows::start(int own)
{
    const int count = kComplexWindows - own;
    holder_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder_.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kHoldFlag), QString::number(count)});
    return holder_.waitForReadyRead(30000) && holder_.readAll().startsWith("ready");
}

} // namespace qm::bench
