# SPDX-License-Identifier: MIT
# Configures the project in WORK_DIR as if GoogleTest were not installed and checks that the
# configure step fails with the message that names the package and the switch for the tools alone,
# and that with the switch it configures.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -P configure_without_googletest.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK_DIR}")
string(REGEX REPLACE "[ \t\r\n]+" " " text "${out} ${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "configure succeeded without GoogleTest:\n${out}${err}")
endif()
foreach(expected
    "GoogleTest was not found, and the tests need it. Install it (on Debian: apt-get install libgtest-dev), or configure with -DBUILD_TESTING=OFF to build the tools alone.")
  string(FIND "${text}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the configure output lacks \"${expected}\":\n${out}${err}")
  endif()
endforeach()
string(REGEX MATCHALL "CMake Error" errors "${err}")
list(LENGTH errors count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one error, got ${count}:\n${err}")
endif()

# The same machine configures the tools alone with -DBUILD_TESTING=OFF.
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${WORK_DIR}" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
    -DBUILD_TESTING=OFF
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
file(REMOVE_RECURSE "${WORK_DIR}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "-DBUILD_TESTING=OFF does not configure without GoogleTest:\n${out}${err}")
endif()
