// SPDX-License-Identifier: MIT
// The skladar-similar command: reads the class, compares it and writes the chosen output.
#ifndef SKLADAR_SIMILAR_SIMILAR_CLI_H_
#define SKLADAR_SIMILAR_SIMILAR_CLI_H_

namespace skladar {

// The usage text, Windows-1250, ending in a line feed.
const char* SimilarUsage();

// Runs the command and returns the exit status: 0 when the class was compared (submissions that
// cannot be read included: they get their row), 2 for a wrong command line, 3 when the teacher's
// own input (a base file, a past folder, memory or the standard output) is at fault.
int RunSimilarCommand(int argc, char** argv);

}  // namespace skladar

#endif  // SKLADAR_SIMILAR_SIMILAR_CLI_H_
