// SPDX-License-Identifier: MIT
// One item of the stack: a mark or a 32-bit signed integer.
#ifndef SKLADAR_MACHINE_ITEM_H_
#define SKLADAR_MACHINE_ITEM_H_

#include <cstdint>

namespace skladar {

// A plain value copied by assignment; a default item is the number 0.
struct TStackItem {
  bool isMark = false;
  int32_t number = 0;  // not used when the item is a mark

  static TStackItem Mark() { return TStackItem{true, 0}; }
  static TStackItem Number(int32_t n) { return TStackItem{false, n}; }
};

// The 32-bit signed number whose two's complement bits are `bits`: wrap-around arithmetic runs on
// unsigned numbers, where it is defined, and comes back through here.
inline int32_t FromBits(uint32_t bits) {
  return bits <= INT32_MAX ? static_cast<int32_t>(bits)
                           : static_cast<int32_t>(bits - 0x80000000u) + INT32_MIN;
}

// Two marks are equal, two numbers when their values are; a mark never equals a number.
inline bool operator==(const TStackItem& a, const TStackItem& b) {
  return a.isMark ? b.isMark : !b.isMark && a.number == b.number;
}
inline bool operator!=(const TStackItem& a, const TStackItem& b) { return !(a == b); }

}  // namespace skladar

#endif  // SKLADAR_MACHINE_ITEM_H_
