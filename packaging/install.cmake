# Install rules and packaging: the two commands, the grading library with its C header, a
# pkg-config file, a CMake package (find_package(Skladar) gives Skladar::grade), the man pages and a
# Debian package built by CPack. The static libraries and the tests stay in the build tree.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SKLADAR_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Skladar)

# Graders outside the tool see the library as Skladar::grade, in this tree and once installed.
set_target_properties(skladar_grade PROPERTIES EXPORT_NAME grade)
add_library(Skladar::grade ALIAS skladar_grade)

# skladar-grade finds the library beside it in any prefix, so an installed tree can be moved.
file(RELATIVE_PATH skladar_bin_to_lib
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
set_target_properties(skladar-grade PROPERTIES INSTALL_RPATH "$ORIGIN/${skladar_bin_to_lib}")

install(TARGETS skladar skladar-grade
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS skladar_grade EXPORT SkladarTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/grading/grade.h
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/skladar)
install(FILES ${PROJECT_SOURCE_DIR}/man/skladar.1 ${PROJECT_SOURCE_DIR}/man/skladar-grade.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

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

# The Debian package: cpack -G DEB in the build directory.
set(CPACK_PACKAGE_NAME skladar)
set(CPACK_PACKAGE_VENDOR "Skladar maintainers")
set(CPACK_PACKAGE_CONTACT "Skladar maintainers <maintainers@users.noreply.c-seed-9edc46d7.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "Skladar traces programs of a small stack language step by step for programming exercises,
printing the stack after every instruction. The package also holds skladar-grade and the
grading library libskladar_grade with its C header, pkg-config file and CMake package,
for graders that judge submissions for the reversal exercise.")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
