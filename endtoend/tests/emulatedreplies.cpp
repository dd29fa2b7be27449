#include "endtoend/tests/emulatedreplies.h"

#include "common/crc16.h"
#include "scanner/results/byteorder.h"

namespace qm::endtoend::test {

QByteArray scannerRecord(emulators::DeviceModel &model, const scanner::RecordDevice &device, int function, char letter)
{
    QByteArray request;
    for (const int byte : {0xAA, model.identity().address, 7, function, 1})
        request.append(char(byte));
    AppendCrc16(request);
    const QByteArray reply = model.answer({request}).value_or(QByteArray());
    const int size = scanner::recordLayout(device, {letter}).size;
    QByteArray record = reply.mid(scanner::replyRecordOffset(device, letter, false), size);
    record.append(QByteArray(size - record.size(), '\0')); // what the reply buffer holds past the reply
    // A Mirelda-protocol computer without swap sends its values most significant byte first.
    if (device.family == scanner::RecordFamily::Other && model.identity().bigEndian)
        scanner::ReverseRecordBytes(letter, {device, false}, record, size);
    return record;
}

} // namespace qm::endtoend::test
