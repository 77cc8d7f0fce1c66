#!/usr/bin/env bash
# Runs one test process on an X server of its own. Editor tests open windows and popup menus;
# on a display shared with other test processes another window can take the focus, and a
# popup closes itself when its process loses the focus. Xvfb picks a free display number
# itself (-displayfd), so processes started side by side never race for one.
set -euo pipefail

# Listing the tests opens no window: it needs no server, and on a busy machine starting one and
# waiting for it to end can take longer than the listing itself.
for argument in "$@"; do
    if [[ $argument == --gtest_list_tests ]]; then
        exec "$@"
    fi
done

fifo_dir=$(mktemp -d)
fifo="$fifo_dir/display"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
server=$!
# A server that does not end within five seconds of being asked (seen on a loaded machine) is
# killed, so that the test's result never waits on it.
cleanup() {
    kill "$server" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    rm -rf "$fifo_dir"
}
trap cleanup EXIT

# Xvfb writes the display number once it accepts connections.
read -r -t 20 number <"$fifo" || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$number" "$@"
