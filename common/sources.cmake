# The shared rules as HVNL01, the programs and the fuzz build compile them, with the
# platform layer of the system built for.
set(HVN_COMMON_SOURCES field.cc record_file.cc environment.cc program.cc in_process.cc)
if(WIN32)
  list(APPEND HVN_COMMON_SOURCES platform_win32.cc platform_folder_win32.cc)
else()
  list(APPEND HVN_COMMON_SOURCES platform_posix.cc)
endif()
