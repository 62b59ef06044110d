// Opening and closing the files that the drivers read and write.
#ifndef SKLADAR_TEXT_FILE_H_
#define SKLADAR_TEXT_FILE_H_

#include <cstdio>

namespace skladar {

// Opens `name` for reading in binary mode and makes sure that it can actually be read: a directory,
// or any file whose first read fails, is closed again and counts as a file that cannot be opened.
// Returns null on failure (also for a null `name`); the caller closes the stream with CloseFile.
std::FILE* OpenInput(const char* name);

// Closes `f` unless it is null or one of the three standard streams, which stay open.
void CloseFile(std::FILE* f);

}  // namespace skladar

#endif  // SKLADAR_TEXT_FILE_H_
