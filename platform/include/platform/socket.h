// TCP sockets: a small blocking layer with timeouts, enough for the device
// sessions, the emulator and the probe.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Outcome of a socket call that may wait.
enum class IoResult { Ok, Timeout, Closed, Error };

class TcpSocket {
public:
    TcpSocket() = default;
    explicit TcpSocket(int fd) : fd_(fd) {}
    ~TcpSocket();
    TcpSocket(TcpSocket &&other) noexcept;
    TcpSocket &operator=(TcpSocket &&other) noexcept;
    TcpSocket(const TcpSocket &) = delete;
    TcpSocket &operator=(const TcpSocket &) = delete;

    // Resolves host (IPv4 address or name) and connects within timeoutMs.
    // Ok, Timeout, or Error (refused, unreachable, unresolvable).
    // A set cancel flag ends the wait early with Timeout.
    IoResult connect(const std::string &host, std::uint16_t port, int timeoutMs,
                     const std::atomic<bool> *cancel = nullptr);

    // Sends every byte, waiting at most timeoutMs in total.
    IoResult sendAll(const void *data, std::size_t n, int timeoutMs);
    // Receives exactly n bytes, waiting at most timeoutMs in total.
    // Closed when the peer ended the stream before n bytes came.
    IoResult recvAll(void *data, std::size_t n, int timeoutMs);
    // Waits at most timeoutMs until data (or end of stream) can be read.
    IoResult waitReadable(int timeoutMs);

    // Wakes any thread blocked in this socket; the descriptor stays open.
    void shutdown();
    void close();
    bool valid() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Port of the local end, 0 when unknown.
    std::uint16_t localPort() const;

private:
    int fd_ = -1;
};

class TcpListener {
public:
    TcpListener() = default;
    ~TcpListener();
    TcpListener(const TcpListener &) = delete;
    TcpListener &operator=(const TcpListener &) = delete;

    // Binds address:port (port 0 picks a free one) and listens.
    bool listen(const std::string &address, std::uint16_t port, int backlog = 16);
    // Waits at most timeoutMs for a connection.
    IoResult accept(TcpSocket *out, int timeoutMs);
    std::uint16_t port() const { return port_; }
    // Wakes a thread blocked in accept; later accepts fail.
    void shutdown();
    void close();
    bool valid() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

} // namespace platform
