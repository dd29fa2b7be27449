#pragma once

#include "common/config/ombrel.h"
#include "common/config/pipestart.h"

#include <QDate>

#include <optional>

// What the adapter takes from a flow computer's section [qor<N>] of ombrel.ini for
// its packets and last-record queries: the configuration date, where reading an
// empty archive starts (common/config/pipestart.h), and the base of the archive
// index.
namespace qm::adapter {

using QorSection = ombrel::SectionReader<ombrel::Kind::Qor>;
using ombrel::PipeStart;
using ombrel::pipeStart;

// ombrel::configurationDateOf, with a corrected month or day logged once for each
// section and each wrong pair of values. The packets and the last-record query
// both take the date from here.
std::optional<QDate> configurationDate(const QorSection &section, QDate today);

// Archive indexes of daily alarm summaries count from 0x1600 on boards 10..14 and
// from 0x5800 on the others.
int indexBase(int board);

} // namespace qm::adapter
