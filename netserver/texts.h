#pragma once

// The network server's texts, exactly as the program shows and writes them.
namespace qm::netserver::Text {

// Main window.
inline constexpr char16_t Port[] = u"Порт %1";
inline constexpr char16_t Change[] = u"Изменить";
inline constexpr char16_t Connections[] = u"Отработка  соединений";
inline constexpr char16_t RequestedData[] = u"Запрашиваемые данные";
inline constexpr char16_t ClearTasks[] = u"X";

// Task grid headings, columns 1 to 5 (column 0 stays empty).
inline constexpr const char16_t *GridHeadings[] = {
    u"",
    u"       Дата, время",
    u"  Сер. номер",
    u" Нитка",
    u"                                   Задание",
    u" Дата отправл. квитанции",
};

// Task texts of the grid. "часовыx" ends in a Latin x.
inline constexpr char16_t ReadDaysRange[] = u"Чтение суточных данных (%1 - %2)";
inline constexpr char16_t ReadDay[] = u"Чтение суточных данных (%1)";
inline constexpr char16_t ReadHoursRange[] = u"Чтение часовыx данных (%1 - %2)";
inline constexpr char16_t ReadStatics[] = u"Чтение программируемых параметров";
inline constexpr char16_t WriteGasParams[] = u"Запись параметров газа";

// Receipt log lines: taken in, and sent.
inline constexpr char16_t ReceiptIn[] = u"%1  Сер.N %2;  n %3;  %4";
inline constexpr char16_t ReceiptOut[] = u"%1  Сер.N %2;  n %3;  %4  Отпр. %5";

// Settings dialog.
inline constexpr char16_t LinkParameters[] = u" Параметры связи ";
inline constexpr char16_t PortNumber[] = u"Номер порта соединения";
inline constexpr char16_t WaitMessage1[] = u"Время ожидания сообщения";
inline constexpr char16_t WaitMessage2[] = u"или разрыва связи от клиента";
inline constexpr char16_t WaitMessage3[] = u"после установки соединения";
inline constexpr char16_t Seconds[] = u"c"; // a Latin c
inline constexpr char16_t WaitByte1[] = u"Макс. время ожидания  сл. байта";
inline constexpr char16_t WaitByte2[] = u"при приеме сообщения от клиента";
inline constexpr char16_t Milliseconds[] = u"мс";
inline constexpr char16_t WriteReceipts1[] = u"Сохранять в фале информацию";
inline constexpr char16_t WriteReceipts2[] = u"об отправленных квитанциях";
inline constexpr char16_t Apply[] = u"Применить";
inline constexpr char16_t Cancel[] = u"Отменить";
inline constexpr char16_t NotAllParameters[] = u"Введены не все параметры";
// The class library's conversion error.
inline constexpr char16_t NotAnInteger[] = u"'%1' is not a valid integer value";
// Our own: a number outside what the setting allows.
inline constexpr char16_t OutOfRange[] = u"'%1' вне допустимых пределов %2..%3";

// Messages.
inline constexpr char16_t ClientError[] = u" ClientError! (ErrorCode = %1)";
inline constexpr char16_t CannotStartBuffer[] = u"Не могу запустить процесс Trebusk.exe";
inline constexpr char16_t BufferStartTimedOut[] =
    u"Почему-то истек бесконечный таймаут\rожидания окончания инициализации Trebusk.exe";
inline constexpr char16_t BufferWindowText[] = u"Trebusk";
inline constexpr char16_t CannotFindWindow[] = u"Не могу найти окно";
// Our own: the listener could not be opened.
inline constexpr char16_t CannotListen[] = u"Порт %1: %2";
// Our own: the packet buffer's ring was full, and when it took messages again.
inline constexpr char16_t BufferFull[] =
    u"Кольцо Trebusk полно: сообщений отложено в buf_dead.txt: %1 (приборам отвечено; Trebusk запишет их в БД сам)";
inline constexpr char16_t BufferTakesAgain[] =
    u"%1 Кольцо Trebusk снова принимает; пока было полно, отложено: %2 (Trebusk записывает их в БД сам)";

// Our own: a task withheld from a message its device may not have sent.
inline constexpr char16_t TaskWithheld[] =
    u"%1  Сер.N %2 звонит с адресов %3 сразу: задание не отправлено и ждёт сообщения с адреса самого прибора";

} // namespace qm::netserver::Text
