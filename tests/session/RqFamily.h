// The session family by handle over an address, against the emulated camera
// in this process on loopback.
#pragma once

#include "session/rq_appsdk.h"

#include "emulator/emulator.h"

#include "SessionRecorder.h"
#include "TestWait.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace sessiontest {

class RqFamily {
public:
    static emulator::DeviceConfig cameraConfig()
    {
        emulator::DeviceConfig c = streamingCamera("cam");
        c.users = {{"admin", "right-pw", 1}, {"guest", "guest-pw", 3}};
        c.series = 'B';
        return c;
    }

    void open()
    {
        Session_SetTimeouts(kKeepAliveMs, kLinkLossMs, testsupport::scaledMs(2000), testsupport::scaledMs(2000));
        ASSERT_TRUE(emu.start({cameraConfig()}));
        dev = emu.device(0);
        ASSERT_EQ(RQ_CreateHandle(&handle), 0);
        ASSERT_NE(handle, 0);
        rec = std::make_unique<Recorder>(handle);
    }
    void close()
    {
        if (handle)
            RQ_ReleaseHandle(&handle);
        emu.stop();
    }

    TQ_RQConnectInfo info(const char *user = "admin", const char *password = "right-pw", std::uint16_t port = 0)
    {
        TQ_RQConnectInfo i;
        std::memset(&i, 0, sizeof(i));
        std::strcpy(i.address, "127.0.0.1");
        i.port = port ? port : dev->port();
        std::strcpy(i.user, user);
        std::strcpy(i.password, password);
        return i;
    }
    // A fresh recorder for the next connect. Registrations outlive a session,
    // so the new one takes over before the old one goes away.
    void renew()
    {
        auto next = std::make_unique<Recorder>(handle);
        next->attach();
        rec = std::move(next);
    }
    // Connects the way the client does: callbacks after connect returned.
    void connectOnline()
    {
        const TQ_RQConnectInfo i = info();
        ASSERT_EQ(RQ_Connect(handle, &i), 0);
        rec->attach();
        ASSERT_TRUE(rec->waitStatus(SESSION_STATUS_CONNECTED)) << "statuses: " << rec->statusText();
    }
    int disconnect() { return RQ_Disconnect(handle); }

    emulator::Emulator emu;
    emulator::EmulatedDevice *dev = nullptr;
    int handle = 0;
    std::unique_ptr<Recorder> rec;
};

} // namespace sessiontest
