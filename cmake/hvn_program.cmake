# hvn_program(<name> [DRIVER] MAIN <file> STEPS <file>...)
# One program of the system. Its steps form the library <name in lower case>_lib, which
# its tests link as well; the program itself is the thin main over it. Like HVNL01 it
# throws nothing and carries the little of the C++ runtime it uses. It loads HVNL01 by
# name from its own folder, so building the program builds the library beside it.
# DRIVER: a program that runs the others in-process (hvn_check), never run so itself;
# its steps are not held to the in-process rule below.
#
# hvn_jump_probe(<target> <source>...)
# The sources again, as objects built with exceptions on, for the in-process rule: a
# driver that runs a program in-process ends it with a longjmp that skips the steps
# without unwinding them, so no step may keep an object with a destructor on its stack.
# With exceptions on, the compiler writes a cleanup (a call to _Unwind_Resume) wherever
# such an object lives across a call, which is where a jump would skip its destructor;
# the test in_process.steps_keep_no_destructor fails on any. The probes are listed in the
# global property HVN_JUMP_PROBES.
function(hvn_jump_probe target)
  if(NOT HVN_BUILD_TESTS)
    return()
  endif()
  add_library(${target}_jump_probe OBJECT ${ARGN})
  # Without the sanitizers, whose checks of a scope's end add cleanups of their own.
  target_compile_options(${target}_jump_probe PRIVATE -fexceptions -fno-sanitize=all)
  target_include_directories(${target}_jump_probe PRIVATE ${PROJECT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY HVN_JUMP_PROBES ${target}_jump_probe)
endfunction()

function(hvn_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "DRIVER" "MAIN" "STEPS")
  if(NOT arg_MAIN OR NOT arg_STEPS OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "hvn_program(${name}): give MAIN <file> and STEPS <file>...")
  endif()
  string(TOLOWER ${name} lib)
  set(lib ${lib}_lib)

  add_library(${lib} STATIC ${arg_STEPS})
  target_compile_options(${lib} PRIVATE ${HVN_NO_EXCEPTIONS})
  target_link_libraries(${lib} PUBLIC hvn_common)

  add_executable(${name} ${arg_MAIN})
  target_compile_options(${name} PRIVATE ${HVN_NO_EXCEPTIONS})
  target_link_options(${name} PRIVATE ${HVN_STATIC_RUNTIME})
  target_link_libraries(${name} PRIVATE ${lib})
  add_dependencies(${name} HVNL01)
  if(NOT arg_DRIVER)
    hvn_jump_probe(${lib} ${arg_STEPS})
  endif()
endfunction()
