# hvn_discover_tests(<target> [END_TO_END [EXCEPT <suite>...]] [TIMEOUT <seconds>])
# Each GoogleTest test of the target becomes a CTest test. END_TO_END: its tests run the
# built programs, all but the EXCEPT suites (steps driven in-process), and carry the label
# end_to_end; ./run-tests runs that label again against the Windows build under wine.
function(hvn_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "END_TO_END" "TIMEOUT" "EXCEPT")
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  if(NOT arg_END_TO_END)
    gtest_discover_tests(${target} PROPERTIES TIMEOUT ${arg_TIMEOUT})
    return()
  endif()
  set(end_to_end "*")
  if(arg_EXCEPT)
    list(TRANSFORM arg_EXCEPT APPEND ".*")
    list(JOIN arg_EXCEPT ":" in_process)
    gtest_discover_tests(${target} TEST_FILTER ${in_process} PROPERTIES TIMEOUT ${arg_TIMEOUT})
    set(end_to_end "-${in_process}")
  endif()
  gtest_discover_tests(${target} TEST_FILTER ${end_to_end}
    PROPERTIES TIMEOUT ${arg_TIMEOUT} LABELS end_to_end)
endfunction()
