// A camera of the client connected to an in-process emulated device on
// loopback, for the stream tests.
#pragma once

#include "EmulatedCameras.h"
#include "TQ_Camera.h"
#include "emulator/emulator.h"

#include "TestWait.h"

#include <QtTest>

#include <memory>

// Holds both ends of one test connection: start() runs the emulator with a given configuration,
// builds the camera's record from that same configuration and waits for the link, and the
// destructor takes both down.
struct EmulatedCamera {
    // Not deleted here; null until start() has the emulator running.
    emulator::EmulatedDevice *device = nullptr;
    std::unique_ptr<emulator::Emulator> emu;
    std::unique_ptr<TQ_Camera> camera;

    static emulator::DeviceConfig config(int videoCodec = 2, int resolution = 1, int fps = 25)
    {
        return testsupport::CameraBuilder()
            .name("cam")
            .user("admin", "stream-test-pw")
            .series('X')
            .videoCodec(videoCodec)
            .resolution(resolution)
            .fps(fps)
            .keyInterval(fps)
            .audioCodec(258);
    }

    // Starts the device and brings the camera online; false on any failure.
    bool start(const emulator::DeviceConfig &cfg)
    {
        emu = std::make_unique<emulator::Emulator>();
        std::string error;
        if (!emu->start({cfg}, &error)) {
            qWarning() << "emulator:" << QString::fromStdString(error);
            return false;
        }
        device = emu->device(0);
        TQ_DeviceInfo rec;
        rec.name = QStringLiteral("emulated");
        rec.did = QStringLiteral("127.0.0.1");
        rec.port = device->port();
        rec.isp2p = 0;
        // Logs in as the first configured user, so cfg.users must not be empty.
        rec.user = QString::fromStdString(cfg.users.front().name);
        rec.pwd = QString::fromStdString(cfg.users.front().password);
        camera = std::make_unique<TQ_Camera>(rec);
        if (camera->connectToDevice() != 1)
            return false;
        // A result of 1 above means only that the attempt was accepted, so the online state is
        // awaited for up to 5 seconds.
        return testsupport::waitUntil([&] { return camera->isOnline(); }, 5000);
    }

    ~EmulatedCamera()
    {
        // The camera goes first, while the device it talks to still exists.
        camera.reset();
        emu.reset();
    }
};
