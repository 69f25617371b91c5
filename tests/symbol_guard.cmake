# The start-up rules and the in-process rule, checked on the built files with nm (ctest
# runs this script):
#   cmake -DNM=<nm> -DCHECK=exception_runtime -P symbol_guard.cmake -- <file>...
#     fails when a file has the C++ exception runtime among its symbols, defined or not.
#     A call that may throw (a substr at a position the compiler cannot bound, an
#     allocation) links it in, and its start-up allocates an emergency pool at every run.
#   cmake -DNM=<nm> -DCHECK=exports -DENTRY=<name> -P symbol_guard.cmake -- <library>
#     fails when the library's dynamic symbol table defines anything but ENTRY.
#   cmake -DNM=<nm> [-DOBJDUMP=<objdump>] -DCHECK=no_cleanup -P symbol_guard.cmake -- <object>...
#     fails when an object, built with exceptions on (hvn_jump_probe), calls _Unwind_Resume:
#     some function of it keeps an object with a destructor across a call, and the jump
#     that ends an in-process run would skip that destructor. With OBJDUMP, the functions
#     are named.
#   -DSKIP=<reason> prints the reason and checks nothing (the test is marked skipped).
cmake_minimum_required(VERSION 3.20)

if(DEFINED SKIP)
  message("symbol_guard: skipped: ${SKIP}")
  return()
endif()

set(files)
set(after_dashes FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(after_dashes)
    list(APPEND files "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(after_dashes TRUE)
  endif()
endforeach()
if(NOT NM OR NOT files)
  message(FATAL_ERROR "symbol_guard: give -DNM=<nm>, -DCHECK=... and the files after --")
endif()

# The symbol table of `file` (the dynamic one with extra option -D), demangled, into `out`.
function(symbols out file)
  execute_process(COMMAND "${NM}" -C ${ARGN} "${file}"
    OUTPUT_VARIABLE table ERROR_VARIABLE error RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR error MATCHES "no symbols")
    message(FATAL_ERROR "symbol_guard: nm ${ARGN} could not read ${file}: ${error}")
  endif()
  set(${out} "${table}" PARENT_SCOPE)
endfunction()

set(failed FALSE)
if(CHECK STREQUAL "exception_runtime")
  foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    symbols(table "${file}")
    symbols(dynamic "${file}" -D)
    # Each line ends "<type> <name>", a version may follow the name after @.
    string(REGEX MATCHALL "[ \t](__cxa_throw|__cxa_allocate_exception)(@[^\n]*)?\n"
      runtime "${table}${dynamic}")
    if(NOT runtime)
      message("symbol_guard: ${name} links no C++ exception runtime")
      continue()
    endif()
    set(failed TRUE)
    string(REGEX REPLACE "[ \t\n]|@[^;]*" "" runtime "${runtime}")
    list(REMOVE_DUPLICATES runtime)
    list(JOIN runtime ", " runtime)
    message("symbol_guard: ${name} links the C++ exception runtime (${runtime}): something "
      "in it may throw, such as a substr at a position the compiler cannot bound. Relink it "
      "with -Wl,-y,_ZSt24__throw_out_of_range_fmtPKcz (or another std::__throw_ function) "
      "to see who calls it.")
  endforeach()
elseif(CHECK STREQUAL "no_cleanup")
  set(kept)
  foreach(file IN LISTS files)
    symbols(table "${file}")
    if(NOT table MATCHES "[ \t]_Unwind_Resume(@[^\n]*)?\n")
      continue()
    endif()
    get_filename_component(name "${file}" NAME)
    # The functions that call it, when objdump can tell them.
    set(functions)
    if(OBJDUMP)
      execute_process(COMMAND "${OBJDUMP}" -d -r -C "${file}" OUTPUT_VARIABLE listing
        ERROR_QUIET)
      string(REGEX MATCHALL "\n[0-9a-f]+ <[^\n]*>:\n|_Unwind_Resume" marks "${listing}")
      set(function)
      foreach(mark IN LISTS marks)
        if(mark STREQUAL "_Unwind_Resume")
          list(APPEND functions "${function}")
        else()
          string(REGEX REPLACE "^\n[0-9a-f]+ <(.*)>:\n$" "\\1" function "${mark}")
        endif()
      endforeach()
      list(REMOVE_DUPLICATES functions)
    endif()
    list(JOIN functions "; " functions)
    list(APPEND kept "${name} (${functions})")
  endforeach()
  list(LENGTH files checked)
  if(kept)
    set(failed TRUE)
    list(JOIN kept "\n  " kept)
    message("symbol_guard: a step keeps an object with a destructor on its stack:\n  ${kept}\n"
      "The jump that ends an in-process run skips the step without running the destructor: "
      "keep the state in the program's blocks.")
  else()
    message("symbol_guard: ${checked} objects of the programs' steps keep no object with a "
      "destructor on the stack")
  endif()
elseif(CHECK STREQUAL "exports")
  if(NOT ENTRY)
    message(FATAL_ERROR "symbol_guard: give -DENTRY=<the library's entry>")
  endif()
  foreach(file IN LISTS files)
    get_filename_component(name "${file}" NAME)
    symbols(table "${file}" -D --defined-only)
    string(REGEX MATCHALL "[^\n]+" lines "${table}")
    set(extra)
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] " "" exported "${line}")
      if(NOT exported STREQUAL ENTRY)
        list(APPEND extra "${exported}")
      endif()
    endforeach()
    if(NOT table MATCHES "[ \t]${ENTRY}(@[^\n]*)?\n")
      set(failed TRUE)
      message("symbol_guard: ${name} does not export its entry ${ENTRY}")
    endif()
    if(extra)
      set(failed TRUE)
      list(JOIN extra "\n  " extra)
      message("symbol_guard: ${name} exports more than ${ENTRY}; names are hidden by "
        "default, so something marks these visible:\n  ${extra}")
    else()
      message("symbol_guard: ${name} exports ${ENTRY} alone")
    endif()
  endforeach()
else()
  message(FATAL_ERROR
    "symbol_guard: CHECK is exception_runtime, exports or no_cleanup, not '${CHECK}'")
endif()

if(failed)
  message(FATAL_ERROR "symbol_guard: a rule is broken (see above)")
endif()
