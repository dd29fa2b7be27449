#pragma once

#include <QHash>
#include <QString>

#include <functional>

// The view routines that the core starts, by their names: the views register them,
// and the menu items, the re-runs and the closing of a view call them by name. A
// routine that no view registered yet does nothing.
namespace qm::viewer {

namespace routine {
inline constexpr char sytki[] = "sytki";
inline constexpr char Sytki38[] = "Sytki38";
inline constexpr char Mesjac[] = "Mesjac";
inline constexpr char hour[] = "hour";
inline constexpr char hour_switch[] = "hour_switch";
inline constexpr char rour_switch[] = "rour_switch";
inline constexpr char N53Click[] = "N53Click";
inline constexpr char avarija[] = "avarija";
inline constexpr char vmeshat[] = "vmeshat";
inline constexpr char ArchBez[] = "ArchBez";
inline constexpr char avarija23[] = "avarija23";
inline constexpr char vmesh23[] = "vmesh23";
inline constexpr char Sytki23[] = "Sytki23";
inline constexpr char hour23[] = "hour23";
inline constexpr char mgnov23[] = "mgnov23";
inline constexpr char CalKach23[] = "CalKach23";
inline constexpr char DayAlarmes[] = "DayAlarmes";
inline constexpr char statpar[] = "statpar";
inline constexpr char mgnovP[] = "mgnovP";
inline constexpr char Nakopl[] = "Nakopl";
inline constexpr char N94Click[] = "N94Click";
inline constexpr char history[] = "history";
inline constexpr char histavar[] = "histavar";
inline constexpr char OperMgnClick[] = "OperMgnClick";
inline constexpr char OperHourClick[] = "OperHourClick";
inline constexpr char FOperP[] = "FOperP";
inline constexpr char N43Click[] = "N43Click";
inline constexpr char N38Click[] = "N38Click";
inline constexpr char N_GrafClick[] = "N_GrafClick";
inline constexpr char Comp_Sut[] = "Comp_Sut";
inline constexpr char Comp_SutN[] = "Comp_SutN";
inline constexpr char Comp_Hour[] = "Comp_Hour";
inline constexpr char Comp_HourN[] = "Comp_HourN";
inline constexpr char N52Click[] = "N52Click";
inline constexpr char N30Click[] = "N30Click";
inline constexpr char N34Click[] = "N34Click";
inline constexpr char N35Click[] = "N35Click";
inline constexpr char N36Click[] = "N36Click";
inline constexpr char N59Click[] = "N59Click";
inline constexpr char N39Click[] = "N39Click";
inline constexpr char N40Click[] = "N40Click";
inline constexpr char N41Click[] = "N41Click";
inline constexpr char N42Click[] = "N42Click";
inline constexpr char N55Click[] = "N55Click";
} // namespace routine

class ViewRoutines {
  public:
    using Routine = std::function<void()>;

    void add(const QString &name, Routine routine) { routines_.insert(name, std::move(routine)); }
    bool has(const QString &name) const { return routines_.contains(name); }

    // Runs the routine; false when none is registered under the name.
    bool run(const QString &name) const;

  private:
    QHash<QString, Routine> routines_;
};

} // namespace qm::viewer
