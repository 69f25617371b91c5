# The text work (hvn_text_lib), for the tools' build and the fuzz build alike; the code
# page 932 of the system built for.
set(HVN_TEXT_SOURCES hvn_text.cc)
if(WIN32)
  list(APPEND HVN_TEXT_SOURCES cp932_win32.cc)
else()
  list(APPEND HVN_TEXT_SOURCES cp932_posix.cc)
endif()
