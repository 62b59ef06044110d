// SPDX-License-Identifier: MIT
#include "engine/stack_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "machine/item.h"

namespace skladar {

namespace {

// The longest item text: " -2147483648".
constexpr size_t kMaxItemText = 12;

// The two digits of every number below 100.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// For each bit length less one, the number of decimal digits of the smallest number of that
// length in the high half, and in the low half what makes a number of that length carry into
// the high half when it has one digit more.
struct TDigitCounts {
  uint64_t byBits[32];
};
constexpr TDigitCounts MakeDigitCounts() {
  TDigitCounts t{};
  for (int bits = 0; bits < 32; ++bits) {
    uint64_t smallest = uint64_t{1} << bits;
    uint64_t digits = 1;
    uint64_t power = 10;
    while (power <= smallest) {
      ++digits;
      power *= 10;
    }
    t.byBits[bits] =
        (digits << 32) + (power < (uint64_t{1} << 32) ? (uint64_t{1} << 32) - power : 0);
  }
  return t;
}
constexpr TDigitCounts kDigitCounts = MakeDigitCounts();

// The number of decimal digits of `v`.
inline int DecimalDigits(uint32_t v) {
  return static_cast<int>((v + kDigitCounts.byBits[31 - __builtin_clz(v | 1)]) >> 32);
}

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__

// The four decimal digits of every number below 10^4, leading zeros included, as the bytes of a
// 32-bit word in memory order.
struct TDigitQuads {
  uint32_t quad[10000];
};
constexpr TDigitQuads MakeDigitQuads() {
  TDigitQuads t{};
  for (uint32_t v = 0; v < 10000; ++v) {
    t.quad[v] = (0x30u + v / 1000) | (0x30u + v / 100 % 10) << 8 | (0x30u + v / 10 % 10) << 16 |
                (0x30u + v % 10) << 24;
  }
  return t;
}
constexpr TDigitQuads kDigitQuads = MakeDigitQuads();

// The eight decimal digits of `v` (below 10^8), leading zeros included, as the bytes of a word in
// memory order.
inline uint64_t EightDigits(uint32_t v) {
  return kDigitQuads.quad[v / 10000] | uint64_t{kDigitQuads.quad[v % 10000]} << 32;
}

// Writes the text of `item` as a line shows it, " mark" or " %d", at `p` and returns its end. It
// may write up to 12 bytes however short the text is, and chooses by branches only between a mark
// and a number and between up to eight digits and more, which the widths of most stacks do not
// make hard to guess.
inline char* PutItem(char* p, const TStackItem& item) {
  if (item.isMark) {
    std::memcpy(p, " mark", 5);
    return p + 5;
  }
  uint32_t v = static_cast<uint32_t>(item.number);
  uint32_t negative = item.number < 0 ? 1 : 0;
  v = negative != 0 ? 0u - v : v;
  p[0] = ' ';
  p[1] = '-';
  p += 1 + negative;
  if (v >= 100000000) {
    uint32_t high = v / 100000000;
    uint64_t low = EightDigits(v % 100000000);
    if (high >= 10) {
      std::memcpy(p, kDigitPairs + 2 * high, 2);
      p += 2;
    } else {
      *p++ = static_cast<char>('0' + high);
    }
    std::memcpy(p, &low, 8);
    return p + 8;
  }
  int digits = DecimalDigits(v);
  uint64_t text = EightDigits(v) >> (8 * (8 - digits));
  std::memcpy(p, &text, 8);
  return p + digits;
}

#else

// Writes the text of `item` as a line shows it, " mark" or " %d", at `p` and returns its end.
inline char* PutItem(char* p, const TStackItem& item) {
  if (item.isMark) {
    std::memcpy(p, " mark", 5);
    return p + 5;
  }
  *p++ = ' ';
  uint32_t v = static_cast<uint32_t>(item.number);
  if (item.number < 0) {
    *p++ = '-';
    v = 0u - v;
  }
  char* end = p + DecimalDigits(v);
  char* d = end;
  while (v >= 100) {
    d -= 2;
    std::memcpy(d, kDigitPairs + 2 * (v % 100), 2);
    v /= 100;
  }
  if (v >= 10) {
    std::memcpy(d - 2, kDigitPairs + 2 * v, 2);
  } else {
    d[-1] = static_cast<char>('0' + v);
  }
  return end;
}

#endif

// Allocates room for `items` items of `perItem` each, refusing sizes that do not fit in size_t.
template <typename T>
std::unique_ptr<T[]> Allocate(int32_t items, size_t perItem) {
  if (static_cast<size_t>(items) > std::numeric_limits<size_t>::max() / sizeof(T) / perItem)
    throw std::bad_alloc();
  return std::unique_ptr<T[]>(new T[static_cast<size_t>(items) * perItem]);
}

}  // namespace

void TStackText::Reserve(int32_t items) {
  if (items <= capacity) return;
  // Growing by half again at the least keeps a stack that grows item by item from copying often.
  int32_t grown = capacity + capacity / 2;
  int32_t room = std::max(items, grown < capacity ? items : grown);
  std::unique_ptr<char[]> newText = Allocate<char>(room, kMaxItemText);
  std::unique_ptr<size_t[]> newEnds = Allocate<size_t>(room, 1);
  std::unique_ptr<char[]> newSaved = Allocate<char>(room, kMaxItemText);
  std::unique_ptr<size_t[]> newSavedEnds = Allocate<size_t>(room, 1);
  if (count > 0) {
    std::memcpy(newText.get(), text.get(), Bytes(count));
    std::memcpy(newEnds.get(), ends.get(), static_cast<size_t>(count) * sizeof(size_t));
  }
  text = std::move(newText);
  ends = std::move(newEnds);
  saved = std::move(newSaved);
  savedEnds = std::move(newSavedEnds);
  capacity = room;
}

size_t TStackText::CopyItems(const char* source, const size_t* sourceEnds, size_t start,
                             int32_t size, int32_t index, size_t at) {
  if (size <= 0) return at;
  size_t bytes = sourceEnds[size - 1] - start;
  std::memcpy(text.get() + at, source, bytes);
  // Every end moves by the same distance; unsigned arithmetic wraps back when it is negative.
  size_t shift = at - start;
  size_t* out = ends.get() + index;
  for (int32_t t = 0; t < size; ++t) out[t] = sourceEnds[t] + shift;
  return at + bytes;
}

void TStackText::MoveItems(int32_t from, int32_t size, int32_t index, size_t at) {
  size_t start = Bytes(from);
  std::memmove(text.get() + at, text.get() + start,
               ends[static_cast<size_t>(from + size) - 1] - start);
  size_t shift = at - start;
  size_t* e = ends.get();
  // The ends move the way the bytes do, so that none is overwritten before it is read.
  if (index > from) {
    for (int32_t t = size - 1; t >= 0; --t) e[index + t] = e[from + t] + shift;
  } else {
    for (int32_t t = 0; t < size; ++t) e[index + t] = e[from + t] + shift;
  }
}

void TStackText::Update(const TStack& stack, int32_t firstChanged, const TMovedItems& moved) {
  const int32_t n = stack.Count();
  Reserve(n);
  int32_t keep = std::max(0, std::min(firstChanged, n));
  // The spans are used only when they describe items that the text holds and fit below the top.
  int32_t spans = 0;
  if (keep <= count) {
    int64_t total = 0;
    bool valid = moved.spans >= 0 && moved.spans <= 2;
    for (int32_t s = 0; valid && s < moved.spans; ++s) {
      const TMovedItems::TSpan& span = moved.span[s];
      valid = span.from >= 0 && span.size >= 0 && int64_t{span.from} + span.size <= count;
      total += span.size;
    }
    if (valid && total <= n - keep) spans = moved.spans;
  } else {
    keep = count;
  }

  // The largest span that lies wholly above `keep` moves within the text; the parts above `keep`
  // of the others are saved first, as moving it may overwrite them.
  int32_t inPlace = -1;
  for (int32_t s = 0; s < spans; ++s) {
    const TMovedItems::TSpan& span = moved.span[s];
    if (span.from >= keep && span.size > 0 &&
        (inPlace < 0 || span.size > moved.span[inPlace].size)) {
      inPlace = s;
    }
  }
  int32_t savedFrom = count;
  int32_t savedTo = keep;
  for (int32_t s = 0; s < spans; ++s) {
    int32_t low = std::max(moved.span[s].from, keep);
    int32_t high = moved.span[s].from + moved.span[s].size;
    if (s != inPlace && low < high) {
      savedFrom = std::min(savedFrom, low);
      savedTo = std::max(savedTo, high);
    }
  }
  const size_t savedStart = savedFrom < savedTo ? Bytes(savedFrom) : 0;
  if (savedFrom < savedTo) {
    std::memcpy(saved.get(), text.get() + savedStart, Bytes(savedTo) - savedStart);
    std::memcpy(savedEnds.get(), ends.get() + savedFrom,
                static_cast<size_t>(savedTo - savedFrom) * sizeof(size_t));
  }

  // Where each span goes, from the ends as they were.
  size_t spanAt[2] = {0, 0};
  int32_t spanIndex[2] = {0, 0};
  int32_t index = keep;
  size_t at = Bytes(keep);
  for (int32_t s = 0; s < spans; ++s) {
    spanAt[s] = at;
    spanIndex[s] = index;
    at += Bytes(moved.span[s].from + moved.span[s].size) - Bytes(moved.span[s].from);
    index += moved.span[s].size;
  }

  if (inPlace >= 0) {
    MoveItems(moved.span[inPlace].from, moved.span[inPlace].size, spanIndex[inPlace],
              spanAt[inPlace]);
  }
  for (int32_t s = 0; s < spans; ++s) {
    if (s == inPlace) continue;
    int32_t from = moved.span[s].from;
    int32_t end = from + moved.span[s].size;
    int32_t to = spanIndex[s];
    size_t next = spanAt[s];
    // The part below `keep` stands unchanged in the text, the part above it in the saved copy.
    int32_t low = std::min(end, keep);
    if (from < low) {
      next =
          CopyItems(text.get() + Bytes(from), ends.get() + from, Bytes(from), low - from, to, next);
      to += low - from;
      from = low;
    }
    if (from < end) {
      size_t start = from == savedFrom ? savedStart : savedEnds[from - savedFrom - 1];
      CopyItems(saved.get() + (start - savedStart), savedEnds.get() + (from - savedFrom), start,
                end - from, to, next);
    }
  }

  // The rest is new.
  const TStackItem* items = stack.Items();
  char* base = text.get();
  char* p = base + at;
  size_t* itemEnds = ends.get();
  for (int32_t i = index; i < n; ++i) {
    p = PutItem(p, items[i]);
    itemEnds[i] = static_cast<size_t>(p - base);
  }
  count = n;
}

}  // namespace skladar
