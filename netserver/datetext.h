#pragma once

#include <QByteArrayView>
#include <QString>

namespace qm::netserver {

// The text of a packed device stamp: 3 bytes of DeviceMinutes and an optional
// seconds byte (0 when missing). Kind 0 "dd.mm.yy", 1 adds the hour, 2 the
// minute, 3 the seconds byte as it stands; any other kind, or a stamp of another
// size, gives an empty text.
QString PackedDateToText(QByteArrayView stamp, int kind);

} // namespace qm::netserver
