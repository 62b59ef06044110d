// SPDX-License-Identifier: MIT
// The initial stack of a run: from command-line words, from a stack description file or from one
// in memory. Every run that the tools and the sessions start builds its stack here.
#ifndef SKLADAR_ENGINE_INITIAL_STACK_H_
#define SKLADAR_ENGINE_INITIAL_STACK_H_

#include <string_view>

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

// Replaces `stack` with the stack description `text` (see TStack::ReadFrom). On failure stores
// the diagnostic in `error`, leaves `stack` as it was and returns false.
bool StackFromText(std::string_view text, TStack& stack, TDiagnostic* error);

// Replaces `stack` with the stack description in the file `name`, read as a named file (a FIFO is
// waited for, as cat does). A file that cannot be opened or read gives the diagnostic
// "Ne morem odpreti <what> "<name>"."; otherwise as StackFromText.
bool StackFromFile(const char* name, const char* what, TStack& stack, TDiagnostic* error);

// The tool's initial stack from the `count` words after the program's name: the stack description
// file named by a single "@file" word, otherwise the words themselves (StackFromWords).
bool StackFromArguments(int count, char* const* words, TStack& stack, TDiagnostic* error);

}  // namespace skladar

#endif  // SKLADAR_ENGINE_INITIAL_STACK_H_
