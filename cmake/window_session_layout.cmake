# The window session's code laid out together. A session runs some 200 KB of
# the program's 600 KB of code, spread through all of it, and the kernel maps
# a program's code in 64 KB around each page first touched: a session that
# ran a function in every stretch had nearly all of the code resident. Each
# function is compiled into a section of its own, and the link places the
# sections of the functions named in src/app/window_session_functions.txt
# (scripts/update-window-session-functions.sh makes the list from a session
# run under callgrind) first in .text, before the rest of the code: the
# window's resident code went from about 550 to about 250 KB. A name the
# code no longer has matches nothing, and a function missing from the list
# is only placed with the rest, so a list behind the code costs memory and
# nothing else.
#
#   pm_lay_out_window_session(TARGET)   the executable to lay out

set(PM_WINDOW_SESSION_FUNCTIONS ${PROJECT_SOURCE_DIR}/src/app/window_session_functions.txt)
set(PM_WINDOW_SESSION_SCRIPT ${PROJECT_BINARY_DIR}/window_session_layout.ld)

# Every library's functions, in sections of their own: the executable is
# linked from them.
add_compile_options(-ffunction-sections)

function(pm_lay_out_window_session target)
  # The linker's own script for this build's link, from a link of an empty
  # program with the same flags, with the listed sections placed first in
  # .text. A script that only inserted an output section of their own would
  # be shorter, but tools that read one .text (valgrind) would then find no
  # function in it.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
  separate_arguments(flags UNIX_COMMAND "${CMAKE_EXE_LINKER_FLAGS} ${CMAKE_EXE_LINKER_FLAGS_${type}}")
  set(probe ${PROJECT_BINARY_DIR}/window_session_probe)
  file(WRITE ${probe}.cpp "int main() { return 0; }\n")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${flags} -Wl,--verbose ${probe}.cpp -o ${probe}
                  OUTPUT_VARIABLE verbose ERROR_QUIET RESULT_VARIABLE failed)
  set(rule "  .text           :\n  {\n")
  set(fence "==================================================")
  string(FIND "${verbose}" "${fence}" first)
  string(FIND "${verbose}" "${fence}" last REVERSE)
  string(FIND "${verbose}" "${rule}" text_rule)
  if(failed OR first EQUAL -1 OR last LESS_EQUAL first OR text_rule EQUAL -1)
    message(STATUS "The linker gives no script to change: the window session's code is not laid out together")
    return()
  endif()
  string(LENGTH "${fence}\n" fence_length)
  math(EXPR from "${first} + ${fence_length}")
  math(EXPR length "${last} - ${from}")
  string(SUBSTRING "${verbose}" ${from} ${length} script)

  # GCC names a function's section .text.NAME, or .text.startup.NAME for one
  # run only at start-up (main, the static constructors) and .text.hot.NAME
  # for one it knows is hot; the part of a function it split off as unlikely
  # (.text.unlikely.NAME) stays with the rest of the code. The start code of
  # the C library and the compiler (Scrt1.o, crtbeginS.o) has a plain .text,
  # which would take a stretch of the rest for a few bytes.
  file(STRINGS ${PM_WINDOW_SESSION_FUNCTIONS} names REGEX "^[^#]")
  set(session "    *crt1.o(.text)\n    *crtbegin*.o(.text)\n")
  foreach(name IN LISTS names)
    string(APPEND session "    *(.text.${name} .text.startup.${name} .text.hot.${name})\n")
  endforeach()
  string(REPLACE "${rule}" "${rule}${session}" script "${script}")
  file(CONFIGURE OUTPUT ${PM_WINDOW_SESSION_SCRIPT} CONTENT "${script}" @ONLY)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PM_WINDOW_SESSION_FUNCTIONS})
  target_link_options(${target} PRIVATE "LINKER:-T,${PM_WINDOW_SESSION_SCRIPT}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PM_WINDOW_SESSION_SCRIPT})
endfunction()
