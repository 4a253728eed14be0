# The project's targets are declared through two functions so that each one's
# files and the libraries it may use are written down once, in its folder's
# CMakeLists.txt, and the include check (scripts/check-includes.py) reads the
# same lists: a file may include headers of its own target and of the project
# libraries that target links, directly or through another. Every .cpp and .h
# of a checked folder must be in exactly one list.
#
#   pm_library(NAME SOURCES file... [DEPENDS project-library...])
#   pm_program(NAME SOURCES file... [DEPENDS project-library...])
#
# SOURCES are relative to the calling folder and list headers too (a header
# belongs to the library that lists it). DEPENDS are the project libraries it
# links PUBLIC; system libraries (PNG::PNG, SDL2::SDL2, GTest::gtest) are
# linked with target_link_libraries as usual, and the include check leaves
# headers outside the tree (<SDL.h>, <gtest/gtest.h>) alone.

set_property(GLOBAL PROPERTY PM_TARGET_RULES "")

# Warnings are fatal for the project's own code; each target turns them on.
function(pm_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
endfunction()

function(pm_record_target kind name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;DEPENDS")
  set(record "${kind} ${name}\n")
  if(arg_DEPENDS)
    list(JOIN arg_DEPENDS " " depends)
    string(APPEND record "depends ${depends}\n")
  endif()
  foreach(source ${arg_SOURCES})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE full)
    # Generated files (the font table) live in the build tree and are not
    # checked, even when the build tree is inside the source tree.
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${full}" NORMALIZE inside)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR "${full}" NORMALIZE generated)
    if(inside AND NOT generated)
      cmake_path(RELATIVE_PATH full BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
      string(APPEND record "file ${relative}\n")
    endif()
  endforeach()
  set_property(GLOBAL APPEND_STRING PROPERTY PM_TARGET_RULES "${record}")
endfunction()

function(pm_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
  add_library(${name} STATIC ${arg_SOURCES})
  if(arg_DEPENDS)
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS})
  endif()
  pm_warnings(${name})
  pm_record_target(library ${name} SOURCES ${arg_SOURCES} DEPENDS ${arg_DEPENDS})
endfunction()

function(pm_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS")
  add_executable(${name} ${arg_SOURCES})
  if(arg_DEPENDS)
    target_link_libraries(${name} PRIVATE ${arg_DEPENDS})
  endif()
  pm_warnings(${name})
  pm_record_target(program ${name} SOURCES ${arg_SOURCES} DEPENDS ${arg_DEPENDS})
endfunction()

# GCC 12 at -O3 (a Release build) stops on two warnings of that release that
# are known to misread inlined standard-library code, where a #pragma around
# the caller does not reach. Each is turned off for the files (of the calling
# folder) where it fires, on GCC 12 only; a file that meets one in a Release
# build is added to its folder's call:
#   restrict        a memcpy of exabytes at a negative offset that "may
#                   overlap" inside std::char_traits, for `"literal" +
#                   std::string` and string inserts (GCC bug 105651);
#   use-after-free  a pointer "used after operator delete" in the inlined
#                   destructors of vectors of a braced list (the check is new
#                   in GCC 12; the same code runs clean under
#                   AddressSanitizer in the sanitizer build).
#   pm_gcc12_false_positive(WARNING FILES file...)
function(pm_gcc12_false_positive warning)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FILES")
    foreach(file ${arg_FILES})
      set_property(SOURCE ${file} APPEND PROPERTY COMPILE_OPTIONS -Wno-${warning})
    endforeach()
  endif()
endfunction()

# Writes the recorded lists for the include check; called once, at the end of
# the top-level CMakeLists.txt.
function(pm_write_target_rules path)
  get_property(rules GLOBAL PROPERTY PM_TARGET_RULES)
  file(WRITE ${path} "${rules}")
endfunction()
