/*
 * Decides which of the editor's fields are shown and which take entries, from the settings alone.
 * Rules goes through the fields group by group and gathers the answers in states_, which states()
 * returns. The main drivers are the calling-in flag, which disables the fields of a polled flow
 * computer, the chromatograph type, which swaps one set of fields for another, and the link, which
 * picks the connection fields.
 */
#include "confeditor/flowcomputerrules.h"

#include <initializer_list>

namespace qm::confeditor {

namespace {

// Mirelda, Pendrel and Delvane: their pressure lists and expansion-factor option take no entries.
bool fixesPressure(int type)
{
    // The type must be a row of the type list, 0 to 7, as it serves as an index here.
    const DeviceType device = kTypeRows[std::size_t(type)];
    return device == DeviceType::Mirelda || device == DeviceType::Pendrel || device == DeviceType::Delvane;
}

// Keeps a reference to the settings, which must outlive it. Shown and enabled are set separately,
// so a hidden field can still be enabled, as the accumulation period is for a polled flow
// computer.
class Rules {
  public:
    explicit Rules(const FlowComputerSettings &s) : s_(s), polled_(!s.callingIn) {}

    FieldStates states()
    {
        identity();
        deviceOptions();
        for (int k = 1; k <= kRuns; ++k)
            run(k);
        link();
        archiveStart();
        return states_;
    }

  private:
    void set(int id, bool shown, bool enabled) { states_[id] = {shown, enabled}; }
    void set(std::initializer_list<int> ids, bool shown, bool enabled)
    {
        for (const int id : ids)
            set(id, shown, enabled);
    }

    bool chromatograph() const { return s_.type == kChromatographRow; }

    // The name, number of runs, run names and compositions, password, organisation
    // and archive start take entries for a calling-in controller too.
    void identity()
    {
        set(fc::CallingIn, true, true);
        set({fc::SerialNumber, fc::CallingInType}, s_.callingIn, true);
        set({fc::Address, fc::Node, fc::Type}, true, polled_);
        set({fc::Name, fc::Organisation}, true, true);
        set(fc::Password, !chromatograph(), true);
        set(fc::AccessCodeNeeded, !chromatograph(), polled_);
        set(fc::AccessCode, !chromatograph() && s_.accessCodeNeeded, polled_);
        set(fc::Preamble, true, polled_);
        set(fc::Accumulation, false, polled_);
    }

    void deviceOptions()
    {
        set({fc::ChromModel, fc::ConcentrationUnit, fc::HeatUnit, fc::Calculation, fc::ReportForm}, chromatograph(),
            polled_);
        set({fc::Analyser, fc::GasBlend}, !chromatograph(), polled_);
        set(fc::Ktr3, !chromatograph(), polled_ && !fixesPressure(s_.type));
        set(fc::RunCount, !chromatograph(), true);
    }

    void run(int k)
    {
        const bool shown = !chromatograph();
        // runCount is a row, one less than the number of runs: with row 1, two runs, k = 2 passes
        // as 1 >= 1 and k = 3 fails as 1 >= 2.
        const bool inUse = s_.runCount >= k - 1;
        set({fc::runName(k), fc::composition(k)}, shown, inUse);
        set(fc::pressure(k), shown, inUse && polled_ && !fixesPressure(s_.type));
        set({fc::medium(k), fc::meter(k)}, shown, inUse && polled_);
        set(fc::meterType(k), shown, inUse && polled_ && s_.run(k).meter);
        set({fc::reportFile(k), fc::browse(k)}, shown && s_.analyser, inUse && polled_);
    }

    void link()
    {
        // Once setCallingIn has run, the link is kNoRow, which equals no Link: port and baud rate
        // stay shown, while the modem, adapter, radio and TCP fields are hidden. RemoteAdapter
        // counts as both modem and adapter, so both groups show.
        const Link k = s_.linkKind();
        const bool modem = k == Link::Phone || k == Link::RemoteAdapter;
        const bool adapter = k == Link::Adapter || k == Link::RemoteAdapter;
        const bool moscad = k == Link::Moscad;
        const bool tcp = k == Link::Tcp;
        set(fc::LinkKind, true, polled_);
        set(fc::Port, !tcp, polled_);
        set(fc::Rtu, moscad, polled_);
        set(fc::BaudRate, !moscad && !tcp, polled_);
        set({fc::Interface, fc::ReplyTime, fc::ReplyGap, fc::Repetitions}, !moscad, polled_);
        set(fc::RtsDelay, true, polled_ && s_.interface == Bell485);
        set({fc::ModemString, fc::DialCommand, fc::ConnectionWait, fc::DialRepetitions}, modem, polled_);
        set({fc::Line, fc::AdapterSpeed, fc::TransmitLevel, fc::ReceiveLevel}, adapter, polled_);
        set({fc::RadioAddress, fc::SevenBit, fc::EightBit}, k == Link::Radio, polled_);
        set({fc::IpAddress, fc::TcpPort}, tcp, polled_);
    }

    // Row 2 is the start at a given month and year, the one choice that uses those two fields;
    // polled_ plays no part here.
    void archiveStart()
    {
        set({fc::FromFirstRecord, fc::FromConfigDate, fc::FromGivenDepth}, true, true);
        set({fc::Month, fc::Year}, s_.archiveStart == 2, true);
    }

    const FlowComputerSettings &s_;
    const bool polled_;
    FieldStates states_;
};

} // namespace

FieldStates fieldStates(const FlowComputerSettings &settings)
{
    return Rules(settings).states();
}

} // namespace qm::confeditor
