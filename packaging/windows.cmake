# The Windows console edition, cross-built with mingw-w64 (make windows, with
# cmake/mingw-w64-x86_64.cmake): build-windows/tablagen.exe, linked statically,
# and the zip a Windows user unpacks.

# The console adapter: the Windows console API (*_win32.cpp), with the
# mapping of its key records, which is plain code (windows_*.cpp).
file(GLOB TERMINAL_SOURCES CONFIGURE_DEPENDS src/platform/terminal/*_win32.cpp
  src/platform/terminal/windows_*.cpp)
add_library(tablagen_terminal STATIC ${TERMINAL_SOURCES})
target_link_libraries(tablagen_terminal PUBLIC tablagen_core)

add_executable(tablagen src/program/main.cpp)
target_link_libraries(tablagen PRIVATE tablagen_terminal)
target_compile_definitions(tablagen PRIVATE TABLAGEN_VERSION="${PROJECT_VERSION}")
# Stripped: the zip carries the program, not its debugging data.
target_link_options(tablagen PRIVATE $<$<CONFIG:Release>:-s>)

# The zip: build-windows/tablagen-VERSION-windows-x86_64.zip, one folder of
# that name holding the program, README.txt, the licence and the manual as
# plain text, the texts with CR LF line ends as Windows' editors want them.
# Made with CMake's own zip writer, with a fixed time stamp, so that the same
# sources give the same bytes.
find_program(GROFF groff REQUIRED)
set(WINDOWS_PACKAGE tablagen-${PROJECT_VERSION}-windows-x86_64)
set(WINDOWS_PACKAGE_DIR ${CMAKE_BINARY_DIR}/${WINDOWS_PACKAGE})
set(WINDOWS_ZIP ${CMAKE_BINARY_DIR}/${WINDOWS_PACKAGE}.zip)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt ${WINDOWS_PACKAGE_DIR}/README.txt
  NEWLINE_STYLE CRLF)
configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${WINDOWS_PACKAGE_DIR}/LICENSE.txt NEWLINE_STYLE CRLF)
add_custom_command(OUTPUT ${WINDOWS_PACKAGE_DIR}/tablagen.txt
  COMMAND sh -c "\"$1\" -man -Tascii -P-cbou \"$2\" | sed 's/$/\\r/' > \"$3\"" sh
    ${GROFF} ${CMAKE_SOURCE_DIR}/docs/tablagen.1 ${WINDOWS_PACKAGE_DIR}/tablagen.txt
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/tablagen.1 VERBATIM)
add_custom_command(OUTPUT ${WINDOWS_ZIP}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tablagen> ${WINDOWS_PACKAGE_DIR}/tablagen.exe
  COMMAND ${CMAKE_COMMAND} -E tar cf ${WINDOWS_ZIP} --format=zip --mtime=2026-01-01
    ${WINDOWS_PACKAGE}/tablagen.exe ${WINDOWS_PACKAGE}/README.txt ${WINDOWS_PACKAGE}/LICENSE.txt
    ${WINDOWS_PACKAGE}/tablagen.txt
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  DEPENDS tablagen ${WINDOWS_PACKAGE_DIR}/tablagen.txt ${WINDOWS_PACKAGE_DIR}/README.txt
    ${WINDOWS_PACKAGE_DIR}/LICENSE.txt VERBATIM)
add_custom_target(windows-zip ALL DEPENDS ${WINDOWS_ZIP})

# The unit tests that need no POSIX (no fork, pty, mount namespace, signal,
# link or named pipe), and those of the Windows files (*_win32_test.cpp), cross-built with GoogleTest from Debian's sources and
# run under Wine by scripts/windows_test.sh. The win32 thread model has no
# std::mutex, which GoogleTest's Notification needs: it comes from
# tests/windows, GoogleTest's hook for a port.
if(TABLAGEN_TESTS)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  target_include_directories(gtest BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/tests/windows)
  set(WINDOWS_UNIT_TESTS
    tests/program/command_line_test.cpp
    tests/program/main_sequence_test.cpp
    tests/dialogue/line_input_test.cpp
    tests/dialogue/prompts_test.cpp
    tests/dialogue/title_screen_test.cpp
    tests/generator/random_source_test.cpp
    tests/generator/record_generator_test.cpp
    tests/phases/answers_test.cpp
    tests/phases/key_counter_test.cpp
    tests/phases/numbered_loop_test.cpp
    tests/phases/queries_test.cpp
    tests/phases/work_watch_test.cpp
    tests/platform/console/console_test.cpp
    tests/platform/text/screen_model_test.cpp
    tests/platform/files/windows_names_test.cpp
    tests/platform/files/host_file_win32_test.cpp
    tests/platform/process/windows_errors_test.cpp
    tests/platform/process/windows_command_line_test.cpp
    tests/platform/terminal/windows_keys_test.cpp
    tests/platform/process/signals_win32_test.cpp
    tests/platform/text/number_syntax_test.cpp
    tests/platform/text/utf16_test.cpp
    tests/docs/readme_test.cpp)
  add_executable(unit_tests ${WINDOWS_UNIT_TESTS} tests/support/console_fixture.cpp
    tests/support/phase_fixture.cpp tests/support/report_check.cpp)
  target_include_directories(unit_tests PRIVATE tests src)
  target_link_libraries(unit_tests PRIVATE tablagen_terminal gtest gtest_main)
  target_compile_definitions(unit_tests PRIVATE TABLAGEN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # What the console is like before and after a dialogue, for its test.
  add_executable(console_probe tests/probe/console_probe_win32.cpp)
endif()
