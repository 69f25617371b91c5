# What ./run-sample and ./run-gathering share: finding the programs (building them when
# needed), running one of them in a gathering folder and keeping its run log, and the
# UTF-8 copy of the listing.
# Sourced by both; they set hvn_root (the repository) and hvn_name (their own name).

hvn_programs=(HVNR100 HVNR200 HVNR300)

hvn_fail() {  # message: ends the script, nothing more is run
  printf '%s: %s\n' "$hvn_name" "$*" >&2
  exit 2
}

hvn_require() {  # command or file, what it is, the Debian package that brings it
  if [ "${1#/}" = "$1" ]; then
    command -v "$1" >/dev/null && return
  else
    [ -f "$1" ] && return
  fi
  hvn_fail "$2 is missing; install the Debian package: sudo apt-get install $3"
}

# Configures build/ (anew each time: a build folder from before the last pull may not
# know every target yet) and brings the programs, HVNL01 and hvn_text up to date. The build's report goes to build/workflow-build.log and is shown if it fails.
hvn_build() {
  local build=$1 log=$1/workflow-build.log
  hvn_require cmake cmake cmake
  hvn_require g++ g++ g++
  hvn_require make make make
  hvn_require /usr/include/gtest/gtest.h GoogleTest libgtest-dev
  hvn_require /usr/include/gmock/gmock.h GoogleMock libgmock-dev
  [ -x "$build/bin/HVNR100" ] ||
    echo "$hvn_name: building the programs in $build (the first time takes a few minutes)"
  mkdir -p -- "$build"
  if ! cmake -S "$hvn_root" -B "$build" >"$log" 2>&1 ||
    ! cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" \
      --target "${hvn_programs[@]}" HVNL01 hvn_text >>"$log" 2>&1; then
    tail -n 40 -- "$log" >&2
    hvn_fail "the build failed; its whole report is in $log"
  fi
}

# Sets hvn_bin to the folder that holds the programs, HVNL01 and hvn_text: bin/ of
# $HVN_BUILD_DIR, taken as it is, or else of build/, built when needed.
hvn_find_programs() {
  local build=${HVN_BUILD_DIR:-} file
  if [ -z "$build" ]; then
    build=$hvn_root/build
    hvn_build "$build"
  fi
  hvn_bin=$(cd -- "$build/bin" 2>/dev/null && pwd) || hvn_fail "$build/bin is no folder"
  for file in "${hvn_programs[@]}" HVNL01.so hvn_text; do
    [ -f "$hvn_bin/$file" ] || hvn_fail "$hvn_bin/$file is missing: build it first"
  done
}

hvn_heading() {  # program: what it does and what it asks, before it starts
  local what
  case $1 in
    HVNR100) what="the verse list, kaiku.log; press Enter at its end" ;;
    HVNR200) what="the selections, senku.log; it asks for the order of the posts:" ;;
    HVNR300) what="the result listing, kekka.txt; it asks for the gathering number" ;;
  esac
  printf '\n=== %s: %s\n' "$1" "$what"
  [ "$1" != HVNR200 ] || echo "    1 when the oldest post comes first in senku.log, 2 when the newest does"
}

# Runs a program with the gathering folder $1's work/ as its working folder, its console
# output through the command $3..., and sets hvn_status to its exit status: 0 for its
# normal end, other than 0 for its abnormal end. Each program starts runlog.txt anew, so
# its run log is kept after it as runlog.<program>.utf-8.txt.
hvn_run() {
  local folder=$1 program=$2
  shift 2
  rm -f -- "$folder/runlog.txt" "$folder/runlog.$program.utf-8.txt"
  (cd -- "$folder/work" && exec "$hvn_bin/$program") | "$@" && hvn_status=0 || hvn_status=${PIPESTATUS[0]}
  if [ -f "$folder/runlog.txt" ]; then
    # A message cut inside a character is logged so: the copy shows U+FFFD, silently.
    (cd -- "$folder" && "$hvn_bin/hvn_text" to-utf-8 runlog.txt "runlog.$program.utf-8.txt" 2>/dev/null)
  fi
}

# The listing as UTF-8 beside it, for posting from a UTF-8 system: kekka.utf-8.txt.
hvn_listing_copy() {  # gathering folder
  (cd -- "$1" && "$hvn_bin/hvn_text" to-utf-8 kekka.txt kekka.utf-8.txt)
}
