// The front end of the tool: the command line, the initial stack from words and the trace run.
#ifndef SKLADAR_APP_APP_H_
#define SKLADAR_APP_APP_H_

#include "app/stack_words.h"
#include "app/trace_line.h"
#include "app/trace_run.h"
#include "app/trace_writer.h"

#endif  // SKLADAR_APP_APP_H_
