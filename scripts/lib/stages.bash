# Times the stages of a script (sourced by scripts/test and .ci/run):
# `stage NAME COMMAND...` runs one stage and keeps its wall time and CPU time
# (user and system time of every process it started and waited for, which is
# what a machine with fewer cores pays); `stage_report` prints the list.
# Scripts that call one another add to one list (SKELBY_STAGE_TIMES) and the
# outermost prints it, so a stage counts once. Stages may run in parallel.
# Each stage also keeps the space left, when it ended, on the checkout's disk
# and on the temporary folder's: a stage that ran out of room shows which.

if [ -z "${SKELBY_STAGE_TIMES:-}" ]; then
  SKELBY_STAGE_TIMES=$(mktemp --tmpdir skelby-stages-XXXXXX)
  export SKELBY_STAGE_TIMES
  stages_owner=true
  stages_started=$(date +%s.%N)
else
  stages_owner=false
fi

stage() {
  local name=$1 times status=0
  shift
  times=$(mktemp --tmpdir skelby-stage-XXXXXX)
  local TIMEFORMAT='%R %U %S'
  # The time of the command goes to the file, the command's own errors to
  # the script's standard error.
  { time "$@" 2>&4; } 4>&2 2>"$times" || status=$?
  read -r wall user system <"$times" || true
  rm -f "$times"
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$name" "${wall:-0}" "$(awk "BEGIN { print ${user:-0} + ${system:-0} }")" "$status" \
    "$(space_left .)" "$(space_left "${TMPDIR:-/tmp}")" >>"$SKELBY_STAGE_TIMES"
  return "$status"
}

# The space left on the disk that holds FOLDER, e.g. "12G".
space_left() {
  df -h --output=avail "$1" 2>/dev/null | tail -n 1 | tr -d ' ' || echo '?'
}

# The disks the run writes to: the checkout's (the build folders) and the
# temporary folder's (the tests' folders), with what is used and left.
disk_report() {
  local folder
  for folder in "$(pwd -P)" "${TMPDIR:-/tmp}"; do
    df -h --output=avail,size "$folder" 2>/dev/null | tail -n 1 |
      awk -v when="$1" -v folder="$folder" '{ printf "disk space %s: %s free of %s (%s)\n", when, $1, $2, folder }' >&2
  done
}

# Prints the stages' times, to standard error so that the suite's summary
# stays the last line of standard output; only the outermost script prints.
stage_report() {
  $stages_owner || return 0
  local now
  now=$(date +%s.%N)
  awk -F'\t' -v total="$(awk "BEGIN { print $now - $stages_started }")" '
    function clock(s) { s = int(s + 0.5); return sprintf("%d:%02d:%02d", s / 3600, s % 3600 / 60, s % 60) }
    BEGIN { printf "%-22s %9s %9s %10s %10s\n", "stage", "wall", "CPU", "free: disk", "tmp" }
    { printf "%-22s %9s %9s %10s %10s%s\n", $1, clock($2), clock($3), $5, $6, ($4 == 0 ? "" : "  (failed)"); cpu += $3 }
    END { printf "%-22s %9s %9s\n", "all", clock(total), clock(cpu) }' "$SKELBY_STAGE_TIMES" >&2
  rm -f "$SKELBY_STAGE_TIMES"
  disk_report "at the end"
}
