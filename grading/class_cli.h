// SPDX-License-Identifier: MIT
// The class form of skladar-grade: an exercise, its tests and many submissions in one command.
#ifndef SKLADAR_GRADING_CLASS_CLI_H_
#define SKLADAR_GRADING_CLASS_CLI_H_

namespace skladar {

// Whether the command line asks for the class form: some argument is one of its options
// (--exercise, --tests, --jobs, --format, --reports, --utf8, --follow-symlinks, --file,
// --id-pattern, --summary, --bom, --check, alone or with "=value"). Any other command line keeps
// the three-argument form.
bool IsClassCommandLine(int argc, char** argv);

// The usage text of the class form, Windows-1250, ending in a line feed.
const char* ClassUsage();

// Runs the class form and returns the exit status: 0 when every submission was graded, 2 for a
// wrong command line, 3 when the grader's own input (the exercise, a test, the reports' folder,
// the summary or the standard output) is at fault. With --check, 0 when the exercise holds, 1 when
// it does not, 2 and 3 as before.
int RunClassCommand(int argc, char** argv);

}  // namespace skladar

#endif  // SKLADAR_GRADING_CLASS_CLI_H_
