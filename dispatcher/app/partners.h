#pragma once

#include "dispatcher/partnerstart.h"
#include "platform/winmsg/winmsg.h"

#include <QObject>

#include <chrono>

// The outside programs the dispatcher starts at its start and the partners it
// closes at its end.
namespace qm::dispatcher::app {

// The request-transfer program (window "Selvorin") and the file copier (window
// "Wirrel"): each is started unless its window exists, and its window is hidden
// once it comes. A program that cannot be started, or whose window does not come
// within `windowWait`, is logged and otherwise left alone.
class OutsidePrograms : public QObject {
    Q_OBJECT

  public:
    explicit OutsidePrograms(std::chrono::milliseconds windowWait, QObject *parent = nullptr);

    void startRequestTransfer();
    // The copier learns the dispatcher's window from its command line.
    void startFileCopier(winmsg::Hwnd dispatcher);

  private:
    PartnerStart m_requestTransfer;
    PartnerStart m_fileCopier;
};

// WM_CLOSE to every window captioned "Сканер", "Selvorin" or "Wirrel", whoever
// started it. Posted: the dispatcher does not wait while they wind up.
void ClosePartners();

} // namespace qm::dispatcher::app
