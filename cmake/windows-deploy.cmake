# SPDX-License-Identifier: MIT
# Copies what runbell.exe loads beside it (cmake -P; see windows-program.cmake).
# A file already there and no older is left alone.
function(deploy source folder)
  get_filename_component(name ${source} NAME)
  file(MAKE_DIRECTORY ${OUT}/${folder})
  set(target ${OUT}/${folder}/${name})
  if(EXISTS ${target} AND NOT ${source} IS_NEWER_THAN ${target})
    return()
  endif()
  file(COPY_FILE ${source} ${target})
  # The compiler's runtime comes with its symbols: 24 MB of libstdc++ alone.
  if(name MATCHES "^lib.*\\.dll$" AND STRIP)
    execute_process(COMMAND ${STRIP} --strip-unneeded ${target} RESULT_VARIABLE stripped)
    if(NOT stripped EQUAL 0)
      message(FATAL_ERROR "could not strip ${target}")
    endif()
  endif()
endfunction()

foreach(module Core Gui Widgets)
  deploy(${QT_BIN}/Qt6${module}.dll .)
endforeach()
string(REPLACE "|" ";" RUNTIME "${RUNTIME}")
foreach(dll ${RUNTIME})
  deploy(${dll} .)
endforeach()
deploy(${QT_PLUGINS}/platforms/qwindows.dll platforms)
deploy(${QT_PLUGINS}/styles/qwindowsvistastyle.dll styles)
deploy(${QT_PLUGINS}/imageformats/qico.dll imageformats)
deploy(${QT_JA} translations)
# Qt finds its plugins and translations beside the program, not in the
# folder it was built for.
file(WRITE ${OUT}/qt.conf.new "[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n")
file(COPY_FILE ${OUT}/qt.conf.new ${OUT}/qt.conf ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}/qt.conf.new)
