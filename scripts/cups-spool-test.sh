#!/usr/bin/env bash
# The spooler driver end to end with a real print server: starts a CUPS server of its own
# (its own configuration, spool, socket and programs in a temporary folder) with a printer
# whose backend, a script of this test, puts each job it gets into the test's folder; prints a
# page through the engine's KDSPOOL driver (which runs lp) and reads the document the server
# delivered. Nothing is written outside the temporary folder. Where no server can start here,
# it says so and exits 77 (skipped); under CI=true (CI's machine has a CUPS server) it fails.
# Usage: scripts/cups-spool-test.sh BUILD_DIR
set -uo pipefail
build=${1:-build-test}
source "$(dirname "$0")/../tests/support/services.sh"
skip() { skip_for CUPS "cups-spool-test: $*"; }

command -v cupsd >/dev/null || skip "cupsd is not installed (Debian: cups)"
command -v lp >/dev/null || skip "lp is not installed (Debian: cups-client)"
command -v pdftotext >/dev/null || skip_for poppler "cups-spool-test: pdftotext is not installed"
[ "$(id -u)" -eq 0 ] || skip "a server of its own with its own programs starts only as root"
test_binary="$build/tests/platform/user/test_platform_user"
[ -x "$test_binary" ] || { echo "cups-spool-test: no $test_binary (build first)"; exit 1; }
test_name='Printers.DISABLED_SpoolerHandsThePdfToTheServer'

root=$(mktemp -d "${TMPDIR:-/tmp}/kordin-cups.XXXXXX")
out="$root/out"
mkdir -p "$out"
# The server's programs are the system's, but for the backends: only the test's own, which
# copies the job (a PDF, the queue being raw) into $out under a name made from its title.
mkdir -p "$root/lib/backend"
for d in /usr/lib/cups/*; do
  [ "$(basename "$d")" = backend ] || ln -s "$d" "$root/lib/$(basename "$d")"
done
cat >"$root/lib/backend/kordin-file" <<'BACKEND'
#!/bin/sh
[ $# -eq 0 ] && { echo 'file kordin-file "Kordin test" "Kordin test file"'; exit 0; }
folder=${DEVICE_URI#kordin-file:}
name="$folder/$(printf %s "$3" | tr -c 'A-Za-z0-9' _).pdf"
if [ $# -ge 6 ]; then cp "$6" "$name.part"; else cat >"$name.part"; fi
mv "$name.part" "$name"
BACKEND
chmod 700 "$root/lib/backend/kordin-file"  # run as root, like the system's own backends
mkdir -p "$root/etc" "$root/spool" "$root/cache" "$root/log" "$root/run"
chmod 755 "$root"
socket="$root/run/cups.sock"
cat >"$root/etc/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
ErrorLog $root/log/error_log
AccessLog $root/log/access_log
PageLog $root/log/page_log
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
CONF
cat >"$root/etc/cups-files.conf" <<CONF
ServerRoot $root/etc
RequestRoot $root/spool
CacheDir $root/cache
StateDir $root/run
TempDir $root/spool
ServerBin $root/lib
DataDir /usr/share/cups
SystemGroup root
CONF

cupsd -f -c "$root/etc/cupsd.conf" -s "$root/etc/cups-files.conf" &
server=$!
cleanup() { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$root"; }
trap cleanup EXIT
export CUPS_SERVER="$socket"
for _ in $(seq 50); do [ -S "$socket" ] && lpstat -r >/dev/null 2>&1 && break; sleep 0.1; done
lpstat -r >/dev/null 2>&1 || skip "the CUPS server did not start ($(tail -3 "$root/log/error_log" 2>/dev/null))"
lpadmin -p KordinPDF -E -v "kordin-file:$out" 2>/dev/null || skip "the test printer could not be added"
cupsenable KordinPDF 2>/dev/null; cupsaccept KordinPDF 2>/dev/null

# The test must run and pass: a renamed or skipped test is a failure, not "no test".
KORDIN_CUPS_QUEUE=KordinPDF KORDIN_CUPS_OUT="$out" "$test_binary" --gtest_filter="$test_name" \
  --gtest_also_run_disabled_tests --gtest_output="json:$root/result.json"
status=$?
ran=$(python3 -c 'import json, sys
tests = [t for s in json.load(open(sys.argv[1]))["testsuites"] for t in s["testsuite"]]
print(sum(1 for t in tests if t.get("result") == "COMPLETED" and "failures" not in t))' "$root/result.json" 2>/dev/null)
if [ $status -eq 0 ] && [ "$ran" != 1 ]; then
  echo "cups-spool-test: FAILED: $test_name did not run (ran and passed: ${ran:-none})"
  exit 1
fi
[ $status -eq 0 ] && echo "cups-spool-test: passed"
exit $status
