// SPDX-License-Identifier: MIT
// The process entry.
#include <cstdio>

#include "app/tool.h"

int main(int argc, char** argv) {
  return skladar::RunTool(argc, argv, stdout, stderr, SKLADAR_VERSION);
}
