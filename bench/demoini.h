#pragma once

// The ini files of a demo workspace as scripts/run writes them: scripts/demo/ombrel.ini
// with its placeholders filled, in code page 1251 with CR LF line ends.

#include <filesystem>
#include <map>
#include <string>

namespace qm::bench {

// Writes `utf8` to `path` as the complex keeps its ini files; the problem, or empty.
std::string writeComplexIni(const std::filesystem::path &path, const std::string &utf8);

// The demo's ombrel.ini at `demoIni` written to `home`, each placeholder
// ("@MIRELDA_PTY@", ...) replaced by its value, one not given by "1"; the problem, or empty.
std::string writeDemoOmbrel(const std::filesystem::path &demoIni, const std::filesystem::path &home,
                            const std::map<std::string, std::string> &values = {});

} // namespace qm::bench
