# SPDX-License-Identifier: MIT
# Install rules: the commands, the language server, the grading library with its C header, a
# pkg-config file, a CMake package (find_package(Skladar) gives Skladar::grade) and the man pages.
# Every version they carry comes from the project version. The static libraries and the tests stay
# in the build tree; the Debian packages are built from these rules by debian/rules.
# On a multiarch system (Debian and its derivatives) the library goes to the multiarch directory
# under every prefix, not only when the build is configured for /usr: `cmake --install build
# --prefix /usr` then puts it where the loader looks, whatever prefix the build was configured for.
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT DEFINED CMAKE_INSTALL_LIBDIR)
  set(CMAKE_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}" CACHE PATH
      "Object code libraries (lib)")
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SKLADAR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Skladar)

# Graders outside the tool see the library as Skladar::grade, in this tree and once installed.
set_target_properties(skladar_grade PROPERTIES EXPORT_NAME grade)
add_library(Skladar::grade ALIAS skladar_grade)

# Each command with its man page, where it was built (skladar-grade and skladar-similar need
# toml++ and CLI11, skladar-lsp nlohmann-json).
install(TARGETS skladar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/skladar.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(TARGET skladar-grade)
  install(TARGETS skladar-grade skladar-similar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/man/skladar-grade.1 ${PROJECT_SOURCE_DIR}/man/skladar-similar.1
    DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(TARGETS skladar_grade EXPORT SkladarTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/grading/grade.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/skladar)
# The language server, which editors start; the Debian package skladar-lsp holds these two.
if(TARGET skladar-lsp)
  install(TARGETS skladar-lsp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/man/skladar-lsp.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/man/Grade.3 DESTINATION ${CMAKE_INSTALL_MANDIR}/man3)

# pkg-config: the file finds its prefix from its own place, so it holds no absolute path.
file(RELATIVE_PATH skladar_pc_to_prefix
     ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" skladar_pc_to_prefix "${skladar_pc_to_prefix}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/skladar-grade.pc.in
               ${PROJECT_BINARY_DIR}/packaging/skladar-grade.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/skladar-grade.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The CMake package.
install(EXPORT SkladarTargets
  NAMESPACE Skladar::
  FILE SkladarTargets.cmake
  DESTINATION ${SKLADAR_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/SkladarConfig.cmake.in
  ${PROJECT_BINARY_DIR}/packaging/SkladarConfig.cmake
  INSTALL_DESTINATION ${SKLADAR_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/packaging/SkladarConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/packaging/SkladarConfig.cmake
  ${PROJECT_BINARY_DIR}/packaging/SkladarConfigVersion.cmake
  DESTINATION ${SKLADAR_CMAKE_DIR})
