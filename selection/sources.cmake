# HVNR200's steps, for the program's build and the fuzz build alike.
set(HVNR200_STEPS hvnr200.cc post_scanner.cc tally.cc tally_files.cc run_messages.cc)
