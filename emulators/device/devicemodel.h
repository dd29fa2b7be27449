#pragma once

#include "emulators/device/deviceframes.h"

#include <QByteArray>
#include <QHash>

#include <optional>

// What an emulated device answers. A device model knows its protocol's functions
// and makes the reply to each request: parameter reads reply with the data set for
// the function, archive reads with a page, writes with an acknowledgement. Facts
// (identification, settings) and archives are added by setting data and by models
// that override archivePage().
namespace qm::emulators {

enum class Protocol {
    Tarvenix,  // Tarvenix, Quindle, Brastow
    Mirelda,   // Mirelda, Pendrel, Delvane and eeprom devices
    Cosvari,
    Controller // the chromatograph controller
};

struct DeviceIdentity {
    Protocol protocol = Protocol::Mirelda;
    int address = 1;
    int firmware = 45;
    int platform = 1;
    bool delvane = false;
};

// What a function of the protocol does.
enum class FunctionKind { Unknown, ParameterRead, ArchiveRead, Write };

FunctionKind functionKind(const DeviceIdentity &device, const DeviceRequest &request);

// Functions whose reply carries the run of the request in byte 4, with bit 0x20
// when the computer asks to be configured.
bool repliesWithRun(const DeviceIdentity &device, int function);

class DeviceModel {
public:
    explicit DeviceModel(DeviceIdentity identity);
    virtual ~DeviceModel() = default;

    const DeviceIdentity &identity() const { return m_identity; }

    // The reply to a request addressed to this device; nothing for a function the
    // device does not know (it keeps silent).
    std::optional<QByteArray> answer(const DeviceRequest &request);

    // The reply data of a parameter read: from byte 5 on for the functions that
    // reply with the run, from byte 4 on for the others. Unset functions reply
    // with 16 zero bytes.
    void setParameterData(int function, const QByteArray &data);
    void setConfigurationNeeded(bool needed) { m_configurationNeeded = needed; }

protected:
    // The body of an archive page from byte 5 on (flow computers) or byte 4 on
    // (controllers). The model without archives answers every read with an empty
    // page: no records and no page after it.
    virtual QByteArray archivePage(const DeviceRequest &request);

private:
    QByteArray runByte(const DeviceRequest &request) const;

    DeviceIdentity m_identity;
    QHash<int, QByteArray> m_parameters;
    bool m_configurationNeeded = false;
};

} // namespace qm::emulators
