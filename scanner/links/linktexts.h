#pragma once

#include <QStringView>

// The scanner's lines about its links, frames and exchanges (Russian only). A
// leading "%1" where the time stands is the local time "hh:mm:ss".
namespace qm::scanner::text {

// Connecting.
inline constexpr QStringView kConnecting = u"Соединение";
inline constexpr QStringView kConnected = u"Соединение установлено";
inline constexpr QStringView kNotConnected = u"Соединение не установлено";
inline constexpr QStringView kPreambleCapped = u"Преамбула %1 байт сокращена до %2";

// Serial ports: the device (%1) and the port name "COM%d" (%1), the rate (%2).
inline constexpr QStringView kPortCannotOpen = u"%1: Не могу открыть";
inline constexpr QStringView kPortOpened = u"%1: Открыт";
inline constexpr QStringView kRateSet = u"%1: установлена скорость %2 бит/с";
inline constexpr QStringView kRateNotSet = u"%1: Не могу установить скорость %2 бит/с";
inline constexpr QStringView kPortClosed = u"COM%1: Закрыт";
inline constexpr QStringView kDirectDelay = u"Задержка 5 с для TEMBRIN ACTIVE...";
inline constexpr QStringView kTimeoutsNotSet = u"%1: Ошибка установки таймаутов";
inline constexpr QStringView kPortWriteFailed = u"%1 %2: Ошибка записи";
inline constexpr QStringView kPortSent = u"%1 %2: Передано %3 байт";
inline constexpr QStringView kPortReceived = u"%1 %2: Принято %3 байт";
inline constexpr QStringView kPortReadFailed = u"%1 %2: Ошибка чтения";

// TCP: the socket (%2) and the error code (%3).
inline constexpr QStringView kUnknownHost = u"неизвестный хост: %1";
inline constexpr QStringView kUnknownService = u"неизвестный сервис: %1";
inline constexpr QStringView kSocketCallFailed = u"Ошибка вызова socket";
inline constexpr QStringView kSocketPeer = u"Socket %1 ( %2 : %3 )";
inline constexpr QStringView kConnectFailed = u"Ошибка соединения %1";
inline constexpr QStringView kSocketWriteFailed = u"%1 Soket %2: Ошибка записи %3";
inline constexpr QStringView kSocketSent = u"%1 Soket %2: Передано %3 байт";
inline constexpr QStringView kSocketReceived = u"%1 Soket %2: Принято %3 байт";
inline constexpr QStringView kSocketReadFailed = u"%1 Soket %2: Ошибка чтения";

// Replies of flow computers and controllers.
inline constexpr QStringView kComputerSilent = u"%1 Вычислитель не отвечает";
inline constexpr QStringView kControllerSilent = u"%1 Контроллер не отвечает";
inline constexpr QStringView kOutOfSync = u"%1 Рассинхронизация";
inline constexpr QStringView kIncomplete = u"%1 Некомплект";
inline constexpr QStringView kCrcError = u"%1 Ошибка CRC";
inline constexpr QStringView kFunctionFailed = u"%1 Функция не выполнена";
inline constexpr QStringView kNoDataForPeriod = u"%1 Нет данных за указ.период";
inline constexpr QStringView kConfigurationNeeded = u"Внимание! Требуется конфигурация вычислителя";

// Requests a frame builder has no frame for: the request name and the computer.
inline constexpr QStringView kRequestNotSupported = u"%1 для выч.%2 не поддерживаются";
// A gas composition write without the run's composition: run, computer.
inline constexpr QStringView kNoGasComposition = u"Нет состава газа т/п %1 для записи в выч.%2";

} // namespace qm::scanner::text
