# Sourced by the test scripts: `skip_for SERVICE REASON` ends the script for lack of a service
# of tests/support/ci_services.txt: skipped (exit 77) with the reason, or failed (exit 1) under
# CI=true, where the service must be there; a service not on the list fails everywhere.
skip_for() {
  local list line
  list="$(dirname "${BASH_SOURCE[0]}")/ci_services.txt"
  line=$(grep -v '^#' "$list" | awk -F'|' -v s="$1" '{ n = $1; sub(/ +$/, "", n) } n == s { print; exit }')
  if [ -z "$line" ]; then
    echo "FAILED: \"$1\" is not a service of tests/support/ci_services.txt ($2)"
    exit 1
  fi
  if [ "${CI:-}" = true ]; then
    echo "FAILED: CI's machine lacks the service $1: $2 [$line]"
    exit 1
  fi
  echo "SKIPPED for lack of $1: $2"
  exit 77
}
