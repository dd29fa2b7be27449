/*
 * Starts two companion programs unless a window with their caption exists, hides each window once
 * its starter reports it, and closes partners by caption at the end. The caption is the only key
 * for both checking and closing, so a program launched by someone else counts as running and is
 * closed too. The start methods return no result: the window turns up later, through the
 * windowFound signal.
 */
#include "dispatcher/app/partners.h"

#include "common/captions.h"
#include "common/messages.h"
#include "dispatcher/log.h"

namespace qm::dispatcher::app {

namespace {

// As the dispatcher has always named them; they resolve in the programs folder.
constexpr char kRequestTransferProgram[] = "Fennoch.exe";
constexpr char kFileCopierProgram[] = "Wirrel.exe";

PartnerStart::Pauses singleStart(std::chrono::milliseconds windowWait)
{
    PartnerStart::Pauses pauses;
    pauses.windowWait = windowWait;
    return pauses;
}

// Called from the constructor, before any start, so the signal cannot be missed. The starter is
// also the connection's context, which ends the connection with it.
void hideWhenFound(PartnerStart &start)
{
    QObject::connect(&start, &PartnerStart::windowFound, &start,
                     [](winmsg::Hwnd hwnd) { winmsg::ShowWindow(hwnd, winmsg::ShowCommand::Hide); });
}

bool windowExists(const char16_t *caption)
{
    return winmsg::FindWindow(QString(), QString::fromUtf16(caption)) != 0;
}

} // namespace

OutsidePrograms::OutsidePrograms(std::chrono::milliseconds windowWait, QObject *parent)
    : QObject(parent), m_requestTransfer(QString::fromUtf16(Caption::RequestTransfer), singleStart(windowWait)),
      m_fileCopier(QString::fromUtf16(Caption::FileCopier), singleStart(windowWait))
{
    hideWhenFound(m_requestTransfer);
    hideWhenFound(m_fileCopier);
}

void OutsidePrograms::startRequestTransfer()
{
    if (!windowExists(Caption::RequestTransfer))
        m_requestTransfer.start(QString::fromLatin1(kRequestTransferProgram));
}

void OutsidePrograms::startFileCopier(winmsg::Hwnd dispatcher)
{
    // The handle is appended in decimal: for 42 the command line is "Wirrel.exe 42".
    if (!windowExists(Caption::FileCopier))
        m_fileCopier.start(QStringLiteral("%1 %2").arg(QLatin1String(kFileCopierProgram)).arg(dispatcher));
}

void ClosePartners()
{
    for (const char16_t *caption : {Caption::Scanner, Caption::RequestTransfer, Caption::FileCopier}) {
        // Goes through all windows of a caption, so duplicates are closed too; a failed post is
        // logged and the loop goes on.
        for (const winmsg::WindowInfo &window : winmsg::EnumWindows(QString(), QString::fromUtf16(caption))) {
            if (!winmsg::PostMessage(window.hwnd, WM_CLOSE, 0, 0))
                qCWarning(lcDispatcher, "WM_CLOSE to the window \"%s\" did not go", qPrintable(window.caption));
        }
    }
}

} // namespace qm::dispatcher::app
