// SPDX-License-Identifier: MIT
// The faults of a command line in the tools' own words. The commands that read their command lines
// with CLI11 let it only split the arguments: it stores every value as given, and they check the
// values here. Each fault is worded from what is at fault (its kind, the option, the value, what
// the value may be), never from the library's text, so the words stay the same whatever its
// version. Every text is Windows-1250 and ends in a full stop, without a line feed.
#ifndef SKLADAR_GRADING_COMMAND_LINE_H_
#define SKLADAR_GRADING_COMMAND_LINE_H_

#include <string>
#include <vector>

namespace skladar {

// An option of a command as it may be written: its name, its one-letter name or "" when it has
// none, and whether it takes a value (one an occurrence) or is a flag.
struct TOptionName {
  const char* name;
  const char* letter;
  bool value;
};

// The fault that the split of `argv` ran into, told from the arguments as CLI11 splits them: an
// option that takes a value takes the next argument, whatever it is, unless its value is joined to
// it ("--jobs=4", "-k4"); "--" ends the options. The first of an option left without its value at
// the end (alone or with "=" and nothing after it) and a flag given a value ("--utf8=no"); "" when
// there is neither.
std::string SplitFault(int argc, char** argv, const std::vector<TOptionName>& options);

// The fault of an argument that no option and no operand took: an unknown option, or an operand
// too many. `argument` is as given ("--verbose=3" is named as "--verbose").
std::string StrayFault(const std::string& argument);

// The first of CLI11's remaining arguments that is at fault ("--" is none); "" when none is.
std::string FirstStray(const std::vector<std::string>& remaining);

// "možnost --format je dovoljena le enkrat."
std::string RepeatedFault(const std::string& option);

// "manjka možnost --exercise."
std::string MissingOptionFault(const std::string& option);

// The only value of `option`: the last of `values` (CLI11 keeps them all). False with the fault
// when it was given more than once.
bool SingleValue(const std::string& option, const std::vector<std::string>& values,
                 std::string& value, std::string& fault);

// Reads `text`, the value of `option`, as a whole number from `low` to `high`: decimal digits,
// a minus sign before them allowed. False with the fault when it is none, or out of the range.
bool ReadWholeNumber(const std::string& option, const std::string& text, int low, int high,
                     int& value, std::string& fault);

// Reads `text` as a decimal number from `low` to `high` ("0.5", ".5", "5e-1"); a decimal comma
// gets a hint.
bool ReadDecimalNumber(const std::string& option, const std::string& text, double low, double high,
                       double& value, std::string& fault);

// Whether `text` is one of `choices`; if not, the fault lists them.
bool ReadChoice(const std::string& option, const std::string& text,
                const std::vector<std::string>& choices, std::string& fault);

// Said of a fault that none of the above describes.
std::string UnreadableCommandLine();

}  // namespace skladar

#endif  // SKLADAR_GRADING_COMMAND_LINE_H_
