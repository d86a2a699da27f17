// A set of emulated devices from one configuration, and the text control
// interface that tests and the demo drive them with.
#pragma once

#include "emulator/device.h"

#include <memory>
#include <string>
#include <vector>

namespace emulator {

class Emulator {
public:
    explicit Emulator(std::shared_ptr<FrameSource> source = defaultFrameSource()) : source_(std::move(source)) {}
    ~Emulator() { stop(); }

    // Starts one device per configuration; on failure nothing stays running.
    bool start(const std::vector<DeviceConfig> &configs, std::string *error = nullptr);
    void stop();

    std::size_t size() const { return devices_.size(); }
    EmulatedDevice *device(std::size_t index) { return index < devices_.size() ? devices_[index].get() : nullptr; }
    // By name, or by index written as a number.
    EmulatedDevice *find(const std::string &nameOrIndex);

    // Runs one control command and returns its answer: lines ending in "ok"
    // or a line starting with "error". "help" lists the commands.
    std::string control(const std::string &line);

private:
    std::shared_ptr<FrameSource> source_;
    std::vector<std::unique_ptr<EmulatedDevice>> devices_;
};

} // namespace emulator
