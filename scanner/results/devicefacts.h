#pragma once

// Device facts written back to ombrel.ini. Several replies tell what the device is:
// its variant, firmware, board, archive depths, options, run names, configuration
// date and gas composition. After a successful exchange the executor hands the
// reply (in the channel's reply frame) to the writer of its letter, which writes
// the facts into the computer's section [qor<N>] or into the composition sections
// [stuff<S>] in one batch under the file's lock, and reads the computer's settings
// back so that the next frame already uses them:
//
//   if (Exchange(channel)) {
//       StoreReplyFacts(channel, groupOptions);   // i, V, N, y, s, F, c, I, S, R
//       ...
//       if (channel.request().letter == 'c')
//           StoreDensityFromValues(channel);      // after the values are shown
//   }
//
// Each writer checks the families it serves and does nothing for the others.
// Texts from the device are bounded and stripped of control characters.
namespace qm::scanner {

class CChannel;
struct GroupOptions;

// The writer of the reply's letter: F (Cosvari) heat of combustion, i
// identification, s static parameters with the gas-analysis comparison, y system
// parameters, c counter normalisation, N fixed configuration, V version and
// state; controller I, S and R.
void StoreReplyFacts(CChannel &channel, const GroupOptions &options);

// i: family variant, protocol options, board, configuration date, run names and
// run options, firmware text; then the run compositions are read again.
void StoreIdentFacts(CChannel &channel);
// V (not the Tarvenix family): firmware, with the rise that marks a new
// configuration, state flags and archive begins.
void StoreVersionFacts(CChannel &channel);
// N: serial number, computer name, minimal differential pressure, options and
// calculation methods.
void StoreFixedConfigFacts(CChannel &channel);
// y (not the Tarvenix family, not Cosvari): time of accumulation and, from
// firmware 39, the computer's name.
void StoreSystemFacts(CChannel &channel);
// s (not Cosvari): the run's name (a Quindle's pressure kind), then the run's
// composition against its gas-analysis report, with the tolerances of [groups].
void StoreStaticFacts(CChannel &channel, const GroupOptions &options);
// F (Cosvari): the heat of combustion of the run's composition.
void StoreHeatOfCombustion(CChannel &channel);
// c (not the Tarvenix family, not Cosvari): the density a run measures itself,
// when it differs from its composition's.
void StoreDensityFromValues(CChannel &channel);
// c of a request that writes to the database, for a run with isQ: the two
// counters in the reply become doubles in place, so that the database gets them
// in this form.
void NormaliseCounters(CChannel &channel);

// Chromatograph controller: I byte order and firmware; S the contract hour; the
// gas composition of run 1 from the first record of an hourly page (H) and from
// the rolling averages (R).
void StoreControllerIdentFacts(CChannel &channel);
void StoreControllerShortIdentFacts(CChannel &channel);
void StoreControllerGasFacts(CChannel &channel);
void StoreControllerAverageFacts(CChannel &channel);

// Refills the runs' gas compositions from the composition sections their
// stuff<k> name. A run's composition is valid only when every value was found.
void ReadRunGasComposition(CChannel &channel);

} // namespace qm::scanner
