# SPDX-License-Identifier: MIT
# Says at configure time, one line each, which optional tests ctest will skip on this machine and
# what to install for them. The tests check again when they run, so installing something later
# needs no new configure.
find_program(SKLADAR_EMXX_PROGRAM NAMES em++)
find_program(SKLADAR_NODE_PROGRAM NAMES node)
find_program(SKLADAR_CHROMIUM_PROGRAM NAMES chromium)

set(web_missing "")
if(NOT SKLADAR_EMXX_PROGRAM AND NOT DEFINED ENV{EMXX})
  list(APPEND web_missing "Emscripten (apt-get install emscripten)")
endif()
if(NOT SKLADAR_NODE_PROGRAM)
  list(APPEND web_missing "Node.js 18 or later (apt-get install nodejs)")
endif()
set(page_missing ${web_missing})
if(NOT SKLADAR_CHROMIUM_PROGRAM AND NOT DEFINED ENV{CHROMIUM})
  list(APPEND page_missing "Chromium (apt-get install chromium)")
endif()
if(NOT EXISTS ${PROJECT_SOURCE_DIR}/web/node_modules/playwright-core
   OR NOT EXISTS ${PROJECT_SOURCE_DIR}/web/node_modules/esbuild)
  list(APPEND page_missing "the npm packages of web/ (cd web && npm ci)")
endif()

set(vscode_missing "")
if(NOT SKLADAR_NODE_PROGRAM)
  list(APPEND vscode_missing "Node.js 18 or later (apt-get install nodejs)")
endif()
if(NOT EXISTS ${PROJECT_SOURCE_DIR}/editors/vscode/node_modules/vscode-tmgrammar-test)
  list(APPEND vscode_missing "the npm packages of editors/vscode (cd editors/vscode && npm ci)")
endif()

if(SKLADAR_REQUIRE_WEB)
  set(outcome "will fail (SKLADAR_REQUIRE_WEB is on)")
else()
  set(outcome "will be skipped")
endif()
foreach(part "web_engine|the WebAssembly engine's tests|web_missing"
             "playground.browser|the playground's browser tests|page_missing"
             "vscode_extension|the VS Code extension's tests|vscode_missing")
  string(REPLACE "|" ";" part "${part}")
  list(GET part 0 test)
  list(GET part 1 what)
  list(GET part 2 var)
  if(${var})
    list(JOIN ${var} ", " needs)
    message(STATUS "Optional: ${what} (${test}) ${outcome}: they need ${needs}")
  endif()
endforeach()
