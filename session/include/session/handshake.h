// Login of the session protocol: mutual challenge-response over an ephemeral
// key exchange; the password never travels. Both sides end with one key per
// direction for the sealed frames.
#pragma once

#include "session/wire.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace session {

// Initialises libsodium once; false when it cannot be used.
bool cryptoInit();

// The password key: Argon2id over the password with the device's salt.
bool derivePasswordKey(const std::string &password, const std::uint8_t salt[wire::kSaltSize],
                       std::uint8_t out[wire::kKeySize]);

struct SessionKeys {
    std::uint8_t clientToDevice[wire::kKeySize] = {};
    std::uint8_t deviceToClient[wire::kKeySize] = {};
    std::uint8_t clientProof[wire::kProofSize] = {};
    std::uint8_t deviceProof[wire::kProofSize] = {};
    void wipe();
};

class ClientHandshake {
public:
    ClientHandshake(std::string user, std::string password);
    ~ClientHandshake();
    ClientHandshake(const ClientHandshake &) = delete;
    ClientHandshake &operator=(const ClientHandshake &) = delete;

    // False when the user name does not fit.
    bool hello(std::vector<std::uint8_t> *body);
    // Checks the device's challenge and answers with the proof. False: malformed.
    bool onChallenge(const std::uint8_t *body, std::size_t n, std::vector<std::uint8_t> *proof);
    // True when the device's proof (inside the welcome) matches.
    bool checkDeviceProof(const std::uint8_t *proof) const;
    const SessionKeys &keys() const { return keys_; }

private:
    std::string user_;
    std::string password_;
    std::vector<std::uint8_t> helloBody_;
    std::uint8_t pk_[32] = {}, sk_[32] = {};
    SessionKeys keys_;
};

class ServerHandshake {
public:
    // Gives the salt and password key of a user; false for an unknown user.
    using Lookup = std::function<bool(const std::string &user, std::uint8_t salt[wire::kSaltSize],
                                      std::uint8_t passwordKey[wire::kKeySize])>;
    explicit ServerHandshake(Lookup lookup);
    ~ServerHandshake();
    ServerHandshake(const ServerHandshake &) = delete;
    ServerHandshake &operator=(const ServerHandshake &) = delete;

    // Reads the hello and builds the challenge. False: malformed.
    bool onHello(const std::uint8_t *body, std::size_t n, std::vector<std::uint8_t> *challenge);
    // True when the client proved the password of a known user.
    bool onProof(const std::uint8_t *body, std::size_t n);
    const std::string &user() const { return user_; }
    const SessionKeys &keys() const { return keys_; }

private:
    Lookup lookup_;
    std::string user_;
    bool known_ = false;
    SessionKeys keys_;
};

} // namespace session
