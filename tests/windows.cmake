# SPDX-License-Identifier: MIT
# The Qt Test programs of the layers under the windows, built for Windows and
# run under Wine (scripts/windows/wine-test) in a prefix of the build's own,
# build-windows/wine, never the user's. Every test here needs the fixture
# "wine": the prefix made and its background processes started before the
# first test (else ctest waits for them: they keep the first test's output
# open), and ended after the last.
#
# A test of its own: add_test(NAME <area>/<name> COMMAND ${RUNBELL_WINE_TEST} <program> <args>)
# and set_tests_properties(<area>/<name> PROPERTIES FIXTURES_REQUIRED wine).
# The program may be a Windows .exe or a shell script that runs one with
# `wine`; the environment is set either way (WINEPREFIX, WINEPATH to the
# program's DLLs, the offscreen platform, Qt Test's output on stderr).

set(RUNBELL_WINE_TEST ${CMAKE_SOURCE_DIR}/scripts/windows/wine-test CACHE INTERNAL "")
set(RUNBELL_WINEPREFIX ${CMAKE_BINARY_DIR}/wine CACHE INTERNAL "")

add_test(NAME wine/start COMMAND ${RUNBELL_WINE_TEST} --start)
add_test(NAME wine/end COMMAND ${RUNBELL_WINE_TEST} --end)
set_tests_properties(wine/start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(wine/end PROPERTIES FIXTURES_CLEANUP wine)
set_tests_properties(wine/start wine/end PROPERTIES
  ENVIRONMENT "WINEPREFIX=${RUNBELL_WINEPREFIX};RUNBELL_WINE_DLLS=${CMAKE_BINARY_DIR}"
  TIMEOUT 300)

# Linux's own: the spawn, GIO, the timerfd, the session bus and the file
# store. Windows has its own in the *_windows.cpp programs.
set(linux_only tst_claimfolder tst_shell tst_shell_gio tst_suspendinhibitor tst_wallclocktimer tst_startup)
file(GLOB unit_tests CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/schedule/tst_*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/store/tst_*.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/forms/tst_*.cpp)
list(FILTER unit_tests EXCLUDE REGEX "_(posix|linux)\\.cpp$")
foreach(source ${unit_tests})
  get_filename_component(name ${source} NAME_WE)
  if(name IN_LIST linux_only)
    continue()
  endif()
  get_filename_component(dir ${source} DIRECTORY)
  get_filename_component(area ${dir} NAME)
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE runbell_${area} Qt6::Test)
  add_test(NAME ${area}/${name} COMMAND ${RUNBELL_WINE_TEST} $<TARGET_FILE:${name}>)
  set_tests_properties(${area}/${name} PROPERTIES
    FIXTURES_REQUIRED wine TIMEOUT 300
    ENVIRONMENT "WINEPREFIX=${RUNBELL_WINEPREFIX};RUNBELL_WINE_DLLS=${CMAKE_BINARY_DIR};RUNBELL_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endforeach()

# The shell's test starts this probe, found beside it, through the shell,
# from folders named in any script.
add_executable(shellprobe support/shellprobe_windows.cpp)
target_include_directories(shellprobe PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_options(shellprobe PRIVATE -static-libstdc++ -static-libgcc)
add_dependencies(tst_shell_windows shellprobe)

# The faces are Windows' own question, asked of Wine's fonts through
# Windows' own platform on the build's Xvfb.
set_property(TEST forms/tst_forms APPEND PROPERTY ENVIRONMENT "WINEQT_QPA_PLATFORM=windows")

# The claims' folder is the user's, one for every test: the claim tests take
# its lock and make claims of their own, one at a time.
set_tests_properties(schedule/tst_claimfolder_windows schedule/tst_preparedlaunch PROPERTIES
  RESOURCE_LOCK claims)

# Qt's test library and the offscreen platform are the tests' alone: beside
# the test programs, not beside runbell.exe.
get_filename_component(qt_bin ${Qt6_DIR}/../../../bin ABSOLUTE)
get_filename_component(qt_plugins ${Qt6_DIR}/../../../plugins ABSOLUTE)
add_custom_target(runbell_test_dlls ALL
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${qt_bin}/Qt6Test.dll ${CMAKE_CURRENT_BINARY_DIR}/
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/platforms
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${qt_plugins}/platforms/qoffscreen.dll
    ${CMAKE_CURRENT_BINARY_DIR}/platforms/)
