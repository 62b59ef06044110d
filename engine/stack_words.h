// SPDX-License-Identifier: MIT
// The initial stack given as command-line words.
#ifndef SKLADAR_ENGINE_STACK_WORDS_H_
#define SKLADAR_ENGINE_STACK_WORDS_H_

#include "machine/item.h"
#include "machine/stack.h"
#include "text/diagnostic.h"

namespace skladar {

// Reads one command-line word as a stack item: "mark" in any case gives a mark; otherwise the word
// must start, after white space and one optional sign, with a digit, and the digits up to the first
// other character give the number, modulo 2 to the 32nd. Returns false for any other word.
bool ParseStackWord(const char* word, TStackItem& item);

// Replaces `stack` with the `count` items of `words`, the first being the bottom, with room for
// 10000 more. On a bad word stores the diagnostic naming it in `error` (a message without a line
// feed, at no token) and returns false, leaving `stack` as it was.
bool StackFromWords(int count, char* const* words, TStack& stack, TDiagnostic* error);

}  // namespace skladar

#endif  // SKLADAR_ENGINE_STACK_WORDS_H_
