# The configure-time check that keeps the pure libraries off the window system: the
# include roots already hide what a library does not link, and this names the offence
# plainly, file and line, before anything is compiled.

# tracely_check_layer_includes(<library> ALLOWED <header>... FORBIDDEN <header>...
#                              FILES <file>...)
# Stops the configure when one of FILES includes a header of platform/ that is not one of
# ALLOWED (the layer's plain headers), or one of FORBIDDEN (windowed headers elsewhere).
# Headers are written as in an #include: "folder/file.h".
function(tracely_check_layer_includes library)
  cmake_parse_arguments(arg "" "" "ALLOWED;FORBIDDEN;FILES" ${ARGN})
  foreach(file IN LISTS arg_FILES)
    file(READ ${file} text)
    # One list element per line: first take out what a CMake list would read as
    # separators, escapes or brackets.
    string(REGEX REPLACE "[][;\\\\]" " " text "${text}")
    string(REPLACE "\n" ";" lines "${text}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
        continue()
      endif()
      set(header ${CMAKE_MATCH_1})
      string(REGEX REPLACE "^(\\.\\.?/)+" "" header "${header}")
      if((header MATCHES "^platform/" AND NOT header IN_LIST arg_ALLOWED)
         OR header IN_LIST arg_FORBIDDEN)
        list(JOIN arg_ALLOWED ", " plain)
        message(FATAL_ERROR
                "${file}:${number}: ${library} needs no window system, but includes "
                "${header}; of the layer it may include only ${plain}")
      endif()
    endforeach()
  endforeach()
endfunction()

# tracely_check_pure(PURE <target>... WINDOWED <target>...)
# Runs the check over every source and exported header of each pure target. The plain
# headers are those that platform_types exports; the forbidden ones, those that the
# windowed targets export.
function(tracely_check_pure)
  cmake_parse_arguments(arg "" "" "PURE;WINDOWED" ${ARGN})
  set(allowed)
  get_target_property(plain platform_types TRACELY_HEADERS)
  foreach(header IN LISTS plain)
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${header})
    list(APPEND allowed ${path})
  endforeach()
  set(forbidden)
  foreach(target IN LISTS arg_WINDOWED)
    get_target_property(headers ${target} TRACELY_HEADERS)
    foreach(header IN LISTS headers)
      file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${header})
      list(APPEND forbidden ${path})
    endforeach()
  endforeach()
  foreach(target IN LISTS arg_PURE)
    get_target_property(folder ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    get_target_property(headers ${target} TRACELY_HEADERS)
    set(files)
    foreach(source IN LISTS sources headers)
      if(source)
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
        list(APPEND files ${source})
      endif()
    endforeach()
    tracely_check_layer_includes(${target} ALLOWED ${allowed} FORBIDDEN ${forbidden}
                                 FILES ${files})
  endforeach()
endfunction()
