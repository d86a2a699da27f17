# Shared by demo.sh and test.sh; sourced, not run.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

# Installs the listed Debian packages that are not installed yet.
install_missing_packages() {
    local missing=()
    local pkg
    while read -r pkg; do
        case "$pkg" in ''|'#'*) continue ;; esac
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done < "$ROOT/scripts/packages.txt"
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build_preset <preset> [cmake options...]
build_preset() {
    local preset=$1
    shift
    cmake --preset "$preset" -S "$ROOT" "$@" >/dev/null
    cmake --build --preset "$preset" -j "$JOBS"
}

# Runs a command under a virtual X display when there is no display.
with_display() {
    if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
        "$@"
    else
        xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
    fi
}

# Makes sure a sound server answers and has a sink, so listening runs for real
# on machines without a sound card. As root the server needs its own runtime
# path; PULSE_SERVER points the tests at it. Safe to call again.
ensure_sound_server() {
    command -v pulseaudio >/dev/null 2>&1 || return 0
    if ! pactl info >/dev/null 2>&1; then
        export PULSE_RUNTIME_PATH="${PULSE_RUNTIME_PATH:-/tmp/veldanor-pulse-$(id -u)}"
        export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"
        if ! pactl info >/dev/null 2>&1; then
            mkdir -p -m 700 "$PULSE_RUNTIME_PATH"
            pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load=module-native-protocol-unix \
                >/dev/null 2>&1 || true
            local i
            for i in $(seq 50); do
                pactl info >/dev/null 2>&1 && break
                sleep 0.1
            done
        fi
    fi
    pactl info >/dev/null 2>&1 || { echo "No sound server; listening tests will be skipped."; return 0; }
    if [ -z "$(pactl list short sinks 2>/dev/null)" ]; then
        pactl load-module module-null-sink sink_name=veldanor_null >/dev/null
        pactl set-default-sink veldanor_null
    fi
    # A microphone for talk: a null source when the server has none of its own.
    if ! pactl list short sources 2>/dev/null | grep -qv '\.monitor'; then
        pactl load-module module-null-source source_name=veldanor_mic >/dev/null
        pactl set-default-source veldanor_mic
    fi
}
