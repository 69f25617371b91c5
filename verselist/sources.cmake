# HVNR100's steps, for the program's build and the fuzz build alike.
set(HVNR100_STEPS hvnr100.cc)
