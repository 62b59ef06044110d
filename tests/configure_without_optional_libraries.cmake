# SPDX-License-Identifier: MIT
# Configures the project in WORK_DIR as if toml++, CLI11 and nlohmann-json were not installed and
# checks that configuring succeeds with one line for each part it leaves out, saying what to
# install; then builds the tracer, Grade, the C grader and the core tests there and checks that
# the commands that need those libraries were not built and that no test of theirs is registered.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... [-DCXX_COMPILER=... -DC_COMPILER=...]
#     -P configure_without_optional_libraries.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
set(compilers "")
if(CXX_COMPILER)
  list(APPEND compilers "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}")
endif()
if(C_COMPILER)
  list(APPEND compilers "-DCMAKE_C_COMPILER=${C_COMPILER}")
endif()
# No optimisation: this build checks what is built, not how fast it runs.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" ${compilers}
    -DCMAKE_BUILD_TYPE=NoOptimization
    -DCMAKE_DISABLE_FIND_PACKAGE_tomlplusplus=ON -DCMAKE_DISABLE_FIND_PACKAGE_CLI11=ON
    -DCMAKE_DISABLE_FIND_PACKAGE_nlohmann_json=ON
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  file(REMOVE_RECURSE "${WORK_DIR}")
  message(FATAL_ERROR "configure failed without toml++, CLI11 and nlohmann-json:\n${out}${err}")
endif()
if(err MATCHES "CMake (Error|Warning)")
  file(REMOVE_RECURSE "${WORK_DIR}")
  message(FATAL_ERROR "configure warned without toml++, CLI11 and nlohmann-json:\n${err}")
endif()
foreach(expected
    "-- Optional: skladar-grade and skladar-similar are not built: they need toml++ and CLI11 (apt-get install libtomlplusplus-dev libcli11-dev)\n"
    "-- Optional: skladar-lsp is not built: it needs nlohmann-json for JSON-RPC (apt-get install nlohmann-json3-dev)\n"
    "-- Optional: the WebAssembly engine's tests (web_engine) are left out: they need skladar-grade"
    "-- Optional: the similarity corpus test (similar.corpus) is left out: it needs skladar-similar"
    "-- Optional: the VS Code extension's tests (vscode_extension) are left out: they need skladar-lsp")
  string(FIND "${out}" "${expected}" at)
  if(at LESS 0)
    file(REMOVE_RECURSE "${WORK_DIR}")
    message(FATAL_ERROR "the configure output lacks \"${expected}\":\n${out}")
  endif()
endforeach()
# Each part that is left out is said once.
string(REGEX MATCHALL "-- Optional: skladar-grade and skladar-similar are not built" lines "${out}")
list(LENGTH lines count)
if(NOT count EQUAL 1)
  file(REMOVE_RECURSE "${WORK_DIR}")
  message(FATAL_ERROR "expected one line for skladar-grade, got ${count}:\n${out}")
endif()

execute_process(
  COMMAND "${CMAKE_COMMAND}" --build "${WORK_DIR}" --parallel 2
    --target skladar skladar_grade grade_c_api skladar_tests
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  file(REMOVE_RECURSE "${WORK_DIR}")
  message(FATAL_ERROR "the build failed without toml++, CLI11 and nlohmann-json:\n${out}${err}")
endif()
set(problems "")
foreach(built skladar libskladar_grade.so grade_c_api skladar_tests)
  if(NOT EXISTS "${WORK_DIR}/${built}")
    string(APPEND problems "${built} was not built\n")
  endif()
endforeach()
foreach(left_out skladar-grade skladar-similar skladar-lsp skladar_grade_tests skladar_lsp_tests)
  if(EXISTS "${WORK_DIR}/${left_out}")
    string(APPEND problems "${left_out} was built\n")
  endif()
endforeach()

# The tests registered there: the core's, and none that runs a command that was left out.
execute_process(
  COMMAND "${CMAKE_CTEST_COMMAND}" --test-dir "${WORK_DIR}" -N
  RESULT_VARIABLE result
  OUTPUT_VARIABLE listed
  ERROR_VARIABLE err)
foreach(expected "ExamplesTest.EveryExampleTracesToItsFinalStack" "grade_c_api.correct"
    "MachineFault.ReportedNeverCutOrCrashed/EndlessProgram" "CodePageTable.")
  string(FIND "${listed}" "${expected}" at)
  if(at LESS 0)
    string(APPEND problems "the test ${expected} is not registered\n")
  endif()
endforeach()
foreach(unexpected "ExamplesTest.GraderScores" "MachineFault.ReportedNeverCutOrCrashed/Grader"
    "ClassCommand." "HostileFiles." "LspSession." "web_engine" "playground.browser" "similar." "course.summary_page" "vscode_extension")
  string(FIND "${listed}" "${unexpected}" at)
  if(NOT at LESS 0)
    string(APPEND problems "a test ${unexpected} is registered\n")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
if(problems)
  message(FATAL_ERROR "without toml++, CLI11 and nlohmann-json:\n${problems}${listed}")
endif()
