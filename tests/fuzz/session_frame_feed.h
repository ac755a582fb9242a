// What the host and client frame targets share: a session transport with no
// network, put in the host's or a client's part, fed a sequence of steps.
//
// An input is a preamble (its first two bytes) and then steps, each a control
// byte, a 16-bit little-endian length and that many bytes. Bits 0-1 of the
// control byte choose one of four peers (the host's side), bits 2-3 what
// happens: 0 and 1 a frame from the peer, 2 the peer goes, 3 the local
// player's own call.
#pragma once

#include "platform/session_transport.h"
#include "platform/session_wire.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

struct SessionFrameFeed {
    static void OpenAsHost(SessionTransport& t, const SessionDesc& desc)
    {
        t.mode_ = SessionTransport::Mode::Host;
        t.desc_ = desc;
        t.nextId_ = 0x100;
    }
    static void OpenAsClient(SessionTransport& t, uint32_t pendingTag)
    {
        t.mode_ = SessionTransport::Mode::Client;
        t.joinState_ = 0;
        t.pendingTag_ = pendingTag;
    }
    static void Frame(SessionTransport& t, void* peer, const uint8_t* data, size_t size)
    {
        t.HandleFrame(peer, data, size);
    }
    static void PeerGone(SessionTransport& t, void* peer) { t.OnPeerGone(peer); }
    static size_t Players(const SessionTransport& t) { return t.players_.size(); }
    static const SessionDesc& Desc(const SessionTransport& t) { return t.desc_; }
    static bool Joined(const SessionTransport& t) { return t.joinState_ == 1; }

    // Host: every player a peer owns belongs to a joined peer, the count the
    // description gives is the players held, and groups hold only players.
    static bool HostConsistent(const SessionTransport& t)
    {
        for (const auto& [id, p] : t.players_)
            if (p.owner && !t.joined_.count(p.owner)) return false;
        for (const auto& [group, members] : t.groups_)
            for (uint32_t id : members)
                if (!t.players_.count(id)) return false;
        return t.desc_.currentPlayers == t.players_.size();
    }
};

struct FeedStep {
    uint8_t peer = 0;
    uint8_t action = 0;
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Runs `step` for every whole step after the preamble.
inline void ForEachFeedStep(const uint8_t* data, size_t size, const std::function<void(const FeedStep&)>& step)
{
    size_t at = 2;
    while (at + 3 <= size) {
        const uint8_t control = data[at];
        const size_t length = size_t(data[at + 1]) | size_t(data[at + 2]) << 8;
        at += 3;
        if (length > size - at) return;
        step(FeedStep{uint8_t(control & 3), uint8_t((control >> 2) & 3), data + at, length});
        at += length;
    }
}

// Builds an input: the preamble, then steps of frames or of bare bytes.
struct FeedWriter {
    std::vector<uint8_t> bytes;
    FeedWriter(uint8_t a, uint8_t b) : bytes{a, b} {}
    FeedWriter& Step(uint8_t peer, uint8_t action, const std::vector<uint8_t>& payload)
    {
        bytes.push_back(uint8_t(peer | action << 2));
        bytes.push_back(uint8_t(payload.size()));
        bytes.push_back(uint8_t(payload.size() >> 8));
        bytes.insert(bytes.end(), payload.begin(), payload.end());
        return *this;
    }
    FeedWriter& Frame(uint8_t peer, const TransportFrame& f) { return Step(peer, 0, EncodeFrame(f)); }
};

}  // namespace platform
