// SPDX-License-Identifier: MIT
#include "bench/inputs.h"

#include <algorithm>
#include <cstddef>

namespace skladar::bench {

namespace {

// xorshift32: small, fast and the same everywhere.
class TRandom {
 public:
  // Xorshift maps zero to zero, so a zero seed is replaced by a nonzero constant. From a nonzero
  // state the sequence never reaches zero.
  explicit TRandom(uint32_t seed) : state(seed != 0 ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // 0 to n - 1.
  uint32_t Below(uint32_t n) { return Next() % n; }

 private:
  uint32_t state;
};

void AppendItem(std::string& text, const TStackItem& item) {
  if (item.isMark) {
    text += " mark";
  } else {
    // The longest text is a space, the 11 characters of -2147483648 and the terminator, 13 bytes
    // in all, so nothing is cut off.
    char number[16];
    int length = std::snprintf(number, sizeof number, " %d", static_cast<int>(item.number));
    text.append(number, static_cast<size_t>(length));
  }
}

}  // namespace

std::vector<TStackItem> VariedItems(size_t count, uint32_t seed) {
  TRandom random(seed);
  std::vector<TStackItem> items;
  items.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (random.Below(100) < 3) {
      items.push_back(TStackItem::Mark());
      continue;
    }
    // The smaller of two uniform draws: widths of one or two digits are the most common.
    uint32_t width = 1 + std::min(random.Below(10), random.Below(10));
    bool negative = random.Below(4) == 0;
    int64_t low = 1;
    // Leaves `low` at the smallest number of `width` digits: width 3 gives 100, and `high` below
    // becomes 999. At width 10 the upper end is capped at the 32-bit limit for the chosen sign.
    for (uint32_t w = 1; w < width; ++w) low *= 10;
    int64_t high = std::min<int64_t>(low * 10 - 1, negative ? 2147483648LL : 2147483647LL);
    // Zero counts as a one-digit number. This has to follow the computation of `high`, which would
    // otherwise come out as -1.
    if (width == 1) low = 0;
    int64_t value =
        low + static_cast<int64_t>(random.Next() % static_cast<uint64_t>(high - low + 1));
    if (random.Below(500) == 0) value = negative ? 2147483648LL : 2147483647LL;
    // The sign is applied in 64 bits, because 2147483648 fits an int32_t only once it is negated.
    items.push_back(TStackItem::Number(static_cast<int32_t>(negative ? -value : value)));
  }
  return items;
}

std::vector<TStackItem> HalfMarkItems(size_t count) {
  std::vector<TStackItem> items = VariedItems(count);
  // Marks below the middle stay. With 5 items, indices 3 and 4 are made numbers and index 2
  // becomes the mark.
  for (size_t i = count / 2 + 1; i < count; ++i) {
    if (items[i].isMark) items[i] = TStackItem::Number(static_cast<int32_t>(i));
  }
  if (count > 0) items[count / 2] = TStackItem::Mark();
  return items;
}

std::string StackDescription(const std::vector<TStackItem>& items) {
  std::string text;
  text.reserve(items.size() * 8);
  for (size_t i = 0; i < items.size(); ++i) {
    AppendItem(text, items[i]);
    if (i % 16 == 15) text += '\n';
  }
  // Ends the last line even when it is partly filled; 16 items therefore end in two line feeds,
  // and no items give a single one.
  text += '\n';
  return text;
}

std::vector<TStackItem> RollTestItems(int32_t block, int32_t rolls) {
  std::vector<TStackItem> items;
  // Each roll uses up one pair. For block 4 and 3 rolls this makes 6 pairs, or 12 items: the third
  // roll takes its arguments from 8 and still has 6 below them.
  int32_t pairs = block / 2 + rolls + 1;
  items.reserve(static_cast<size_t>(pairs) * 2 + 1);
  for (int32_t i = 0; i < pairs; ++i) {
    items.push_back(TStackItem::Number(block));
    items.push_back(TStackItem::Number(2));
  }
  items.push_back(TStackItem::Number(0));
  return items;
}

std::string RollProgram(int32_t perLoop) {
  // The pushed 1 makes jnz jump every time, so the program has no exit of its own.
  std::string text = "pop\nloop:\n";
  for (int32_t i = 0; i < perLoop; ++i) text += "roll\n";
  text += "push(1) jnz(loop)\n";
  return text;
}

std::string ExactProgram(size_t bytes) {
  static const char* const kPlain[] = {"exch", "Dup", "pop", "copy", "INDEX",       "roll",
                                       "add",  "sub", "mul", "lt",   "le",          "gt",
                                       "ge",   "eq",  "ne",  "mark", "CountToMark", "cleartomark"};
  constexpr size_t kPlainCount = sizeof kPlain / sizeof kPlain[0];
  TRandom random(3);
  std::string text = "pop % the first step fails on an empty stack\r\n";
  const size_t kLongestLine = 120;
  // Reserves room for a full line plus two bytes, so that after any line the closing comment still
  // fits its '%' and line feed.
  for (int label = 0; text.size() + kLongestLine + 2 <= bytes; ++label) {
    char line[kLongestLine + 1];
    // The target is this line's label or an earlier one, so every jump has its label wherever the
    // loop ends.
    int jumpTo = static_cast<int>(random.Below(static_cast<uint32_t>(label + 1)));
    int length =
        std::snprintf(line, sizeof line, "Label_%d: push(%d) %s %s\tjnz(label_%d) %% %u\r\n", label,
                      static_cast<int>(random.Next()) / 1024, kPlain[random.Below(kPlainCount)],
                      kPlain[random.Below(kPlainCount)], jumpTo, random.Below(100000));
    text.append(line, static_cast<size_t>(length));
  }
  // A comment of the remaining length, closed by a line feed.
  size_t rest = bytes - text.size();
  // With 5 bytes left this adds '%' and three dashes, and the line feed below makes the fifth.
  if (rest >= 2) text += '%' + std::string(rest - 2, '-');
  if (rest >= 1) text += '\n';
  return text;
}

std::FILE* TextStream(const std::string& text) {
  std::FILE* f = std::tmpfile();
  if (f == nullptr) return nullptr;
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) {
    std::fclose(f);
    return nullptr;
  }
  // Besides going back to the start, this is the repositioning C requires between writing a stream
  // and reading it.
  std::rewind(f);
  return f;
}

bool LoadText(TProgram& prog, const std::string& text) {
  std::FILE* f = TextStream(text);
  if (f == nullptr) return false;
  TDiagnostic error;
  bool loaded = prog.Load(f, &error);
  std::fclose(f);
  std::fputs(error.message.c_str(), stderr);
  return loaded;
}

}  // namespace skladar::bench
