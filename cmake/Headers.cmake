# Each library's headers are reachable only through the library: tracely_headers() links
# them into an include root of the library's own under the build tree, keeping the
# "folder/file.h" paths, and adds that root to the library. Whoever links the library by
# name (directly or through another library's PUBLIC links) can include them; nothing
# else can, because no include directory points at the source tree.

# tracely_headers(<target> [PUBLIC|PRIVATE|INTERFACE] <header>...)
# Headers are given relative to the current source folder. PRIVATE headers go to a second
# root that only the library itself sees (and what tracely_private_headers() grants).
function(tracely_headers target)
  set(scope PUBLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    set(scope INTERFACE)
  endif()
  set(headers ${ARGN})
  list(GET headers 0 first)
  if(first MATCHES "^(PUBLIC|PRIVATE|INTERFACE)$")
    set(scope ${first})
    list(REMOVE_AT headers 0)
  endif()
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  if(scope STREQUAL "PRIVATE")
    set(root ${root}-private)
  endif()
  foreach(header IN LISTS headers)
    set(source ${CMAKE_CURRENT_SOURCE_DIR}/${header})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "tracely_headers(${target}): no header ${source}")
    endif()
    file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${source})
    get_filename_component(folder ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${source} ${root}/${path} SYMBOLIC)
    set_property(TARGET ${target} APPEND PROPERTY TRACELY_HEADERS ${source})
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# tracely_private_headers(<consumer> <library>): lets a test of a library see its private
# headers too.
function(tracely_private_headers consumer library)
  target_include_directories(${consumer} PRIVATE ${PROJECT_BINARY_DIR}/include/${library}-private)
endfunction()

# tracely_source_folder(<target> <folder>): the whole of a folder that no library exports
# (the tests' fixtures, the benchmarks' helpers), reachable as "folder/..." to one target.
function(tracely_source_folder target folder)
  set(root ${PROJECT_BINARY_DIR}/include/folder-${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PRIVATE ${root})
endfunction()
