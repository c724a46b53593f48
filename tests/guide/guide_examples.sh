#!/usr/bin/env bash
# Runs the user's guide (docs/USAGE.md) against the simulator, so that the guide cannot drift from
# the program: `scripts/try --keep` as the guide shows it, the lines it prints to paste, every
# example of the commands table (placeholders filled with fresh objects), and every code block
# marked <!-- guide-example -->. Needs the tree's vg-cli, vg-sim and kavexcloud ($VG_BUILD_DIR),
# jq and curl.
set -uo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
guide="$source_dir/docs/USAGE.md"
: "${VG_BUILD_DIR:?the build tree}"
scratch=$(mktemp -d)
stop=""
cleanup() {
  if [ -n "$stop" ]; then "$stop" >/dev/null; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The tour and the lines to paste, as the guide's "Trying it offline" shows them.
VG_BUILD_DIR="$VG_BUILD_DIR" "$source_dir/scripts/try" --keep --no-build >"$scratch/try.out" 2>&1
status=$?
stop=$(sed -n 's|^\(/.*/stop\)$|\1|p' "$scratch/try.out" | tail -n 1)
if [ $status -ne 0 ] || [ -z "$stop" ]; then
  cat "$scratch/try.out" >&2
  echo "FAIL: scripts/try --keep ended with status $status" >&2
  exit 1
fi
for word in help locations location gateway-create gateways gateway gateway-update connection-create connections \
  connection-approve connection connection-update connection-reject connection-delete gateway-delete; do
  grep -qE "^\\$ .*kavexcloud vg $word( |\$)" "$scratch/try.out" || fail "the tour does not run '$word'"
done
sed -n '/^export /p' "$scratch/try.out" >"$scratch/paste"
[ "$(wc -l <"$scratch/paste")" -eq 4 ] || fail "scripts/try --keep printed no four export lines"
grep -q '^export PATH="/' "$scratch/paste" || fail "the PATH line is not absolute"
# shellcheck disable=SC1091
source "$scratch/paste"
owner_home="${KAVEXCLOUD_CONFIG_HOME%/user}/owner"
command -v kavexcloud >/dev/null || fail "kavexcloud is not on PATH after the pasted lines"

account() { jq -r .Account.GUID "$1/config.json"; }
user_account=$(account "$KAVEXCLOUD_CONFIG_HOME")
owner_account=$(account "$owner_home")
# Names are unique per account; these are made in subshells, so no counter would carry over.
fresh() { echo "guide-$1-$(date +%s%N)"; }
vpc_of() { echo "crn:v1:lumora:public:is:na-south:a/$1::vpc:$(fresh vpc)"; }
new_gateway() {
  kavexcloud vg gateway-create --name "$(fresh gw)" --location na-south --routing global --output json </dev/null |
    jq -er .id
}
# new_connection GW ACCOUNT: a connection to a VPC of ACCOUNT, answering the question another
# account's network asks.
new_connection() {
  echo y | kavexcloud vg connection-create "$1" --name "$(fresh conn)" --network-type vpc \
    --network-id "$(vpc_of "$2")" --output json 2>/dev/null | jq -er .id
}

# run NAME HOME SCRIPT: runs SCRIPT with bash in the session in HOME, with nothing on standard input
# and a time limit; prints its output on failure.
run() {
  local name="$1" home="$2" script="$3"
  KAVEXCLOUD_CONFIG_HOME="$home" timeout 120 bash -c "$script" </dev/null >"$scratch/out" 2>&1
  local status=$?
  if [ $status -ne 0 ]; then
    fail "$name ended with status $status: $script"
    sed 's/^/    /' "$scratch/out" >&2
  fi
  return $status
}

# The commands table: the example column of every row.
sed -n '/^## Commands/,/^## /p' "$guide" | grep '^| `' | awk -F' \\| ' '{ print $NF }' |
  sed -e 's/ |$//' -e 's/^`//' -e 's/`$//' -e 's/\\|/|/g' >"$scratch/table"
[ "$(wc -l <"$scratch/table")" -eq 15 ] || fail "the commands table has not 15 examples"
while IFS= read -r example; do
  home="$KAVEXCLOUD_CONFIG_HOME"
  script="$example"
  if [[ $example == *GW_ID* ]]; then
    gw=$(new_gateway) || { fail "no gateway for: $example"; continue; }
    script=${script//GW_ID/$gw}
  fi
  if [[ $example == *CONN_ID* ]]; then
    # Approving and rejecting are for the owner of another account's network.
    case "$example" in
      *connection-approve* | *connection-reject*) network_account=$owner_account home=$owner_home ;;
      *) network_account=$user_account ;;
    esac
    conn=$(new_connection "$gw" "$network_account") || { fail "no connection for: $example"; continue; }
    script=${script//CONN_ID/$conn}
  fi
  script=${script//VPC_CRN/$(vpc_of "$user_account")}
  run "the commands table's example" "$home" "$script"
done <"$scratch/table"

# The marked code blocks, in the guide's order, with $GW and $VPC_CRN as the guide names them.
awk -v dir="$scratch" '
  /^<!-- guide-example -->$/ { block++; grab = 1; started = 0; next }
  grab && /^    / { started = 1; print substr($0, 5) > (dir "/block-" block); next }
  grab && /^$/ { if (started) print "" > (dir "/block-" block); next }
  grab { grab = 0 }
' "$guide"
blocks=("$scratch"/block-*)
[ ${#blocks[@]} -ge 3 ] || fail "fewer than three marked examples in the guide"
for block in "${blocks[@]}"; do
  GW=$(new_gateway) VPC_CRN=$(vpc_of "$owner_account") run "the guide's example ${block##*/}" \
    "$KAVEXCLOUD_CONFIG_HOME" "$(cat "$block")"
done

# The wait loop stops when the command fails (a gateway that does not exist) instead of looping.
wait_block=$(grep -l 'wait until a gateway is available' "$scratch"/block-* | head -n 1)
if [ -n "$wait_block" ]; then
  GW=no-such-gateway timeout 60 bash "$wait_block" </dev/null >/dev/null 2>&1
  status=$?
  [ $status -ne 0 ] && [ $status -ne 124 ] || fail "the wait loop did not stop on a failed command ($status)"
else
  fail "the guide has no marked wait loop"
fi

# The stop command the tour printed stops the simulator and removes the sessions.
session_dir=${KAVEXCLOUD_CONFIG_HOME%/user}
"$stop" >/dev/null
stop=""
[ ! -d "$session_dir" ] || fail "the stop command left $session_dir"
for _ in $(seq 50); do
  curl -s --cacert "$SSL_CERT_FILE" "$KAVEXCLOUD_VG_API_ENDPOINT/__sim/stats" >/dev/null || break
  sleep 0.1
done
curl -s --cacert "$SSL_CERT_FILE" "$KAVEXCLOUD_VG_API_ENDPOINT/__sim/stats" >/dev/null &&
  fail "the simulator still answers after the stop command"

[ $failures -eq 0 ] && echo "the guide's examples all ran"
exit $((failures > 0))
