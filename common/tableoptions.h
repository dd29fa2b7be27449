#pragma once

#include "common/config/tarvenix.h"
#include "platform/tables/database.h"

// How every program of the complex opens its tables, from Tarvenix.ini: with the
// table password, and on the table server when [Files] TableServer names one
// (files otherwise).
//
//   const auto ini = tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer).snapshot();
//   tables::Database live(ini.read(tarvenix::files::Base_Path), tableOptions(ini));
namespace qm {

tables::Options tableOptions(const tarvenix::Tarvenix &ini);

} // namespace qm
