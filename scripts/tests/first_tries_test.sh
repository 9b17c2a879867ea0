#!/usr/bin/env bash
# scripts/lib/first-tries on a CTest output with retries: the output passes
# unchanged, and the summary names each test whose first try failed, also one
# that passed on its retry (CTest's own summary counts it as passed). A
# test's output between result lines, a skipped and a disabled test, and a
# retry line without the count leave the summary as it is.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
input=$here/ctest_output_with_retries.txt
output=$("$here/../lib/first-tries" <"$input")
status=0
expected_summary=$'2 tests failed their first try:
\t1366 - notch_on_desktop.an_open_menu_closes_before_the_alert_its_item_shows@wm (passed on try 2)
\t   7 - launch.settings_left_by_a_crash (failed all 2 tries)'
lines=$(wc -l <"$input")
if [ "$(head -n "$lines" <<<"$output")" != "$(cat "$input")" ]; then
  echo "the output does not pass unchanged"
  status=1
fi
summary=$(tail -n +"$((lines + 1))" <<<"$output")
if [ "$summary" != "$expected_summary" ]; then
  printf 'summary:\n%s\nexpected:\n%s\n' "$summary" "$expected_summary"
  status=1
fi
none=$(grep -v -e '\*\*\*' -e 'Test #7:' "$input" | "$here/../lib/first-tries" | tail -n 1)
if [ "$none" != "No test failed its first try." ]; then
  printf 'without failures the summary reads:\n%s\n' "$none"
  status=1
fi
exit "$status"
