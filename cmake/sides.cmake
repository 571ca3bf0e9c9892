# The two sides of the program's code, told from a file's folder (README, "Layout"):
# src/engine/ is the engine (yardbooks_engine), src/screens/ the screens (yardbooks_screens),
# and an include line names the side it reaches ("engine/purchase/checking/mdl_check_bill.h",
# "screens/purchase/checking/frm_lot_details.h"). Both hold the same rooms.
#
# The engine links Qt Core, Gui, Sql, Network and Xml and never Qt Widgets or Print Support:
# it cannot include a widget's header, and it is linked so that a call into the screens
# fails (see CMakeLists.txt and cmake/check_engine.cmake). The screens link the engine and
# the widgets.

# `rel`: a path under src/ ("engine/...", "screens/..."). Sets `out` to "screens" or "engine";
# anything else (main.cpp) is neither.
function(yb_side rel out)
  set(side "")
  if(rel MATCHES "^(engine|screens)/")
    set(side ${CMAKE_MATCH_1})
  endif()
  set(${out} ${side} PARENT_SCOPE)
endfunction()

# Qt's widget and print-support headers by name (<QLineEdit>, <QtWidgets/QLabel>, ...).
function(yb_widget_headers out)
  set(names "")
  foreach(module Widgets PrintSupport)
    get_target_property(dirs Qt6::${module} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(d IN LISTS dirs)
      if(d MATCHES "/Qt${module}$" AND IS_DIRECTORY ${d})
        file(GLOB headers RELATIVE ${d} ${d}/Q*)
        list(APPEND names ${headers} Qt${module})
      endif()
    endforeach()
  endforeach()
  list(FILTER names EXCLUDE REGEX "\\.h$")
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Whether a test file needs the screens: it includes a screen header of src/, a widget header, or a test-support header that does (followed through tests/support).
# `support_screens`: the support headers known to need them (their own .cpp does).
function(yb_test_needs_screens file support_dir widget_headers support_screens out)
  set(todo ${file})
  set(seen "")
  set(needs FALSE)
  while(todo AND NOT needs)
    list(POP_FRONT todo f)
    list(APPEND seen ${f})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" inc "${line}")
      get_filename_component(base ${inc} NAME)
      if(base IN_LIST widget_headers OR inc MATCHES "^Qt(Widgets|PrintSupport)/")
        set(needs TRUE)
      elseif(inc MATCHES "^support/")
        if(inc IN_LIST support_screens)
          set(needs TRUE)
        else()
          string(REGEX REPLACE "^support/" "${support_dir}/" path ${inc})
          if(EXISTS ${path} AND NOT path IN_LIST seen AND NOT path IN_LIST todo)
            list(APPEND todo ${path})
          endif()
        endif()
      elseif(EXISTS ${CMAKE_SOURCE_DIR}/src/${inc})
        yb_side(${inc} side)
        if(side STREQUAL "screens")
          set(needs TRUE)
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out} ${needs} PARENT_SCOPE)
endfunction()
