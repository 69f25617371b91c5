# What the scripts share: their usage and failure messages, the Debian packages they
# need, and finding the programs (building them when needed).
# Sourced by run-gathering, run-sample, run-tests and .ci/run; they set hvn_root (the
# repository), hvn_name (their own name) and hvn_usage (their usage text).
# shellcheck shell=bash disable=SC2154  # those three are set before it is sourced

hvn_programs=(HVNR100 HVNR200 HVNR300)

hvn_fail() {  # message: ends the script, nothing more is run
  printf '%s: %s\n' "$hvn_name" "$*" >&2
  exit 2
}

# The options every script takes: -h and --help print the usage and end the script.
hvn_help() {  # an argument
  case $1 in
    -h | --help)
      printf '%s\n' "$hvn_usage"
      exit 0
      ;;
  esac
}

hvn_usage_error() {  # message: the usage after it, and nothing is run
  printf '%s: %s\n%s\n' "$hvn_name" "$1" "$hvn_usage" >&2
  exit 2
}

# Makes sure the Debian packages are installed: run as root, installs the missing ones
# with apt-get; otherwise names the one command that installs them and ends the script.
# Without dpkg (not Debian) nothing is checked: the build then says what it lacks.
hvn_need_packages() {  # package...
  local package missing=()
  command -v dpkg-query >/dev/null || return 0
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -gt 0 ] || return 0
  local sudo=()
  # CI may run as a user that sudo lets install; the README commands never call sudo.
  [ "$(id -u)" -eq 0 ] || [ -z "${hvn_use_sudo:-}" ] || sudo=(sudo)
  if [ "$(id -u)" -ne 0 ] && [ ${#sudo[@]} -eq 0 ]; then
    printf '%s: this machine lacks Debian packages; install them with:\n  %s\n' \
      "$hvn_name" "sudo apt-get install ${missing[*]}" >&2
    exit 2
  fi
  echo "$hvn_name: installing the Debian packages ${missing[*]}"
  { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"; } ||
    hvn_fail "apt-get could not install ${missing[*]}"
}

# Configures a build of the programs, HVNL01, hvn_text and hvn_check alone (no test, so
# no GoogleTest), anew each time: a build folder from before the last pull may not know
# every target yet. The build's report goes to workflow-build.log in it, shown if it fails.
hvn_build() {  # build folder
  local build=$1 log=$1/workflow-build.log
  hvn_need_packages cmake g++ make
  [ -x "$build/bin/HVNR100" ] ||
    echo "$hvn_name: building the programs in $build (the first time takes a few minutes)"
  mkdir -p -- "$build"
  if ! cmake -S "$hvn_root" -B "$build" -DHVN_BUILD_TESTS=OFF >"$log" 2>&1 ||
    ! cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" \
      --target "${hvn_programs[@]}" HVNL01 hvn_text hvn_check >>"$log" 2>&1; then
    tail -n 40 -- "$log" >&2
    hvn_fail "the build failed; its whole report is in $log"
  fi
}

# Sets hvn_bin to the folder that holds the programs, HVNL01, hvn_text and hvn_check: bin/
# of $HVN_BUILD_DIR, taken as it is, or else of build-run/, built when needed. Exports
# HVN_BUILD_DIR, so a script run from this one takes the same programs.
hvn_find_programs() {
  local build=${HVN_BUILD_DIR:-} file
  if [ -z "$build" ]; then
    build=$hvn_root/build-run
    hvn_build "$build"
  fi
  hvn_bin=$(cd -- "$build/bin" 2>/dev/null && pwd) || hvn_fail "$build/bin is no folder"
  for file in "${hvn_programs[@]}" HVNL01.so hvn_text hvn_check; do
    [ -f "$hvn_bin/$file" ] || hvn_fail "$hvn_bin/$file is missing: build it first"
  done
  export HVN_BUILD_DIR=${hvn_bin%/bin}
}
