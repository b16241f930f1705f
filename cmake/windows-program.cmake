# SPDX-License-Identifier: MIT
# runbell.exe as Windows users get it: the clock icon, the version
# information and the manifest inside, and beside it everything it loads:
#   runbell.exe, Qt6Core/Gui/Widgets.dll, the compiler's runtime DLLs, qt.conf,
#   platforms/qwindows.dll, styles/qwindowsvistastyle.dll, translations/qtbase_ja.qm
# The folder runs as it stands, copied anywhere.

set(RUNBELL_ICON ${CMAKE_BINARY_DIR}/generated/runbell.ico)
set(RUNBELL_MANIFEST ${CMAKE_SOURCE_DIR}/resources/windows/runbell.manifest)
set(icon_sizes 16 24 48 64 256)
set(icon_pictures ${CMAKE_SOURCE_DIR}/resources/clock-a.png)
foreach(size ${icon_sizes})
  list(APPEND icon_pictures ${CMAKE_SOURCE_DIR}/resources/clock-a-${size}.png)
endforeach()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${RUNBELL_ICON}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/resources/windows/make-ico.py ${RUNBELL_ICON} ${icon_pictures}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/windows/make-ico.py ${icon_pictures}
  COMMENT "The clock icon for runbell.exe")
configure_file(${CMAKE_SOURCE_DIR}/resources/windows/runbell.rc.in ${CMAKE_BINARY_DIR}/generated/runbell.rc @ONLY)
target_sources(runbell PRIVATE ${CMAKE_BINARY_DIR}/generated/runbell.rc ${RUNBELL_ICON})
set_source_files_properties(${CMAKE_BINARY_DIR}/generated/runbell.rc PROPERTIES
  OBJECT_DEPENDS "${RUNBELL_ICON};${RUNBELL_MANIFEST}")
# A window program: no console of its own.
set_target_properties(runbell PROPERTIES WIN32_EXECUTABLE ON)

# Qt's Japanese texts are the same files on every system: Debian's own.
find_file(RUNBELL_QT_JA qtbase_ja.qm PATHS /usr/share/qt6/translations NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT RUNBELL_QT_JA)
  message(FATAL_ERROR "qtbase_ja.qm not found: install qt6-translations-l10n")
endif()
get_filename_component(qt_bin ${Qt6_DIR}/../../../bin ABSOLUTE)
get_filename_component(qt_plugins ${Qt6_DIR}/../../../plugins ABSOLUTE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
  OUTPUT_VARIABLE runtime_stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
  OUTPUT_VARIABLE runtime_gcc OUTPUT_STRIP_TRAILING_WHITESPACE)
find_file(runtime_pthread libwinpthread-1.dll PATHS /usr/x86_64-w64-mingw32/lib NO_DEFAULT_PATH)
# One argument for the script: the list joined with "|".
string(JOIN "|" RUNBELL_RUNTIME_DLLS ${runtime_stdcxx} ${runtime_gcc} ${runtime_pthread})

add_custom_target(runbell_deploy ALL
  COMMAND ${CMAKE_COMMAND}
    -DOUT=${CMAKE_BINARY_DIR} -DQT_BIN=${qt_bin} -DQT_PLUGINS=${qt_plugins}
    "-DRUNTIME=${RUNBELL_RUNTIME_DLLS}" -DQT_JA=${RUNBELL_QT_JA}
    -DSTRIP=${CMAKE_STRIP}
    -P ${CMAKE_SOURCE_DIR}/cmake/windows-deploy.cmake
  DEPENDS runbell
  COMMENT "What runbell.exe loads, beside it"
  VERBATIM)

add_subdirectory(bench/windows)
