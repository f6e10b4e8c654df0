#!/usr/bin/env bash
# Builds the tool and starts it.
#
#   ./run.sh               against the real serial ports and network
#   ./run.sh --simulator   against the bundled device simulator: a switch on a
#                          pseudo-terminal for RS232, and a Ketra module with the
#                          switch behind it on 127.0.0.2 for TCP/IP
set -euo pipefail
cd "$(dirname "$0")"

simulator=no
if [ "${1:-}" = "--simulator" ]; then
    simulator=yes
    shift
fi

scripts/ensure_deps.sh --gui
scripts/build.sh

# The Nelo window reads its logo from logos/ below the working directory.
cd build

if [ "$simulator" = yes ]; then
    if [ "$(id -u)" -ne 0 ] && [ "$(sysctl -n net.ipv4.ip_unprivileged_port_start 2>/dev/null || echo 1024)" -gt 23 ]; then
        echo "The simulated switch answers on UDP port 23, which needs root (or"
        echo "sysctl net.ipv4.ip_unprivileged_port_start=23); without it TCP/IP cannot reach it."
    fi
    link="$PWD/simulated-serial-port"
    export BRISALON_SERIAL_PORTS="$link"
    export BRISALON_BROADCAST_ADDRESS=127.0.0.1
    ./tests/simulator/brisalon_simulator --pty-link "$link" --module 127.0.0.2 \
        > simulator.log 2>&1 &
    simulator_pid=$!
    trap 'kill "$simulator_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 50); do
        [ -e "$link" ] && break
        sleep 0.1
    done
    echo "Simulator running (log: build/simulator.log)."
    echo "  RS232: the port list holds $link"
    echo "  TCP/IP: the module 127.0.0.2, user name \"admin\", password \"admin\""
    ./brisalon "$@"
else
    exec ./brisalon "$@"
fi
