// SPDX-License-Identifier: MIT
// The layouts in which a class hands in its submissions: a program file, or a folder that holds
// it, and the identifier of each submission.
#ifndef SKLADAR_SIMILAR_SUBMISSION_LAYOUT_H_
#define SKLADAR_SIMILAR_SUBMISSION_LAYOUT_H_

#include <regex>
#include <string>
#include <vector>

namespace skladar {

// One submission as found on disk.
struct TSubmissionPlace {
  std::string id;      // how the outputs name it
  std::string path;    // the program file to read; empty when `reason` is set
  std::string reason;  // Windows-1250: why no program file was found, such as "je mapa brez .txt"
};

// The rules that turn command-line arguments and folder entries into submissions. A regular file
// is a submission. A folder is one submission: the file named by `--file NAME` in it, otherwise
// its one file whose name ends in ".txt" (in any case); none or several is the submission's fault.
// The identifier is the argument as given, or, with `--id-pattern REGEX`, the text of the
// pattern's one group in the first place the pattern matches the argument (the argument as given
// when it does not match). Symbolic links are not followed unless asked; nothing here blocks.
class TSubmissionLayout {
 public:
  // Sets the rules. Returns false with a message in `err` (Windows-1250, no line feed) when the
  // file name is not a plain name or the pattern does not compile or has not exactly one group.
  bool Init(const std::string& fileName, const std::string& idPattern, bool followSymlinks,
            std::string* err);

  // The submission handed in as `arg`.
  TSubmissionPlace Resolve(const std::string& arg) const;

  // Every submission in the folder `dir`: its folders and its files ending in ".txt", in the
  // order of their names, hidden ones (a name that begins with ".") left out, at most `limit`.
  // Returns false with a message in `err` when the folder cannot be read or holds more.
  bool ListFolder(const std::string& dir, size_t limit, std::vector<TSubmissionPlace>& out,
                  std::string* err) const;

  // The identifier of the submission handed in as `arg`.
  std::string Identify(const std::string& arg) const;

 private:
  std::string fileName;
  bool hasPattern = false;
  std::regex pattern;
  bool followSymlinks = false;
};

// The most names a submission folder is read for.
constexpr size_t kMaxFolderEntries = 100000;

}  // namespace skladar

#endif  // SKLADAR_SIMILAR_SUBMISSION_LAYOUT_H_
