# Sourced by test.sh: when no sound server answers (CI), starts a private
# PulseAudio with a null sink and a null source, so audio output and the
# talk microphone run for real. stop_null_audio ends only the server this
# script started.
NULL_AUDIO_PID=""

start_null_audio() {
    command -v pulseaudio >/dev/null 2>&1 || return 0
    if pactl info >/dev/null 2>&1; then
        return 0
    fi
    local run="$ROOT/build/null-audio"
    mkdir -p "$run"
    export XDG_RUNTIME_DIR="$run"
    export PULSE_RUNTIME_PATH="$run/pulse"
    pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes --disable-shm=yes \
        --load="module-native-protocol-unix auth-anonymous=1" \
        --load="module-null-sink sink_name=veldanor_speaker" \
        --load="module-null-source source_name=veldanor_mic" >/dev/null 2>&1 || {
        echo "null audio: PulseAudio did not start; audio tests skip" >&2
        return 0
    }
    local i
    for i in $(seq 1 50); do
        pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    NULL_AUDIO_PID=$(cat "$PULSE_RUNTIME_PATH/pid" 2>/dev/null || true)
    # Tests move HOME; the socket and anonymous access keep them connected.
    export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"
}

stop_null_audio() {
    if [ -n "$NULL_AUDIO_PID" ]; then
        kill "$NULL_AUDIO_PID" 2>/dev/null || true
        NULL_AUDIO_PID=""
    fi
}
