// The stack machine: items, the bounded stack, the executor and the run loop.
#ifndef SKLADAR_MACHINE_MACHINE_H_
#define SKLADAR_MACHINE_MACHINE_H_

#include "machine/executor.h"
#include "machine/item.h"
#include "machine/limits.h"
#include "machine/run.h"
#include "machine/stack.h"

#endif  // SKLADAR_MACHINE_MACHINE_H_
