// SPDX-License-Identifier: MIT
// How the commands that read their command lines with CLI11 let it split the arguments only:
// every option keeps its values as given, and the command checks them (grading/command_line.h).
#ifndef SKLADAR_GRADING_CLI_VALUES_H_
#define SKLADAR_GRADING_CLI_VALUES_H_

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "grading/command_line.h"

namespace skladar {

// Adds to `app` an option that keeps its values as given, one an occurrence, for the command to
// check.
inline void AddValues(CLI::App& app, const char* name, std::vector<std::string>& values,
                      const char* about) {
  app.add_option(name, values, about)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// Splits `argv` with `app` and returns the fault of the command line: `check()`'s once the split
// succeeded, else the split's own (as the options keep their values as given, only an option left
// without its value can fail it), told from `options`; "" when there is none.
template <typename Check>
std::string ParseFault(CLI::App& app, int argc, char** argv,
                       const std::vector<TOptionName>& options, Check check) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError&) {
    std::string fault = SplitFault(argc, argv, options);
    return fault.empty() ? UnreadableCommandLine() : fault;
  }
  return check();
}

}  // namespace skladar

#endif  // SKLADAR_GRADING_CLI_VALUES_H_
