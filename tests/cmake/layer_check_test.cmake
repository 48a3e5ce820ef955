# Runs tracely_check_layer_includes on one small source per case, each in a cmake of its
# own (a failed check stops its cmake), and compares the outcome with the case's.
# cmake -DCHECK_MODULE=<cmake/LayerCheck.cmake> -P layer_check_test.cmake

set(plain platform/types.h platform/colors.h)
set(windowed display/drawing_thread.h)

# name | source text, lines split by "\n" | expected: "ok" or the line the message names.
# In the text @S@ stands for a semicolon, @L@ and @R@ for square brackets and @B@ for a
# backslash, which a CMake list would not keep.
set(cases
    "plain_and_own_headers|#include <vector>\n\n#include \"app/app_state.h\"\n#include \"platform/types.h\"\n#include \"platform/colors.h\"|ok"
    "layer_header|// a pure source\n\n#include \"platform/types.h\"\n#include \"platform/windows.h\"|4"
    "angle_brackets_and_spaces|  #  include <platform/graphics.h>|1"
    "through_the_parent_folder|#include \"../platform/messages.h\"|1"
    "inside_the_layer|#include \"platform/detail/surface.h\"|1"
    "list_characters_keep_the_count|int a@L@2@R@@S@ // @L@\n#define X @B@\n  1\n#include \"platform/input.h\"|4"
    "windowed_header_elsewhere|#include \"display/drawing_thread.h\"|1"
    "include_in_a_comment|// #include \"platform/windows.h\"|ok")

set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 text)
  list(GET fields 2 expected)
  string(REPLACE "\\n" "\n" text "${text}")
  string(REPLACE "@S@" ";" text "${text}")
  string(REPLACE "@L@" "[" text "${text}")
  string(REPLACE "@R@" "]" text "${text}")
  string(REPLACE "@B@" "\\" text "${text}")
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(WRITE ${source} "${text}\n")
  file(WRITE ${name}.cmake
       "cmake_minimum_required(VERSION 3.25)\ninclude(${CHECK_MODULE})\n"
       "tracely_check_layer_includes(pure_lib ALLOWED ${plain} FORBIDDEN ${windowed} FILES ${source})\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -P ${name}.cmake RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \t\n]+" " " output "${output}")  # cmake wraps its messages
  if(expected STREQUAL "ok")
    if(NOT result EQUAL 0)
      message(SEND_ERROR "${name}: rejected a clean source:\n${output}")
      math(EXPR failures "${failures} + 1")
    endif()
  elseif(result EQUAL 0)
    message(SEND_ERROR "${name}: accepted a source that includes a windowed header")
    math(EXPR failures "${failures} + 1")
  elseif(NOT output MATCHES "${name}\\.cpp:${expected}: pure_lib needs no window system")
    message(SEND_ERROR "${name}: the message does not name ${name}.cpp:${expected}:\n${output}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} case(s) failed")
endif()
