#pragma once

#include "platform/report/preview.h"

#include <QApplication>
#include <QTimer>

#include <functional>

namespace qm::report::test {

// Waits for the preview window to be shown modally, then runs `operate` on it.
inline void onPreview(const std::function<void(PreviewWindow &)> &operate)
{
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, operate] {
        if (auto *window = qobject_cast<PreviewWindow *>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            poll->stop();
            operate(*window);
        }
    });
    poll->start(20);
}

} // namespace qm::report::test
