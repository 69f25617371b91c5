# HVNR300's steps, for the program's build and the fuzz build alike.
set(HVNR300_STEPS hvnr300.cc listing_format.cc)
