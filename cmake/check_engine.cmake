# The check of the engine's side (ctest build.engine_links_no_widgets), run as
#   cmake -DENGINE=<library> -DNM=<nm> -DREADELF=<readelf> -DSUITES=<a,b,...>
#         -DWIDGETS=<QLabel,QLineEdit,...> -DSOURCE_DIR=<checkout> -P check_engine.cmake
# It fails when
#  - the engine library needs a symbol of a widget or print-support class (nm -uC),
#  - the engine (when shared) or a suite of the engine links a widget or print-support
#    library (readelf -d), or
#  - a file of the engine includes a file of the screens (src/engine/ reaching src/screens/), or
#  - a file of the screens uses no widget and nothing of the screens (it belongs to the engine).
cmake_minimum_required(VERSION 3.21)
include(${SOURCE_DIR}/cmake/sides.cmake)
set(failures "")

string(REPLACE "," ";" widgets "${WIDGETS}")
execute_process(COMMAND ${NM} -uC ${ENGINE} OUTPUT_VARIABLE undefined RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  list(APPEND failures "nm could not read ${ENGINE}")
endif()
string(REGEX MATCHALL "Q[A-Za-z0-9]+::" classes "${undefined}")
list(REMOVE_DUPLICATES classes)
foreach(c IN LISTS classes)
  string(REPLACE "::" "" c ${c})
  if(c IN_LIST widgets)
    list(APPEND failures "the engine needs ${c}")
  endif()
endforeach()

string(REPLACE "," ";" suites "${SUITES}")
# A shared engine (the suites' builds) is itself a file that names the libraries it needs.
set(linked ${suites})
if(ENGINE MATCHES "\\.so$")
  list(APPEND linked ${ENGINE})
endif()
foreach(s IN LISTS linked)
  execute_process(COMMAND ${READELF} -d ${s} OUTPUT_VARIABLE dynamic)
  if(dynamic MATCHES "libQt6(Widgets|PrintSupport)")
    get_filename_component(name ${s} NAME)
    list(APPEND failures "${name} links libQt6${CMAKE_MATCH_1}")
  endif()
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
list(REMOVE_ITEM sources main.cpp)
foreach(rel IN LISTS sources)
  yb_side(${rel} side)
  if(NOT side STREQUAL "engine")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${rel} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
    if(EXISTS ${SOURCE_DIR}/src/${inc})
      yb_side(${inc} inc_side)
      if(inc_side STREQUAL "screens")
        list(APPEND failures "${rel} (engine) includes ${inc} (screens)")
      endif()
    endif()
  endforeach()
endforeach()

# The reverse: a file of the screens that uses no widget, no print-support class and nothing
# of the screens (read from its include lines, a header together with its source file)
# belongs to the engine.
set(screen_pairs "")
foreach(rel IN LISTS sources)
  yb_side(${rel} side)
  if(side STREQUAL "screens")
    string(REGEX REPLACE "\\.(h|cpp)$" "" stem ${rel})
    list(APPEND screen_pairs ${stem})
  endif()
endforeach()
list(REMOVE_DUPLICATES screen_pairs)
# The screens' own program-wide values (what the menu and one form hand the next) are plain
# data and the screens' by design: the engine never reads them.
list(REMOVE_ITEM screen_pairs screens/common/app_state)
foreach(stem IN LISTS screen_pairs)
  set(uses FALSE)
  foreach(ext h cpp)
    if(NOT uses AND EXISTS ${SOURCE_DIR}/src/${stem}.${ext})
      file(STRINGS ${SOURCE_DIR}/src/${stem}.${ext} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" inc "${line}")
        get_filename_component(base ${inc} NAME)
        if(base IN_LIST widgets OR inc MATCHES "^Qt(Widgets|PrintSupport)/" OR
           (inc MATCHES "^screens/" AND NOT inc STREQUAL "${stem}.h"))
          set(uses TRUE)
          break()
        endif()
      endforeach()
    endif()
  endforeach()
  if(NOT uses)
    list(APPEND failures "${stem} (screens) uses no widget and nothing of the screens: it belongs to the engine")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The engine's side is not held:\n  ${text}")
endif()
list(LENGTH suites n)
message(STATUS "The engine needs no widget; ${n} suites of the engine link none")
