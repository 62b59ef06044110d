// SPDX-License-Identifier: MIT
// What the tools print, built the way a reader of the tests can check by eye: trace lines and the
// messages that several test tables expect.
//
// Message texts are Windows-1250: 0xE8 is c with caron, 0x9A s with caron, 0x9E z with caron.
// Hex escapes are split from the following text so they never swallow a letter.
#ifndef SKLADAR_TESTS_EXPECTED_TEXT_H_
#define SKLADAR_TESTS_EXPECTED_TEXT_H_

#include <cstddef>
#include <cstdio>
#include <string>

namespace e2e {

// `s` followed by blanks up to `width`; a longer `s` stays whole.
inline std::string Pad(const std::string& s, size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

// `s`, `n` times over.
inline std::string Repeat(const std::string& s, size_t n) {
  std::string r;
  r.reserve(s.size() * n);
  for (size_t i = 0; i < n; ++i) r += s;
  return r;
}

// One trace line: step count, address, label column (blank when `label` is empty), instruction
// column, then `stack`, which is the count in parentheses followed by the items.
inline std::string Tr(int steps, int pc, const std::string& label, const std::string& inst,
                      const std::string& stack) {
  char head[32];
  std::snprintf(head, sizeof head, "%4d %3d ", steps, pc);
  return head + Pad(label.empty() ? " " : label, 15) + " " + Pad(inst, 25) + "  " + stack + "\n";
}

inline std::string ProgramOpen(const std::string& name) {
  return "Ne morem odpreti datoteke s programom \"" + name + "\".\n";
}

inline std::string StackOpen(const std::string& name) {
  return "Ne morem odpreti datoteke s skladom \"" + name + "\".\n";
}

inline std::string TooLong(const std::string& size) {
  return "Program je dolg " + size +
         " bytov, najve\xE8"
         "ja dovoljena dol\x9E"
         "ina pa je 10000 bytov.\n";
}

// The message for a bad command-line stack word: the only one without a line feed at its end.
inline std::string BadWord(const std::string& word) {
  return "Napaka v opisu sklada: \"" + word +
         "\" ni niti celo \x9A"
         "tevilo niti \"mark\".";
}

// The message for a word of a stack file that starts with m but is not mark.
inline std::string BadStackWord(const std::string& word) {
  return "Napaka v vhodni datoteki: pri\xE8"
         "akoval bi \"mark\" ali \x9A"
         "tevilo, ne pa \"" +
         word + "\".\n";
}

// Grade's verdicts, and the message of a run that reaches the step limit.
inline const std::string kCorrect = "Tvoja re\x9A"
                                    "itev je pravilna in ne uporablja ukaza mark (10/10 to\xE8"
                                    "k).\n";
inline const std::string kCorrectWithMark =
    "Tvoja resitev je pravilna, vendar je izvedla tudi ukaz mark (7/10 to\xE8"
    "k).\n";
inline const std::string kWrong = "Vsebina sklada po koncu izvajanja programa ni prava.\n";
inline const std::string kStepLimit = "Program bi se izvajal ve\xE8"
                                      " kot 10000 korakov.\n";

}  // namespace e2e

#endif  // SKLADAR_TESTS_EXPECTED_TEXT_H_
