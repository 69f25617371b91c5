# What the scripts share: their usage and failure messages, the Debian packages they
# need, and finding the programs (building them when needed).
# Sourced by run-gathering, run-sample, run-tests and .ci/run; they set hvn_root (the
# repository), hvn_name (their own name), hvn_usage (their usage text) and, for the
# organiser's scripts, hvn_lang=ja: their messages are then Japanese.
# shellcheck shell=bash disable=SC2154  # those are set before it is sourced

hvn_programs=(HVNR100 HVNR200 HVNR300)

hvn_say() {  # english, japanese: the one the script speaks
  if [ "${hvn_lang:-en}" = ja ]; then printf '%s' "$2"; else printf '%s' "$1"; fi
}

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
# with apt-get, saying so in one line; apt-get's own report, hundreds of lines on a fresh
# machine, goes to a log file that line names, shown in full only when it fails.
# Otherwise names the one command that installs them and ends the script.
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
    printf '%s: %s\n  %s\n' "$hvn_name" \
      "$(hvn_say 'this machine lacks Debian packages; install them with:' \
        'この機械には Debian のパッケージが足りません。次のコマンドで入れてください：')" \
      "sudo apt-get install ${missing[*]}" >&2
    exit 2
  fi
  local log
  log=$(mktemp "${TMPDIR:-/tmp}/hvn-packages.XXXXXX.log") ||
    hvn_fail "$(hvn_say "no log file for apt-get could be made" "apt-get の記録を置くファイルを作れません")"
  echo "$hvn_name: $(hvn_say "installing the Debian packages ${missing[*]} (apt-get's report: $log)" \
    "Debian のパッケージ ${missing[*]} を入れます（apt-get の記録：$log）")"
  if ! { "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"; } \
    >"$log" 2>&1 </dev/null; then
    cat -- "$log" >&2
    hvn_fail "$(hvn_say "apt-get could not install ${missing[*]} (its report above, kept in $log)" \
      "apt-get で ${missing[*]} を入れられませんでした（上がその記録です。$log に残してあります）")"
  fi
}

# What the organiser's run needs beside each other in bin/.
hvn_run_files=("${hvn_programs[@]}" hvn_check hvn_gather)

# Configures a build of the programs, HVNL01, hvn_check and hvn_gather alone (no test,
# so no GoogleTest), anew each time: a build folder from before the last pull may not
# know every target yet. The build's report goes to workflow-build.log in it, shown if
# it fails.
hvn_build() {  # build folder
  local build=$1 log=$1/workflow-build.log
  hvn_need_packages cmake g++ make
  [ -x "$build/bin/hvn_gather" ] ||
    echo "$hvn_name: $(hvn_say "building the programs in $build (the first time takes a few minutes)" \
      "$build にプログラムを作ります（初めは数分かかります）")"
  mkdir -p -- "$build"
  if ! cmake -S "$hvn_root" -B "$build" -DHVN_BUILD_TESTS=OFF >"$log" 2>&1 ||
    ! cmake --build "$build" -j"$(nproc 2>/dev/null || echo 2)" \
      --target "${hvn_run_files[@]}" HVNL01 >>"$log" 2>&1; then
    tail -n 40 -- "$log" >&2
    hvn_fail "$(hvn_say "the build failed; its whole report is in $log" \
      "ビルドに失敗しました。報告の全文は $log にあります")"
  fi
}

# Sets hvn_bin to the folder that holds the programs, HVNL01, hvn_check and hvn_gather:
# bin/ of $HVN_BUILD_DIR, taken as it is, or else of build-run/, built when needed.
# Exports HVN_BUILD_DIR, so a script run from this one takes the same programs.
hvn_find_programs() {
  local build=${HVN_BUILD_DIR:-} file
  if [ -z "$build" ]; then
    build=$hvn_root/build-run
    hvn_build "$build"
  fi
  hvn_bin=$(cd -- "$build/bin" 2>/dev/null && pwd) ||
    hvn_fail "$(hvn_say "$build/bin is no folder" "$build/bin はフォルダではありません")"
  for file in "${hvn_run_files[@]}" HVNL01.so; do
    [ -f "$hvn_bin/$file" ] ||
      hvn_fail "$(hvn_say "$hvn_bin/$file is missing: build it first" \
        "$hvn_bin/$file がありません：先にビルドしてください")"
  done
  export HVN_BUILD_DIR=${hvn_bin%/bin}
}
