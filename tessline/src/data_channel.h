// The two data threads of a session and the packet maker they share with writes.
#pragma once

#include <cstdint>

namespace tessline {

struct Session;
struct PacketNode;

// Makes a packet of size bytes with the channel's next write index and queues
// it in LL_Write. size, or -1 when memory runs out or the queue is full.
// Called with gSessionMutex held.
int QRVN_Write_Block(int handle, int channel, const void *data, int size);

// Packets LL_Write may hold before its sorted insert would refuse the next one.
constexpr std::uint32_t kWriteQueueLimit = 0x10000 / 3 + 1;

unsigned long QRVN_thread_send_DRW(void *arg);
unsigned long QRVN_thread_recv_DRW(void *arg);

// The protocol step of one received message, with gSessionMutex held; split out
// so the rules can be driven directly. True when the message is a sign of the
// peer's life (it restarts the silence count).
bool handleDataMessage(Session &s, std::uint8_t type, const std::uint8_t *payload, int size,
                       std::uint16_t *aliveCounter, int *timeoutCounter);
// handleDataMessage for a MSG_DRW whose data already lies in node (the
// sub-header apart, size the whole payload's): the node is kept or freed.
bool handleDataPacket(Session &s, const std::uint8_t *subHeader, int size, PacketNode *node,
                      std::uint16_t *aliveCounter, int *timeoutCounter);
// One pass of the send thread over every channel, with gSessionMutex held.
void sendPass(Session &s, std::uint16_t *passCounter);
// After anything that may give the send passes work, with gSessionMutex held:
// a send thread that sleeps through passes with nothing to do wakes for the
// next pass.
void wakeIdleSender(Session &s);
// Sends what is queued but never went out, with gSessionMutex held: an orderly
// close calls it last, so the peer meets the final bytes before the close.
void sendUnsent(Session &s);

} // namespace tessline
