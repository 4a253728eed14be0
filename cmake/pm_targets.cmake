# The project's targets are declared through two functions so that each one's
# files, the libraries it may use and the system headers it may include are
# written down once, in its folder's CMakeLists.txt, and the include check
# (scripts/check-includes.py) reads the same lists: a file may include headers
# of its own target and of the project libraries that target links, directly
# or through another, and of the system only the standard C and C++ libraries,
# the POSIX interface and what its target names in SYSTEM_HEADERS. Every .cpp
# and .h of a checked folder must be in exactly one list.
#
#   pm_library(NAME LEVEL n SOURCES file... [DEPENDS project-library...]
#              [SYSTEM_HEADERS header...])
#   pm_program(NAME SOURCES file... [DEPENDS project-library...]
#              [SYSTEM_HEADERS header...])
#   pm_record_target(library|program NAME [LEVEL n] SOURCES ... [DEPENDS ...]
#                    [SYSTEM_HEADERS ...])
#
# pm_record_target only writes a target down, for one this build does not
# make (the browser host outside emscripten): its files are held to the same
# rules, and a library's LEVEL to the levels.
#
# LEVEL is the library's row in the table of src/README.md: a library links
# only libraries of lower levels, so the libraries cannot form a cycle, and
# configuring fails on a DEPENDS upwards or sideways. The include check holds
# the table to these declarations (levels, folders, DEPENDS, SYSTEM_HEADERS).
# SOURCES are relative to the calling folder and list headers too (a header
# belongs to the library that lists it). DEPENDS are the project libraries it
# links PUBLIC; system libraries (PNG::PNG, SDL2::SDL2, GTest::gtest) are
# linked with target_link_libraries as usual. SYSTEM_HEADERS are the headers
# outside the tree that the target's own files include, as written between
# the angle brackets (`png.h`, `SDL.h`), a `*` standing for any part of a name
# (`gtest/*`): SDL only in the window host, libpng only where PNG files are
# read and written. A header's declaration goes with it when it moves.
#
# The check runs as part of the build: every library depends on the custom
# target pm_include_check, which runs it whenever a listed file, a list or the
# table changed.

find_package(Python3 REQUIRED COMPONENTS Interpreter)

set_property(GLOBAL PROPERTY PM_TARGET_RULES "")
set_property(GLOBAL PROPERTY PM_LIBRARIES "")
set_property(GLOBAL PROPERTY PM_CHECKED_FILES "")
set(PM_INCLUDE_CHECK_STAMP ${PROJECT_BINARY_DIR}/include_check.stamp)
add_custom_target(pm_include_check DEPENDS ${PM_INCLUDE_CHECK_STAMP})

# Warnings are fatal for the project's own code; each target turns them on.
function(pm_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
endfunction()

function(pm_record_target kind name)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "LEVEL" "SOURCES;DEPENDS;SYSTEM_HEADERS")
  cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE folder)
  set(record "${kind} ${name}\nfolder ${folder}\n")
  if(DEFINED arg_LEVEL)
    string(APPEND record "level ${arg_LEVEL}\n")
  endif()
  if(arg_DEPENDS)
    list(JOIN arg_DEPENDS " " depends)
    string(APPEND record "depends ${depends}\n")
  endif()
  if(arg_SYSTEM_HEADERS)
    list(JOIN arg_SYSTEM_HEADERS " " headers)
    string(APPEND record "system_headers ${headers}\n")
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
      set_property(GLOBAL APPEND PROPERTY PM_CHECKED_FILES ${full})
    endif()
  endforeach()
  set_property(GLOBAL APPEND_STRING PROPERTY PM_TARGET_RULES "${record}")
  # A library only recorded (one this build does not make, as the browser
  # host outside emscripten) is held to the levels all the same.
  if(kind STREQUAL "library")
    if(NOT arg_LEVEL MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${name} needs LEVEL and a whole number: its row in the table of src/README.md")
    endif()
    set_property(GLOBAL APPEND PROPERTY PM_LIBRARIES ${name})
    set_property(GLOBAL PROPERTY PM_LEVEL_${name} ${arg_LEVEL})
  endif()
  set_property(GLOBAL PROPERTY PM_DEPENDS_${name} "${arg_DEPENDS}")
  set_property(GLOBAL PROPERTY PM_LIST_FILE_${name} "${CMAKE_CURRENT_LIST_FILE}")
endfunction()

function(pm_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LEVEL" "SOURCES;DEPENDS;SYSTEM_HEADERS")
  if(NOT arg_LEVEL MATCHES "^[0-9]+$")
    message(FATAL_ERROR "pm_library(${name}) needs LEVEL and a whole number: its row in the table of src/README.md")
  endif()
  add_library(${name} STATIC ${arg_SOURCES})
  if(arg_DEPENDS)
    target_link_libraries(${name} PUBLIC ${arg_DEPENDS})
  endif()
  pm_warnings(${name})
  add_dependencies(${name} pm_include_check)
  pm_record_target(library ${name} LEVEL ${arg_LEVEL} SOURCES ${arg_SOURCES} DEPENDS ${arg_DEPENDS}
                   SYSTEM_HEADERS ${arg_SYSTEM_HEADERS})
endfunction()

function(pm_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;DEPENDS;SYSTEM_HEADERS")
  add_executable(${name} ${arg_SOURCES})
  if(arg_DEPENDS)
    target_link_libraries(${name} PRIVATE ${arg_DEPENDS})
  endif()
  pm_warnings(${name})
  add_dependencies(${name} pm_include_check)
  pm_record_target(program ${name} SOURCES ${arg_SOURCES} DEPENDS ${arg_DEPENDS}
                   SYSTEM_HEADERS ${arg_SYSTEM_HEADERS})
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
#                   AddressSanitizer in the sanitizer build);
#   stringop-overflow  "writing 2 bytes into a region of size 0" in the
#                   inlined copies of the elements of a braced list of
#                   structs holding vectors (the same holds).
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

# True when `library` links `goal`, directly or through another library.
function(pm_links library goal result)
  set(pending ${library})
  set(seen)
  set(found FALSE)
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_property(depends GLOBAL PROPERTY PM_DEPENDS_${current})
    if(goal IN_LIST depends)
      set(found TRUE)
      break()
    endif()
    list(APPEND pending ${depends})
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

# Fails the configuration on a DEPENDS that is no library of the project, or
# that goes sideways or upwards in the levels. Strictly falling levels are
# what keeps the libraries free of cycles, so a cycle always shows as one of
# its links going up, and is named as a cycle.
function(pm_check_levels)
  get_property(libraries GLOBAL PROPERTY PM_LIBRARIES)
  set(problems)
  foreach(library ${libraries})
    get_property(level GLOBAL PROPERTY PM_LEVEL_${library})
    get_property(depends GLOBAL PROPERTY PM_DEPENDS_${library})
    get_property(list_file GLOBAL PROPERTY PM_LIST_FILE_${library})
    cmake_path(RELATIVE_PATH list_file BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    foreach(dependency ${depends})
      if(NOT dependency IN_LIST libraries)
        list(APPEND problems "${list_file}: ${library} DEPENDS ${dependency}, which is no pm_library of the project")
        continue()
      endif()
      get_property(dependency_level GLOBAL PROPERTY PM_LEVEL_${dependency})
      if(dependency_level LESS level)
        continue()
      endif()
      if(dependency_level EQUAL level)
        set(way "sideways")
      else()
        set(way "upwards")
      endif()
      set(problem "${list_file}: ${library} (level ${level}) DEPENDS ${dependency} (level ${dependency_level}), ${way}")
      pm_links(${dependency} ${library} cycle)
      if(cycle)
        string(APPEND problem ", and ${dependency} links ${library}: a cycle")
      endif()
      list(APPEND problems "${problem}")
    endforeach()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "A library may link only libraries of lower levels (the table of src/README.md):\n  ${text}")
  endif()
endfunction()

# Checks the levels, writes the recorded lists for the include check and adds
# the check to the build; called once, at the end of the top-level
# CMakeLists.txt.
#
# Only a configuration that builds every target lists every file (and reads
# #if PM_HAVE_WINDOW as the window build does), so only there is the check
# --complete: every file of the tree in some list, every include of a header
# of the tree to a listed one, every library of the table built. Elsewhere it
# checks what this configuration builds.
function(pm_write_target_rules path)
  pm_check_levels()
  get_property(rules GLOBAL PROPERTY PM_TARGET_RULES)
  # Rewritten only when it changed, so that configuring again does not rerun
  # the check.
  file(WRITE ${path}.new "${rules}")
  configure_file(${path}.new ${path} COPYONLY)
  set(complete)
  if(PM_BUILD_WINDOW AND PM_BUILD_BENCH AND PM_BUILD_TESTS)
    set(complete --complete)
  endif()
  get_property(files GLOBAL PROPERTY PM_CHECKED_FILES)
  set(script ${PROJECT_SOURCE_DIR}/scripts/check-includes.py)
  add_custom_command(
    OUTPUT ${PM_INCLUDE_CHECK_STAMP}
    COMMAND ${Python3_EXECUTABLE} ${script} ${complete} --stamp ${PM_INCLUDE_CHECK_STAMP} ${path}
    DEPENDS ${script} ${path} ${PROJECT_SOURCE_DIR}/src/README.md ${files}
    COMMENT "Checking the includes and the levels of src/README.md"
    VERBATIM)
endfunction()
