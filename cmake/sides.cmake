# The two sides of the program's code, told from a file's folder and name (README, "Layout").
#
# The screens: the forms runtime (src/platform/forms/), the forms (files whose names begin
# frm, FRM_ or UF_) and the screen helpers, whose names say what they are by one of the
# words below (`gst_bill_template_actions.cpp`, `party_boxes.h`, `ledger_grid.cpp`,
# `report_preview.cpp`, `program_forms.cpp`). Every other file is the engine, and an `mdl_`
# module always is, whatever its words.
#
# The engine (yardbooks_engine) links Qt Core, Gui, Sql, Network and Xml and never Qt
# Widgets or Print Support: it cannot include a widget's header, and a call into the screens
# does not link. The screens (yardbooks_screens) link the engine and the widgets.
set(YB_SCREEN_WORDS form forms window template box boxes grid panel preview screen screens)

# `rel`: a path under src/. Sets `out` to "screens" or "engine".
function(yb_side rel out)
  get_filename_component(name ${rel} NAME_WE)
  set(side engine)
  if(rel MATCHES "^platform/forms/" OR name MATCHES "^(frm|FRM_|UF_)")
    set(side screens)
  elseif(NOT name MATCHES "^mdl_")
    string(REPLACE "_" ";" words ${name})
    foreach(w IN LISTS words)
      if(w IN_LIST YB_SCREEN_WORDS)
        set(side screens)
      endif()
    endforeach()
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
