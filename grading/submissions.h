// SPDX-License-Identifier: MIT
// The submissions of a class as platforms download them: files, or folders that hold them, and
// the student's identifier of each.
#ifndef SKLADAR_GRADING_SUBMISSIONS_H_
#define SKLADAR_GRADING_SUBMISSIONS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "grading/class_grade.h"

namespace skladar {

// How the command line's submissions are found.
struct TSubmissionRules {
  std::string file;       // in a folder, the file graded (a plain name); empty: the one .txt file
  std::string idPattern;  // an ECMAScript regular expression with one group; empty: none
  bool followSymlinks = false;
};

// Whether `name` may be given to --file: a file name without a folder, not "." or "..". When not,
// sets `why` (Windows-1250, without a line break).
bool CheckFileName(const std::string& name, std::string& why);

// Finds what each of `named` is. A folder (a link to one only when links are followed) is a
// submission that holds its graded file: `rules.file`, or its one file ending in ".txt"; a folder
// with none or several gets a fault that names what it holds. Anything else is graded as a file.
// The identifier is the folder's name, or the path as named for a file; with an id pattern, the
// pattern's group in the name of the file or folder (its last path component). Returns false,
// with `message` set (Windows-1250, one line without a line feed, for the command to print after
// its name), when the pattern is no regular expression with one group, does not find an
// identifier in a name, or two submissions have the same identifier of a folder or a pattern: the
// teacher's command line is at fault. (A file named twice without a pattern is graded twice.)
// Does not read or block on any file.
bool FindSubmissions(const std::vector<std::string>& named, const TSubmissionRules& rules,
                     std::vector<TSubmission>& out, std::string& message);

// Lists the submissions in the folder `dir` (through a link only when `followSymlinks`), to be
// found by FindSubmissions: each folder (a link to one only when links are followed) and each
// other entry whose name ends in ".txt", hidden ones (a name that begins with ".") left out, as
// "dir/name" (`dir` without the slashes at its end) in the order of the names. Returns false,
// with the reason in `why` (Windows-1250, without a line break), when the folder cannot be read or
// has more than `limit` entries that are not hidden.
bool ListSubmissions(const std::string& dir, bool followSymlinks, size_t limit,
                     std::vector<std::string>& paths, std::string& why);

}  // namespace skladar

#endif  // SKLADAR_GRADING_SUBMISSIONS_H_
