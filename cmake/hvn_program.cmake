# hvn_program(<name> MAIN <file> STEPS <file>...)
# One program of the system. Its steps form the library <name in lower case>_lib, which
# its tests link as well; the program itself is the thin main over it. Like HVNL01 it
# throws nothing and carries the little of the C++ runtime it uses. It loads HVNL01 by
# name from its own folder, so building the program builds the library beside it.
function(hvn_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "MAIN" "STEPS")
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
endfunction()
