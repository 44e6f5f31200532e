# What `make install` and the Debian package put where, and the files the
# package carries beside the program: its copyright (from LICENSE), its
# changelog and the manual page, both gzipped as Debian wants them.

# The project's address, the one home of it: the package's maintainer, the
# changelog's signature and the copyright file's contact.
set(TABLAGEN_MAINTAINER "tablagen authors <maintainers@tablagen.org>")

include(GNUInstallDirs)
set(PACKAGE_SOURCE ${CMAKE_CURRENT_LIST_DIR})
set(PACKAGE_FILES ${CMAKE_BINARY_DIR}/package-files)

# The copyright file in the machine-readable format: holder and terms taken
# from LICENSE, the terms as the format's indented lines (" ." for a blank).
file(READ ${CMAKE_SOURCE_DIR}/LICENSE LICENSE_TEXT)
string(REGEX MATCH "\nCopyright \\(c\\) ([^\n]+)\n" COPYRIGHT_LINE "${LICENSE_TEXT}")
if(NOT COPYRIGHT_LINE)
  message(FATAL_ERROR "LICENSE has no \"Copyright (c) ...\" line")
endif()
set(TABLAGEN_COPYRIGHT "${CMAKE_MATCH_1}")
string(FIND "${LICENSE_TEXT}" "${COPYRIGHT_LINE}" AT)
string(LENGTH "${COPYRIGHT_LINE}" SKIP)
math(EXPR AT "${AT} + ${SKIP}")
string(SUBSTRING "${LICENSE_TEXT}" ${AT} -1 TERMS)
string(STRIP "${TERMS}" TERMS)
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" TERMS "${TERMS}")
string(REPLACE "\n" "\n " TERMS "${TERMS}")
set(TABLAGEN_LICENSE_TEXT " ${TERMS}")
configure_file(${PACKAGE_SOURCE}/copyright.in ${PACKAGE_FILES}/copyright @ONLY)

# The changelog (in Debian's format) and the manual page, gzipped without a
# time stamp so that the same sources give the same bytes.
configure_file(${PACKAGE_SOURCE}/changelog.in ${PACKAGE_FILES}/changelog @ONLY)
set(GZIP_TO sh -c "gzip -9n -c \"$1\" > \"$2\"" sh)
add_custom_command(OUTPUT ${PACKAGE_FILES}/changelog.gz
  COMMAND ${GZIP_TO} ${PACKAGE_FILES}/changelog ${PACKAGE_FILES}/changelog.gz
  DEPENDS ${PACKAGE_FILES}/changelog VERBATIM)
add_custom_command(OUTPUT ${PACKAGE_FILES}/tablagen.1.gz
  COMMAND ${GZIP_TO} ${CMAKE_SOURCE_DIR}/docs/tablagen.1 ${PACKAGE_FILES}/tablagen.1.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/tablagen.1 VERBATIM)
add_custom_target(package-files ALL
  DEPENDS ${PACKAGE_FILES}/changelog.gz ${PACKAGE_FILES}/tablagen.1.gz)

install(TARGETS tablagen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PACKAGE_FILES}/tablagen.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/completions/tablagen.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tablagen)
install(FILES ${PACKAGE_FILES}/copyright ${PACKAGE_FILES}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `cpack -G DEB` in the build folder makes the Debian package.
set(CPACK_PACKAGE_NAME tablagen)
set(CPACK_PACKAGE_CONTACT "${TABLAGEN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Hungarian generator of test input for exercises on tables")
set(CPACK_PACKAGE_DESCRIPTION [[
tablagen writes test input for programming exercises on tables (dictionaries
keyed by a person's name): a base data file of generated Hungarian names,
addresses and telephone numbers, a check of its keys for repeats, a file of
keys to look up, and on request both files merged into one.

Without arguments it is an interactive, Hungarian-language dialogue on the
terminal; with options it writes the same files in a scripted run, for
graders and CI. From its fixed start the same answers always give
byte-identical files.]])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
# The bash completion is loaded, when a command is first completed, by the
# bash-completion package, which a minimal Debian lacks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
set(CPACK_STRIP_FILES ON)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libncursesw6 (>= 6), libtinfo6 (>= 6), libstdc++6 (>= 12), libgcc-s1 (>= 3.0)")
endif()
include(CPack)

if(TABLAGEN_TESTS)
  # The changelog's latest entry is the version being built.
  add_test(NAME Package.ChangelogIsOfThisVersion
    COMMAND sh -c "head -n 1 \"$1\" | grep -qxF \"tablagen ($2) unstable; urgency=medium\"" sh
      ${PACKAGE_SOURCE}/changelog.in ${PROJECT_VERSION})
endif()
