/*
 * Keeps the menu structure as constant tables and turns them into Qt menus and actions. The
 * constructor makes the pop-up menus first, then walks the entry table once, hanging each entry on
 * a parent that is already registered, and last fills the request submenu that this walk has made.
 * Actions and menus are recorded in two hashes under their object names, and the two lookups read
 * nothing else. The free functions read the same tables without needing a window, so captions can
 * be chosen apart from the building.
 */
#include "viewer/mainwindow/menus.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include <array>

namespace qm::viewer {

namespace {

// In menu order; a parent comes before its items.
constexpr MenuEntry kEntries[] = {
    {"N1", kMainMenu, MenuEntry::Kind::Submenu, u"Просмотр", 1},
    {"DailyData", "N1", MenuEntry::Kind::Item, u"Суточные данные", 3},
    {"N4", "N1", MenuEntry::Kind::Item, u"Оперативные данные", 4},
    {"N50", "N1", MenuEntry::Kind::Item, u"Почасовые", 41},
    {"N53", "N1", MenuEntry::Kind::Item, u"Цикловые", 37},
    {"MonthlyData", "N1", MenuEntry::Kind::Item, u"Месячные данные", 50},
    {"Alarms", "N1", MenuEntry::Kind::Item, u"Аварии", 5},
    {"Interventions", "N1", MenuEntry::Kind::Item, u"Вмешательства", 6},
    {"DailyAlarmData", "N1", MenuEntry::Kind::Item, u"Суточные аварийные данные", 47},
    {"SecurityArchive", "N1", MenuEntry::Kind::Item, u"Архив безопасности", 63},
    {"N7", "N1", MenuEntry::Kind::Item, u"Статические параметры", 7},
    {"N8", "N1", MenuEntry::Kind::Item, u"Мгновенные значения", 8},
    {"N47", "N1", MenuEntry::Kind::Item, u"Накопленные мгновенные", 34},
    {"N94", "N1", MenuEntry::Kind::Item, u"Состав газа", 65},
    {"CalibrationQuality", "N1", MenuEntry::Kind::Item, u"Оценка кач. калибровки", 0},
    {"N1Separator1", "N1", MenuEntry::Kind::Separator, nullptr, 0},
    {"N62", "N1", MenuEntry::Kind::Item, u"История опросов", 45},
    {"N63", "N1", MenuEntry::Kind::Item, u"Информация об авариях датчиков", 46},
    {"LiveWindows", "N1", MenuEntry::Kind::Submenu, u"Окно просмотра", 44},
    {"OperHour", "LiveWindows", MenuEntry::Kind::Item, u"Оперативн. инф. по почасовым", 33},
    {"OperMgn", "LiveWindows", MenuEntry::Kind::Item, u"Оперативн. инф. по мгновенным", 35},
    {"N1Separator2", "N1", MenuEntry::Kind::Separator, nullptr, 0},
    {"N_Graf1", "N1", MenuEntry::Kind::Item, u"График", 16},
    {"Excel1", "N1", MenuEntry::Kind::Item, u"Экспорт таблицы в Excel", 64},
    {"N1Separator3", "N1", MenuEntry::Kind::Separator, nullptr, 0},
    {"N10", "N1", MenuEntry::Kind::Check, u"Суммирование в пределах суток", 9},
    {"N88", "N1", MenuEntry::Kind::Check, u"Суммирование оперативных в пределах часа", 10},
    {"N12", "N1", MenuEntry::Kind::Check, u"Диапазон", 12},
    {"N1Separator4", "N1", MenuEntry::Kind::Separator, nullptr, 0},
    {"N11", "N1", MenuEntry::Kind::Item, u"Выход", 11},
    {"N2", kMainMenu, MenuEntry::Kind::Submenu, u"Отчеты", 2},
    {"DayInfo", "N2", MenuEntry::Kind::Submenu, u"Информация за  сутки ", 17},
    {"N51", "DayInfo", MenuEntry::Kind::Item, u"по т/п", 52},
    {"N52", "DayInfo", MenuEntry::Kind::Item, u"по  объектам", 36},
    {"N89", "N2", MenuEntry::Kind::Item, u"Почасовые данные", 53},
    {"N90", "N2", MenuEntry::Kind::Item, u"Суточные данные", 54},
    {"N32", kMainMenu, MenuEntry::Kind::Submenu, u"Сравнение", 25},
    {"N56", "N32", MenuEntry::Kind::Item, u"Оперативные", 39},
    {"N58", "N32", MenuEntry::Kind::Item, u"Почасовые", 41},
    {"N67", "N32", MenuEntry::Kind::Item, u"Суточные", 48},
    {"N26", kMainMenu, MenuEntry::Kind::Submenu, u"Конфигурация узла", 20},
    {"N38", "N26", MenuEntry::Kind::Item, u"Установка граничных значений", 28},
    {"N37", "N26", MenuEntry::Kind::Item, u"Группировка трубопроводов", 27},
    {"N93", "N26", MenuEntry::Kind::Item, u"Отключить группировку трубопроводов", 62},
    {"N13", kMainMenu, MenuEntry::Kind::Submenu, u"Архивация", 13},
    {"N14", "N13", MenuEntry::Kind::Item, u"Поместить в архив", 14},
    {"Extract", "N13", MenuEntry::Kind::Item, u"Извлечь из архива", 15},
    {"N24", "N13", MenuEntry::Kind::Item, u"Содержание архива", 18},
    {"Settings", kMainMenu, MenuEntry::Kind::Submenu, u"Настройки", 55},
    {"N57", "Settings", MenuEntry::Kind::Item, u"Шрифт ", 56},
    {"N65", "Settings", MenuEntry::Kind::Item, u"Фон", 57},
    {"N61", "Settings", MenuEntry::Kind::Item, u"Настройки принтера", 58},
    {"N82", "Settings", MenuEntry::Kind::Item, u"Настройка окружения", 59},
    {"Zapros", kMainMenu, MenuEntry::Kind::Submenu, u"Запрос", 61},
    {"N85", kMainMenu, MenuEntry::Kind::Item, u"Версия", 60},
    {"N49", kMainMenu, MenuEntry::Kind::Item, u"?", 0},
    {"N16", "PopList1", MenuEntry::Kind::Item, u"Суточные", 3},
    {"N17", "PopList1", MenuEntry::Kind::Item, u"Оперативные ", 4},
    {"N45", "PopList1", MenuEntry::Kind::Item, u"Почасовые", 41},
    {"N54", "PopList1", MenuEntry::Kind::Item, u"Цикловые", 37},
    {"PopMonthly", "PopList1", MenuEntry::Kind::Item, u"Месячные данные", 51},
    {"N18", "PopList1", MenuEntry::Kind::Item, u"Аварии", 5},
    {"N19", "PopList1", MenuEntry::Kind::Item, u"Вмешательства", 6},
    {"PopDailyAlarms", "PopList1", MenuEntry::Kind::Item, u"Суточные аварийные данные", 47},
    {"PopSecurity", "PopList1", MenuEntry::Kind::Item, u"Архив безопасности", 63},
    {"N20", "PopList1", MenuEntry::Kind::Item, u"Стат. параметры", 7},
    {"N21", "PopList1", MenuEntry::Kind::Item, u"Мгновенные значения", 8},
    {"N48", "PopList1", MenuEntry::Kind::Item, u"Накопленные мгновенные", 34},
    {"N95", "PopList1", MenuEntry::Kind::Item, u"Состав газа", 65},
    {"PopCalibration", "PopList1", MenuEntry::Kind::Item, u"Оценка кач. калибровки", 0},
    {"PopList1Separator", "PopList1", MenuEntry::Kind::Separator, nullptr, 0},
    {"N_Graf", "PopList1", MenuEntry::Kind::Item, u"График", 16},
    {"N23", "PopList1", MenuEntry::Kind::Item, u"Отчет за сутки", 17},
    {"N30", "Graf_Pop", MenuEntry::Kind::Item, u"Объем", 24},
    {"N34", "Graf_Pop", MenuEntry::Kind::Item, u"Давление", 26},
    {"N35", "Graf_Pop", MenuEntry::Kind::Item, u"Температура", 0},
    {"N36", "Graf_Pop", MenuEntry::Kind::Item, u"Перепад", 0},
    {"N59", "Graf_Pop", MenuEntry::Kind::Item, u"Плотность", 0},
    {"N39", "PopE", MenuEntry::Kind::Item, u"Сравнение объемов", 29},
    {"N40", "PopE", MenuEntry::Kind::Item, u"Сравнение давлений", 30},
    {"N41", "PopE", MenuEntry::Kind::Item, u"Сравнение температур", 31},
    {"N42", "PopE", MenuEntry::Kind::Item, u"Сравнение перепадов", 32},
    {"N55", "PopE", MenuEntry::Kind::Item, u"Сравнение плотностей", 38},
    {"N44", "PopE", MenuEntry::Kind::Item, u"График", 16},
    {"N43", "PopE", MenuEntry::Kind::Item, u"Выход", 11},
    {"AddObject", "PopTree", MenuEntry::Kind::Item, u"Добавить объект", 19},
    {"DeleteObject", "PopTree", MenuEntry::Kind::Item, u"Удалить объект", 22},
    {"Save", "PopTree", MenuEntry::Kind::Item, u"Сохранить", 23},
    {"N27", "PopTree", MenuEntry::Kind::Item, u"Выйти без сохранения", 21},
    {"EscExit", "PopEsc1", MenuEntry::Kind::Item, u"Выход", 66},
};

// Rows 42 and 43 are absent from kEntries, so these two controls share no caption row with a menu
// item.
constexpr CaptionedControl kControls[] = {{"RadioDay", 42}, {"RadioMon", 43}};

// A request item carries its three captions here and has no language row, unlike a MenuEntry.
struct RequestItem {
    const char *name;
    ThreeLanguageText caption;
};

// Position is meaning: item n stands at index n - 1, so item 1 is N70 and item 12 is N81.
// Reordering the lines renumbers the items for callers of requestItemName and requestItemCaption.
// The size is written out, so a removed line still compiles and leaves a last element with null
// texts; change the 12 together with the list.
constexpr std::array<RequestItem, 12> kRequestItems{{
    {"N70", {u"Идентификатор", u"Ідентифікатор", u"Identificator"}},
    {"N71", {u"Мгновенные", u"Миттєві", u"Instant"}},
    {"N72", {u"Статические", u"Статичні", u"Static"}},
    {"N73", {u"Системные", u"Сістемні", u"System"}},
    {"N74", {u"Изменение хим. состава", u"Зміна хім. складу", u"Chemistry structure"}},
    {"N75", {u"Суточные", u"Добові", u"Daily"}},
    {"N76", {u"Оперативные", u"Оперативні", u"Operative"}},
    {"N77", {u"Аварии", u"Аварії", u"Alarmes"}},
    {"N78", {u"Вмешательства", u"Втручання", u"Interventions"}},
    {"N79", {u"Часовые", u"Годинні", u"Hourly"}},
    {"N80", {u"Цикловые", u"Ціклові", u"Cyclic"}},
    {"N81", {u"Суточные аварийные", u"Добові аварійні", u" Daily alarmes"}},
}};

} // namespace

// The span views a constant array of static lifetime, so callers may keep it; the order is that of
// the table, parents first.
std::span<const MenuEntry> menuEntries() { return kEntries; }

// Also a view of static data, valid for the whole run.
std::span<const CaptionedControl> captionedControls() { return kControls; }

// With these two rows the numbering closes: kEntries and kControls together use every row from 1
// to 66 except 40 and 49. An entry that starts to use one of them has to be taken out of this
// test.
bool isUnusedLanguageRow(int row) { return row == 40 || row == 49; }

// Items count from 1. The index goes through at(), so 13 throws std::out_of_range, and so does 0,
// because 0 - 1 becomes a huge unsigned number.
QString requestItemName(int item) { return QString::fromLatin1(kRequestItems.at(std::size_t(item - 1)).name); }

QString requestItemCaption(int item, UiLanguage language)
{
    // Has the same range rule as requestItemName: an item outside 1 to 12 throws and gives no
    // empty caption.
    return inLanguage(kRequestItems.at(std::size_t(item - 1)).caption, language);
}

// Every menu and action made here gets the window as its parent, so Qt deletes them with the
// window; the hashes hold plain pointers that must not be used after that.
MainMenus::MainMenus(QMainWindow *window)
{
    // QMainWindow creates the menu bar on this first request if the window has none yet.
    QMenuBar *bar = window->menuBar();
    bar->setObjectName(QLatin1String(kMainMenu));
    // The pop-up menus have no entry of their own in kEntries, which names them only as parents,
    // so they must be registered before the walk below.
    for (const char *name : kPopupMenus) {
        auto *menu = new QMenu(window);
        menu->setObjectName(QLatin1String(name));
        menus_.insert(QLatin1String(name), menu);
    }
    // Puts an action at the end of its parent, so the order of the calls is the order on screen.
    const auto add = [&](const char *parent, QAction *action) {
        // The main menu is a QMenuBar and is never put into menus_, hence the separate branch.
        // Wrapping both names in QLatin1String compares their text; comparing the bare pointers
        // would not. For other parents value() yields null when the name is not registered and the
        // result is used at once, so a parent has to be registered earlier.
        if (QLatin1String(parent) == QLatin1String(kMainMenu))
            bar->addAction(action);
        else
            menus_.value(QLatin1String(parent))->addAction(action);
    };
    // One pass is enough because a parent precedes its items: LiveWindows is registered by its own
    // entry before OperHour looks it up.
    for (const MenuEntry &entry : kEntries) {
        const QString name = QLatin1String(entry.name);
        QAction *action = nullptr;
        if (entry.kind == MenuEntry::Kind::Submenu) {
            auto *menu = new QMenu(QString::fromUtf16(entry.caption), window);
            menu->setObjectName(name);
            // Registered at once, since the next entry may already name this submenu as its
            // parent.
            menus_.insert(name, menu);
            // A submenu is represented by its menuAction, so action("N1") finds it like a plain
            // item and can enable or recaption it.
            action = menu->menuAction();
        } else {
            // Separators have a null caption in the table and take an empty text here.
            action = new QAction(entry.caption ? QString::fromUtf16(entry.caption) : QString(), window);
            action->setSeparator(entry.kind == MenuEntry::Kind::Separator);
            action->setCheckable(entry.kind == MenuEntry::Kind::Check);
        }
        // For a submenu this gives the action the same object name as its QMenu; a search by name
        // has to state the type to tell them apart.
        action->setObjectName(name);
        // Names must be unique in the whole table, because a second insert under the same name
        // replaces the first action. That is why the same view has different names in the two
        // menus, such as DailyData and N16.
        actions_.insert(name, action);
        add(entry.parent, action);
    }
    // Runs after the walk because Zapros is itself an entry of kEntries. The items start in
    // Russian, like the captions of the table, and another language has to be applied afterwards.
    for (int item = 1; item <= int(kRequestItems.size()); ++item) {
        auto *action = new QAction(requestItemCaption(item, UiLanguage::Russian), window);
        action->setObjectName(requestItemName(item));
        actions_.insert(action->objectName(), action);
        add(kRequestMenu, action);
    }
}

// Gives null for an unknown name. Submenus and separators are found too, as they are also recorded
// in actions_.
QAction *MainMenus::action(const char *name) const { return actions_.value(QLatin1String(name)); }

// Finds submenus such as Zapros as well as the pop-up menus. The main menu yields null, because it
// is a bar and not in this hash.
QMenu *MainMenus::popup(const char *name) const { return menus_.value(QLatin1String(name)); }

} // namespace qm::viewer
