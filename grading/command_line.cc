// SPDX-License-Identifier: MIT
// Hex escapes are split from the following text so they never swallow a letter.
#include "grading/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace skladar {

namespace {

// Words the faults of a command line in Windows-1250 and checks option values that arrive as plain
// text. SplitFault walks the arguments and uses Find to recognise options; the other functions
// work on single arguments or on values already collected. Those that return a bool set `fault`
// only when they return false, and the ones that read a value leave it untouched then. The
// constant ends in a space, so an option's name can follow it directly.
const char kOption[] = "mo\x9Enost ";

// The option that `arg` names, with or without a value joined to it, or nullptr. `joined` is
// whether a value is joined, `empty` whether that value is "" (as in "--jobs=").
const TOptionName* Find(std::string_view arg, const std::vector<TOptionName>& options, bool& joined,
                        bool& empty) {
  for (const TOptionName& o : options) {
    std::string_view name = o.name;
    if (arg == name) {
      joined = empty = false;
      return &o;
    }
    // The "=" right after the name is required, so "--jobsx" is not taken for "--jobs".
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
      joined = true;
      empty = arg.size() == name.size() + 1;
      return &o;
    }
    std::string_view letter = o.letter;
    // Anything after the letter counts as its value: "-k4" is joined, "-k" alone is not.
    if (!letter.empty() && arg.substr(0, letter.size()) == letter) {
      joined = arg.size() > letter.size();
      empty = false;
      return &o;
    }
  }
  return nullptr;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string SplitFault(int argc, char** argv, const std::vector<TOptionName>& options) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--") break;
    bool joined = false, empty = false;
    const TOptionName* o = Find(arg, options, joined, empty);
    // An unknown argument is passed over here; StrayFault words that fault.
    if (o == nullptr) continue;
    if (!o->value) {
      if (joined) return kOption + std::string(o->name) + " ne sprejme vrednosti.";
      continue;
    }
    // "--jobs=" takes the next argument as "--jobs" does.
    if (joined && !empty) continue;
    // Reached with no value joined, or with an empty one. When another argument follows it is
    // skipped as the value, even if it looks like an option: after "--jobs", "--utf8=no" is not
    // examined.
    if (i + 1 == argc) return kOption + std::string(o->name) + " potrebuje vrednost.";
    ++i;
  }
  return "";
}

std::string FirstStray(const std::vector<std::string>& remaining) {
  for (const std::string& arg : remaining) {
    if (arg != "--") return arg;
  }
  return "";
}

std::string StrayFault(const std::string& argument) {
  // A minus sign before a digit makes a number, which CLI11 takes for an operand.
  bool option =
      argument.size() > 1 && argument[0] == '-' && !(argument[1] >= '0' && argument[1] <= '9');
  if (!option) {
    return "odve\xE8"
           "en argument " +
           Quoted(argument) + ".";
  }
  // Only a long name is cut at "="; a short one such as "-x=3" is quoted whole. Without "=" find
  // returns npos and substr keeps everything.
  std::string name =
      argument.rfind("--", 0) == 0 ? argument.substr(0, argument.find('=')) : argument;
  if (name == "--help" || name == "--version") {
    return kOption + name +
           " je mogo\xE8"
           "a le sama, brez drugih argumentov.";
  }
  return "neznana " + std::string(kOption) + Quoted(name) + ".";
}

std::string RepeatedFault(const std::string& option) {
  return kOption + option + " je dovoljena le enkrat.";
}

std::string MissingOptionFault(const std::string& option) {
  return "manjka " + std::string(kOption) + option + ".";
}

bool SingleValue(const std::string& option, const std::vector<std::string>& values,
                 std::string& value, std::string& fault) {
  if (values.size() > 1) {
    fault = RepeatedFault(option);
    return false;
  }
  // When the option was not given, `value` keeps what the caller put there, so a default can be
  // set beforehand.
  if (!values.empty()) value = values.front();
  return true;
}

bool ReadWholeNumber(const std::string& option, const std::string& text, int low, int high,
                     int& value, std::string& fault) {
  const char* end = text.data() + text.size();
  long long number = 0;
  std::from_chars_result r = std::from_chars(text.data(), end, number);
  // The whole text must be consumed, so "4x" and "+4" are refused here. A number too long for long
  // long still counts as a number, since from_chars reads all its digits, and it gets the range
  // message below.
  if (r.ptr != end || text.empty() ||
      (r.ec != std::errc() && r.ec != std::errc::result_out_of_range)) {
    fault = option + " " + Quoted(text) + " ni celo \x9Atevilo.";
    return false;
  }
  if (r.ec != std::errc() || number < low || number > high) {
    fault = option + " " + Quoted(text) + " mora biti od " + std::to_string(low) + " do " +
            std::to_string(high) + ".";
    return false;
  }
  // The range check has placed the number between two ints, so the cast loses nothing.
  value = static_cast<int>(number);
  return true;
}

bool ReadDecimalNumber(const std::string& option, const std::string& text, double low, double high,
                       double& value, std::string& fault) {
  const char* end = text.data() + text.size();
  double number = 0;
  std::from_chars_result r = std::from_chars(text.data(), end, number);
  // A number too large or too small to hold is out of the range.
  bool held = r.ec == std::errc();
  // from_chars also reads "inf" and "nan"; they are refused as no number, because a NaN would pass
  // both comparisons of the range check.
  if (text.empty() || r.ptr != end || (held && !std::isfinite(number)) ||
      (!held && r.ec != std::errc::result_out_of_range)) {
    fault = option + " " + Quoted(text) + " ni \x9Atevilo";
    std::string dotted = text;
    for (char& c : dotted) c = c == ',' ? '.' : c;
    double ignored = 0;
    std::from_chars_result d =
        std::from_chars(dotted.data(), dotted.data() + dotted.size(), ignored);
    // The hint appears only if replacing commas gives a readable number: "0,5" becomes "0.5", but
    // "1,2,3" becomes "1.2.3", where reading stops at the second point.
    if (dotted != text && d.ptr == dotted.data() + dotted.size() && d.ec == std::errc()) {
      fault += "; decimalke pi\x9Aite s piko (" + dotted + ")";
    }
    fault += ".";
    return false;
  }
  // `held` is tested first because `number` was not set when the value did not fit.
  if (!held || number < low || number > high) {
    // Room for the fixed words and two numbers, which %g keeps to at most 13 characters each.
    char range[64];
    std::snprintf(range, sizeof range, " mora biti od %g do %g.", low, high);
    fault = option + " " + Quoted(text) + range;
    return false;
  }
  value = number;
  return true;
}

bool ReadChoice(const std::string& option, const std::string& text,
                const std::vector<std::string>& choices, std::string& fault) {
  std::string listed;
  for (const std::string& choice : choices) {
    // The comparison is exact, upper and lower case included. The list is built along the way and
    // is used only when no choice matches.
    if (choice == text) return true;
    listed += (listed.empty() ? "" : ", ") + choice;
  }
  fault = option + " " + Quoted(text) + " ni med mo\x9Enimi vrednostmi (" + listed + ").";
  return false;
}

std::string UnreadableCommandLine() {
  return "napa\xE8"
         "na ukazna vrstica.";
}

}  // namespace skladar
