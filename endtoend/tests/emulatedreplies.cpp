/*
 * Plays the scanner's part between an emulated device and the adapter without running a scanner.
 * Polled data is taken from the model's reply or archive, cut to the size the scanner's layout
 * gives, then byte-reversed where needed. Calling-in records skip both steps and are only wrapped
 * with their header.
 */
#include "endtoend/tests/emulatedreplies.h"

#include "common/crc16.h"
#include "common/netrecord.h"
#include "emulators/callingin/records.h"
#include "scanner/results/byteorder.h"

namespace qm::endtoend::test {

QByteArray scannerRecord(emulators::DeviceModel &model, const scanner::RecordDevice &device, int function, char letter)
{
    QByteArray request;
    // For address 1 and function 4 this gives AA 01 07 04 01; the CRC must come after all five.
    for (const int byte : {0xAA, model.identity().address, 7, function, 1})
        request.append(char(byte));
    AppendCrc16(request);
    const QByteArray reply = model.answer({request}).value_or(QByteArray());
    const int size = scanner::recordLayout(device, {letter}).size;
    QByteArray record = reply.mid(scanner::replyRecordOffset(device, letter, false), size);
    // With a 40-byte layout and 30 bytes received, 10 zeros follow; no answer at all yields a
    // record of zeros, not an error.
    record.append(QByteArray(size - record.size(), '\0')); // what the reply buffer holds past the reply
    // A Mirelda-protocol computer without swap sends its values most significant byte first.
    if (device.family == scanner::RecordFamily::Other && model.identity().bigEndian)
        scanner::ReverseRecordBytes(letter, {device, false}, record, size);
    return record;
}

ScannerArchive scannerArchive(const emulators::DeviceModel &model, const scanner::RecordDevice &device, char letter)
{
    ScannerArchive archive;
    const bool turned = device.family == scanner::RecordFamily::Other && model.identity().bigEndian;
    for (int position = 0; position < int(model.archives().records(letter).size()); ++position) {
        const QByteArray wire = model.wireRecord(letter, position);
        // The layout is chosen by the wire size too, and a short record is not padded here.
        const int size = scanner::recordLayout(device, {letter, 0, int(wire.size()), 0}).size;
        QByteArray record = wire.left(size);
        if (turned)
            scanner::ReverseRecordBytes(letter, {device, false}, record, size);
        // One long record sets the hint for the whole archive.
        if (device.family == scanner::RecordFamily::Cosvari &&
            scanner::isLongCosvariRecord(letter, device.firmware, size))
            archive.hint = 1;
        archive.records += record;
    }
    return archive;
}

QByteArray callingInPacket(const DevicePacket::Header &device, char letter, const QDateTime &time)
{
    return NetRecordPacket{device.serial, NetRecordHeader::ofMessage(device, letter),
                           callingin::buildRecord(letter, time, device).value_or(QByteArray())}
        .data();
}

} // namespace qm::endtoend::test
