# SPDX-License-Identifier: MIT
# Says at configure time, one line each, which optional tests ctest will skip on this machine, or
# leaves out because a command they run was not built, and what to install for them. The tests
# check again when they run, so installing a program later needs no new configure (a library that
# a command needs does).
find_program(SKLADAR_EMXX_PROGRAM NAMES em++)
find_program(SKLADAR_NODE_PROGRAM NAMES node)
find_program(SKLADAR_NPM_PROGRAM NAMES npm)
find_program(SKLADAR_CHROMIUM_PROGRAM NAMES chromium)
find_program(SKLADAR_STRACE_PROGRAM NAMES strace)
find_program(SKLADAR_SCRIPT_PROGRAM NAMES script)
find_package(Python3 COMPONENTS Interpreter QUIET)

# What a missing command or program is called in the lines.
set(grade_missing "skladar-grade (toml++ and CLI11)")
set(similar_missing "skladar-similar (toml++ and CLI11)")
set(lsp_missing "skladar-lsp (nlohmann-json)")
set(emscripten_missing "Emscripten (apt-get install emscripten)")
set(node_missing "Node.js 18 or later (apt-get install nodejs)")
set(node_npm_missing "Node.js 18 or later (apt-get install nodejs npm)")
set(chromium_missing "Chromium (apt-get install chromium)")

# For each part: the commands it runs that were not built (then its tests are left out), and the
# programs it lacks (then its tests are skipped when they run).
foreach(part web_engine browser vscode unit corpus similar_page summary_page faults terminal
             python full_disk)
  set(${part}_tools "")
  set(${part}_needs "")
endforeach()
if(NOT TARGET skladar-grade)
  foreach(part web_engine browser summary_page python)
    list(APPEND ${part}_tools "${grade_missing}")
  endforeach()
  foreach(part corpus similar_page)
    list(APPEND ${part}_tools "${similar_missing}")
  endforeach()
endif()
if(NOT TARGET skladar-lsp)
  list(APPEND vscode_tools "${lsp_missing}")
endif()

if(NOT SKLADAR_EMXX_PROGRAM AND NOT DEFINED ENV{EMXX})
  list(APPEND web_engine_needs "${emscripten_missing}")
  list(APPEND browser_needs "${emscripten_missing}")
endif()
if(NOT SKLADAR_NODE_PROGRAM)
  list(APPEND web_engine_needs "${node_missing}")
  list(APPEND unit_needs "${node_missing}")
  list(APPEND browser_needs "${node_npm_missing}")
  list(APPEND vscode_needs "${node_npm_missing}")
elseif(NOT SKLADAR_NPM_PROGRAM)
  set(npm_missing "npm (apt-get install npm)")
endif()
if(NOT SKLADAR_CHROMIUM_PROGRAM AND NOT DEFINED ENV{CHROMIUM})
  foreach(part browser similar_page summary_page)
    list(APPEND ${part}_needs "${chromium_missing}")
  endforeach()
endif()
if(NOT EXISTS ${PROJECT_SOURCE_DIR}/web/node_modules/playwright-core
   OR NOT EXISTS ${PROJECT_SOURCE_DIR}/web/node_modules/esbuild)
  list(APPEND browser_needs ${npm_missing} "the npm packages of web/ (cd web && npm ci)")
endif()
if(NOT EXISTS ${PROJECT_SOURCE_DIR}/editors/vscode/node_modules/vscode-tmgrammar-test)
  list(APPEND vscode_needs ${npm_missing}
       "the npm packages of editors/vscode (cd editors/vscode && npm ci)")
endif()

if(NOT Python3_Interpreter_FOUND)
  # Without python3 the corpus test is not registered at all.
  list(APPEND corpus_tools "python3 (apt-get install python3)")
endif()
if(NOT EXISTS /usr/bin/python3)
  list(APPEND python_needs "/usr/bin/python3 (apt-get install python3)")
endif()

# strace injects the read errors; it must also be allowed to trace its child, which many containers
# and Yama's ptrace_scope refuse to a user.
if(NOT SKLADAR_STRACE_PROGRAM)
  list(APPEND faults_needs "strace (apt-get install strace)")
else()
  execute_process(COMMAND ${SKLADAR_STRACE_PROGRAM} -qq -o /dev/null true
    RESULT_VARIABLE strace_result OUTPUT_QUIET ERROR_VARIABLE strace_error TIMEOUT 20)
  if(NOT strace_result EQUAL 0)
    string(REGEX REPLACE "\n.*" "" strace_error "${strace_error}")
    list(APPEND faults_needs
         "strace allowed to trace, which it is not here (${strace_error}): ptrace is not permitted")
  endif()
endif()
if(NOT SKLADAR_SCRIPT_PROGRAM)
  list(APPEND terminal_needs "script(1) for a pseudo-terminal (apt-get install bsdutils)")
endif()
if(NOT EXISTS /dev/full)
  list(APPEND full_disk_needs "the device /dev/full")
endif()

if(SKLADAR_REQUIRE_WEB)
  set(web_outcome "will fail (SKLADAR_REQUIRE_WEB is on)")
else()
  set(web_outcome "will be skipped")
endif()
set(parts
  "web_engine|the WebAssembly engine's tests (web_engine)|they need|web"
  "unit|the playground's unit tests (web_unit)|they need|web"
  "vscode|the VS Code extension's tests (vscode_extension)|they need|web"
  "corpus|the similarity corpus test (similar.corpus)|it needs|plain"
  "similar_page|the page test of skladar-similar --format html (similar.page)|it needs|web"
  "summary_page|the class summary page test (course.summary_page)|it needs|web"
  "faults|the injected read errors (Faults/MachineFault.ReportedNeverCutOrCrashed/*ReadFails)|they need|plain"
  "terminal|the terminal's streams (Streams/SharedStreams.Terminal/*)|they need|plain"
  "python|the gradebook files read back by Python (CourseLayouts.GradebookFilesReadBackAsThePlatformsRead)|it needs|plain"
  "full_disk|the writes to a full disk (GradeReport.CannotBeWritten and others)|they need|plain")
if(NOT SKLADAR_SANITIZE)
  # Once per tree: the sanitizer build leaves the browser tests out.
  list(INSERT parts 1
    "browser|the playground's browser tests (playground.browser)|they need|web")
endif()
foreach(part ${parts})
  string(REPLACE "|" ";" part "${part}")
  list(GET part 0 var)
  list(GET part 1 what)
  list(GET part 2 verb)
  list(GET part 3 kind)
  if(${var}_tools)
    list(APPEND ${var}_tools ${${var}_needs})
    list(JOIN ${var}_tools ", " needs)
    if(verb STREQUAL "it needs")
      set(outcome "is left out")
    else()
      set(outcome "are left out")
    endif()
  elseif(${var}_needs)
    list(JOIN ${var}_needs ", " needs)
    if(kind STREQUAL "web")
      set(outcome "${web_outcome}")
    else()
      set(outcome "will be skipped")
    endif()
  else()
    continue()
  endif()
  message(STATUS "Optional: ${what} ${outcome}: ${verb} ${needs}")
endforeach()
