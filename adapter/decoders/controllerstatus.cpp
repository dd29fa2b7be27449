#include "adapter/decoders/controllerstatus.h"

#include <cstddef>

namespace qm::adapter {

namespace {

struct StatusText {
    const char16_t *russian;
    const char16_t *ukrainian;
};

constexpr StatusText kOwn[] = {
    {u"Неудачная автокалибровка", u"Помилкова автокалібровка"},
    {u"Сумма ненормализованных параметров вне допускаемых пределов",
     u"Сума ненормалізованих параметрів поза допусимих меж"},
    {u"Ошибка ОЗУ", u"Помилка ОЗУ"},
    {u"Время удержания этана не в норме", u"Час утримання етана не у нормі"},
    {u"Ошибка связи", u"Помилка зв'язку"},
    {u"Сбой часов реального времени", u"Сбій годинників реального часу"},
    {u"Разряд батареи", u"Разряд батареї"},
    {u"Хроматограф не отвечает", u"Хроматограф не відповідає."},
    {u"Превышено рекомендуемое кол. анализов без ремонта", u"Перевищена рекомендована кіл. аналізів без ремонту"},
    {u"Высота пика хроматограммы выше допускаемой", u"Висота піку хроматограми вище допустимої"},
    {u"Давление газа-носителя неуправляемо", u"Тиск  газу-носія некерован."},
    {u"Температура термостата нестабильна", u"Температура термостату нестабільна"},
    {u"Ошибка базовой линии хроматограммы", u"Помилка базової лінії хроматограми"},
    {u"Давление газа-носителя не в норме", u"Тиск газу-носія не у нормі"},
    {u"Слишком высокая температура термостата ", u"Дуже висока температура термостату "},
    {u"Не поступают данные от хроматографа", u"Не надходять дані від хроматографа"},
};

constexpr StatusText kOther[] = {
    {u"Проверка (внешний газ)", u"Перевірка (зовнішній газ)"},
    {u"Калибровка (внутренний газ)", u"Калібровка (внутряшній газ)"},
    {u"Анализ газа (нормальная работа)", u"Аналіз газу (нормальна робота)"},
    {u"Ошибка хроматографа PGC 9000 VC", u"Помилка хроматографа PGC 9000 VC"},
};

constexpr char16_t kSeparator[] = u"--------------------------------";

template <std::size_t N> std::array<QString, N> inLanguage(const StatusText (&texts)[N], UiLanguage language)
{
    std::array<QString, N> chosen;
    for (std::size_t i = 0; i < N; ++i)
        chosen[i] = QString::fromUtf16(language == UiLanguage::Ukrainian ? texts[i].ukrainian : texts[i].russian);
    return chosen;
}

template <std::size_t N> void addSetBits(QStringList &block, const std::array<QString, N> &texts, std::uint16_t status)
{
    for (std::size_t bit = 0; bit < N; ++bit) {
        if (status & (1u << bit))
            block.append(texts[bit]);
    }
}

} // namespace

ControllerStatusTexts fillControllerStatusTexts(UiLanguage language)
{
    return {inLanguage(kOwn, language), inLanguage(kOther, language)};
}

QStringList controllerStatusBlock(const QDateTime &time, std::uint16_t status, int chromatographType,
                                  UiLanguage language)
{
    const ControllerStatusTexts texts = fillControllerStatusTexts(language);
    QStringList block{QString::fromUtf16(kSeparator), time.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
                      QString::fromUtf16(kSeparator)};
    if (chromatographType != 0)
        addSetBits(block, texts.other, status);
    else
        addSetBits(block, texts.own, status);
    return block;
}

} // namespace qm::adapter
