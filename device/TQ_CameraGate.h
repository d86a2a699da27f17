// The binding between the session libraries' plain callbacks and a camera.
// The libraries get an identifier as user pointer, never the camera's
// address: a callback finds its camera through the gate, and a camera that
// closes its gate waits for the callbacks already inside it before it goes.
#pragma once

#include <cstdint>

class TQ_Camera;

namespace tq_gate {

// Opens a gate for the camera; the result is the user pointer to register.
void *open(TQ_Camera *camera);
// No callback enters after this; returns once none is inside. Queued calls
// posted to the calling thread are delivered meanwhile, so a callback that
// waits for this thread (a blocking queued connection) can finish.
void close(void *token);

// A callback's pass into its camera; empty when the gate is closed.
class Pass {
public:
    explicit Pass(void *token);
    ~Pass();
    Pass(const Pass &) = delete;
    Pass &operator=(const Pass &) = delete;
    TQ_Camera *camera() const { return m_camera; }

private:
    void *m_token = nullptr;
    TQ_Camera *m_camera = nullptr;
};

} // namespace tq_gate
