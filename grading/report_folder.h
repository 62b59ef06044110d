// SPDX-License-Identifier: MIT
// The folder of per-submission reports: written without following links, never over an input.
#ifndef SKLADAR_GRADING_REPORT_FOLDER_H_
#define SKLADAR_GRADING_REPORT_FOLDER_H_

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace skladar {

// The reports' folder that the teacher named. The folder itself may be a symbolic link; nothing in
// it is followed. Every report goes to a temporary file in the folder that is then renamed into
// place, so a report that cannot be written leaves the earlier one whole, and a link standing
// where a report goes is replaced, not written through. No report replaces one of the inputs.
// The folder is made when the first report is written.
class TReportFolder {
 public:
  explicit TReportFolder(std::string dir) : dir(std::move(dir)) {}
  ~TReportFolder();
  TReportFolder(const TReportFolder&) = delete;
  TReportFolder& operator=(const TReportFolder&) = delete;

  // Remembers the files `inputs` (the submissions, the exercise's files, the tests) as ones that
  // no report may replace. Those that do not exist are left out.
  void ProtectInputs(const std::vector<std::string>& inputs);

  // When the folder exists already, checks that none of the reports `names` in it would replace an
  // input. On failure sets `message` (Windows-1250, ending in a line feed) and returns false.
  bool CheckNames(const std::vector<std::string>& names, std::string& message);

  // Writes `bytes` as the report `name` in the folder, making the folder first if need be. On
  // failure sets `message` (Windows-1250, ending in a line feed) and returns false.
  bool Write(const std::string& name, const std::string& bytes, std::string& message);

  // The path of the report `name`, as messages show it.
  std::string PathOf(const std::string& name) const;

 private:
  struct TInput {
    dev_t dev;
    ino_t ino;
    size_t index;  // in `inputNames`
    bool operator<(const TInput& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
  };

  // Opens the folder, making it first when `create` is set. Sets `message` on failure.
  bool OpenFolder(bool create, std::string& message);
  // The message when the entry `name` of the folder is one of the inputs, else empty.
  std::string ReplacesInput(const std::string& name) const;

  std::string dir;
  int fd = -1;
  bool failed = false;         // making or opening the folder failed, and was said
  std::vector<TInput> inputs;  // sorted by device and inode
  std::vector<std::string> inputNames;
  unsigned serial = 0;  // tells the temporary files of this run apart
};

}  // namespace skladar

#endif  // SKLADAR_GRADING_REPORT_FOLDER_H_
