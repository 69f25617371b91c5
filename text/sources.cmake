# The text layer (hvn_textlib), for its own build and the fuzz build alike; the code page
# 932 of the system built for.
set(HVN_TEXT_SOURCES conversion.cc shift_jis.cc)
if(WIN32)
  list(APPEND HVN_TEXT_SOURCES cp932_win32.cc)
else()
  list(APPEND HVN_TEXT_SOURCES cp932_posix.cc)
endif()
