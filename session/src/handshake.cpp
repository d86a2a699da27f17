/*
 * Runs both ends of a password login that gives client and device matching session keys without
 * sending the password. The client sends a hello, the server answers with a challenge, and both
 * hash the exact bytes of these two messages into a transcript. deriveKeys() mixes the transcript
 * with the key exchange result and the Argon2id password key, so the proofs match only when all
 * three agree. The calls go in the order hello, onHello, onChallenge, onProof and
 * checkDeviceProof, since later steps rely on state left by earlier ones.
 */
#include "session/handshake.h"

#include <sodium.h>

#include <cstring>
#include <mutex>

namespace session {

namespace {

// Fixed cost of the password key. A peer never chooses it, so a hostile
// device cannot make a client burn memory or time.
constexpr unsigned long long kPwOps = 3;
// This is 4 MiB. Both costs shape the derived key, so changing either one makes keys derived
// earlier stop matching.
constexpr std::size_t kPwMem = 4u * 1024 * 1024;

void keyedHash(std::uint8_t out[32], const std::uint8_t key[32], const char *label, const std::uint8_t *a,
               std::size_t an, const std::uint8_t *b = nullptr, std::size_t bn = 0)
{
    crypto_generichash_state st;
    crypto_generichash_init(&st, key, 32, 32);
    // The + 1 hashes the label's closing NUL as well, so label "ab" with data "c" gives another
    // result than label "a" with data "bc".
    crypto_generichash_update(&st, reinterpret_cast<const unsigned char *>(label), std::strlen(label) + 1);
    if (a)
        crypto_generichash_update(&st, a, an);
    if (b)
        crypto_generichash_update(&st, b, bn);
    crypto_generichash_final(&st, out, 32);
}

// Everything both sides derive once the transcript, the key exchange and the
// password key are known. rx/tx are the client's view of the exchange.
void deriveKeys(SessionKeys *k, const std::uint8_t pwKey[32], const std::uint8_t transcript[32],
                const std::uint8_t clientRx[32], const std::uint8_t clientTx[32])
{
    std::uint8_t dh[64];
    // Both sides must put the halves in the client's order, because swapped halves give a
    // different master.
    std::memcpy(dh, clientRx, 32);
    std::memcpy(dh + 32, clientTx, 32);
    std::uint8_t master[32];
    keyedHash(master, pwKey, "veldanor-session master", transcript, 32, dh, sizeof(dh));
    // These four outputs share one key and input and differ only by label, so the labels must stay
    // distinct and be the same on both sides.
    keyedHash(k->clientToDevice, master, "client to device", nullptr, 0);
    keyedHash(k->deviceToClient, master, "device to client", nullptr, 0);
    keyedHash(k->clientProof, master, "client proof", nullptr, 0);
    keyedHash(k->deviceProof, master, "device proof", nullptr, 0);
    sodium_memzero(master, sizeof(master));
    sodium_memzero(dh, sizeof(dh));
}

void transcriptHash(std::uint8_t out[32], const std::vector<std::uint8_t> &hello, const std::uint8_t *challenge,
                    std::size_t challengeLen)
{
    crypto_generichash_state st;
    crypto_generichash_init(&st, nullptr, 0, 32);
    crypto_generichash_update(&st, hello.data(), hello.size());
    crypto_generichash_update(&st, challenge, challengeLen);
    crypto_generichash_final(&st, out, 32);
}

// Salt answered for unknown users: stable per name within a run, so a probe
// cannot tell known from unknown names by the challenge.
const std::uint8_t *decoySecret()
{
    static std::uint8_t secret[32];
    static std::once_flag once;
    std::call_once(once, [] { randombytes_buf(secret, sizeof(secret)); });
    return secret;
}

} // namespace

bool cryptoInit()
{
    // sodium_init() gives 0 the first time, 1 if already done and -1 on failure. The static keeps
    // the first result for the whole run, a failure included.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

bool derivePasswordKey(const std::string &password, const std::uint8_t salt[wire::kSaltSize],
                       std::uint8_t out[wire::kKeySize])
{
    if (!cryptoInit())
        return false;
    // A failure here usually means the memory could not be had. A wrong password is no error; it
    // just gives another key.
    return crypto_pwhash(out, wire::kKeySize, password.data(), password.size(), salt, kPwOps, kPwMem,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

void SessionKeys::wipe()
{
    // Zeroes the object as raw bytes, so SessionKeys must stay plain data with no member that owns
    // memory.
    sodium_memzero(this, sizeof(*this));
}

ClientHandshake::ClientHandshake(std::string user, std::string password)
    : user_(std::move(user)), password_(std::move(password))
{
}

ClientHandshake::~ClientHandshake()
{
    sodium_memzero(password_.data(), password_.size());
    sodium_memzero(sk_, sizeof(sk_));
    keys_.wipe();
}

bool ClientHandshake::hello(std::vector<std::uint8_t> *body)
{
    if (!cryptoInit() || user_.size() > wire::kMaxUser)
        return false;
    // Every hello gets a new key pair and nonce, so a challenge that answers an earlier hello no
    // longer fits.
    crypto_kx_keypair(pk_, sk_);
    helloBody_.clear();
    helloBody_.push_back(wire::kProtocolVersion);
    // The length travels in one byte, so kMaxUser must not go above 255.
    helloBody_.push_back(static_cast<std::uint8_t>(user_.size()));
    helloBody_.insert(helloBody_.end(), user_.begin(), user_.end());
    std::uint8_t nonce[wire::kNonceSize];
    randombytes_buf(nonce, sizeof(nonce));
    helloBody_.insert(helloBody_.end(), nonce, nonce + sizeof(nonce));
    helloBody_.insert(helloBody_.end(), pk_, pk_ + sizeof(pk_));
    *body = helloBody_;
    return true;
}

bool ClientHandshake::onChallenge(const std::uint8_t *body, std::size_t n, std::vector<std::uint8_t> *proof)
{
    // An empty helloBody_ means hello() has not run and there is no key pair yet. The size is
    // tested before body[0] is read.
    if (helloBody_.empty() || n != wire::kChallengeSize || body[0] != wire::kProtocolVersion)
        return false;
    const std::uint8_t *devicePk = body + 1 + wire::kNonceSize;
    const std::uint8_t *salt = devicePk + 32;
    std::uint8_t rx[32], tx[32];
    if (crypto_kx_client_session_keys(rx, tx, pk_, sk_, devicePk) != 0)
        return false;
    std::uint8_t pwKey[32];
    if (!derivePasswordKey(password_, salt, pwKey))
        return false;
    std::uint8_t transcript[32];
    transcriptHash(transcript, helloBody_, body, n);
    deriveKeys(&keys_, pwKey, transcript, rx, tx);
    sodium_memzero(pwKey, sizeof(pwKey));
    sodium_memzero(rx, sizeof(rx));
    sodium_memzero(tx, sizeof(tx));
    proof->assign(keys_.clientProof, keys_.clientProof + wire::kProofSize);
    return true;
}

bool ClientHandshake::checkDeviceProof(const std::uint8_t *proof) const
{
    // Means something only after onChallenge() has succeeded, because that fills keys_.
    return sodium_memcmp(proof, keys_.deviceProof, wire::kProofSize) == 0;
}

ServerHandshake::ServerHandshake(Lookup lookup) : lookup_(std::move(lookup)) {}

ServerHandshake::~ServerHandshake()
{
    keys_.wipe();
}

bool ServerHandshake::onHello(const std::uint8_t *body, std::size_t n, std::vector<std::uint8_t> *challenge)
{
    if (!cryptoInit() || n < wire::kHelloMin || body[0] != wire::kProtocolVersion)
        return false;
    // For the user "admin" this is 5, so the nonce starts at offset 7 and the public key follows
    // it. The exact size test below refuses cut-off bodies as well as trailing bytes.
    const std::size_t userLen = body[1];
    if (userLen > wire::kMaxUser || n != wire::kHelloMin + userLen)
        return false;
    user_.assign(reinterpret_cast<const char *>(body + 2), userLen);
    if (user_.find('\0') != std::string::npos)
        return false;
    const std::uint8_t *clientPk = body + 2 + userLen + wire::kNonceSize;

    std::uint8_t salt[wire::kSaltSize];
    std::uint8_t pwKey[wire::kKeySize];
    known_ = lookup_ && lookup_(user_, salt, pwKey);
    // An unknown name still gets a challenge of the same layout. Its random password key gives
    // proofs the client cannot match, and known_ makes onProof() refuse in any case.
    if (!known_) {
        std::uint8_t h[32];
        keyedHash(h, decoySecret(), "decoy salt", reinterpret_cast<const std::uint8_t *>(user_.data()), user_.size());
        std::memcpy(salt, h, sizeof(salt));
        randombytes_buf(pwKey, sizeof(pwKey));
    }

    std::uint8_t pk[32], sk[32];
    crypto_kx_keypair(pk, sk);
    std::uint8_t rx[32], tx[32];
    const bool kxOk = crypto_kx_server_session_keys(rx, tx, pk, sk, clientPk) == 0;
    sodium_memzero(sk, sizeof(sk));
    if (!kxOk) {
        sodium_memzero(pwKey, sizeof(pwKey));
        return false;
    }

    challenge->clear();
    challenge->push_back(wire::kProtocolVersion);
    std::uint8_t nonce[wire::kNonceSize];
    randombytes_buf(nonce, sizeof(nonce));
    challenge->insert(challenge->end(), nonce, nonce + sizeof(nonce));
    challenge->insert(challenge->end(), pk, pk + sizeof(pk));
    challenge->insert(challenge->end(), salt, salt + sizeof(salt));

    std::vector<std::uint8_t> hello(body, body + n);
    std::uint8_t transcript[32];
    // The challenge must be complete by now, since the client hashes the whole body it receives.
    transcriptHash(transcript, hello, challenge->data(), challenge->size());
    // The device's tx is the client's rx.
    deriveKeys(&keys_, pwKey, transcript, tx, rx);
    sodium_memzero(pwKey, sizeof(pwKey));
    sodium_memzero(rx, sizeof(rx));
    sodium_memzero(tx, sizeof(tx));
    return true;
}

bool ServerHandshake::onProof(const std::uint8_t *body, std::size_t n)
{
    if (n != wire::kProofSize)
        return false;
    // Compared before known_ is looked at, so the comparison runs for unknown names too.
    const bool match = sodium_memcmp(body, keys_.clientProof, wire::kProofSize) == 0;
    return match && known_;
}

} // namespace session
