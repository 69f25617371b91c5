# hvn_check's library, for the program's build and the fuzz build alike.
set(HVN_CHECK_SOURCES hvn_check.cc watcher.cc report.cc across_posts.cc trial.cc render.cc page.cc folding.cc near.cc
  look_alike.cc)
