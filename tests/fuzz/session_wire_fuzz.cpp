// The session transport's frames and enumeration datagrams: any bytes decode
// or are refused, and what decodes writes back to the same bytes.
#include "fuzz_harness.h"

#include <cstdlib>

#include "platform/session_wire.h"

using namespace platform;

// Tries each decoder in turn on the whole input, with no byte choosing between them, so a seed can
// be a bare frame or a bare datagram.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TransportFrame frame;
    if (DecodeFrame(data, size, frame)) {
        const std::vector<uint8_t> again = EncodeFrame(frame);
        // The comparison covers the full input, so a decoder that accepted trailing bytes without
        // keeping them would abort here.
        if (again != std::vector<uint8_t>(data, data + size)) std::abort();
    }
    SessionGuid app{};
    uint32_t nonce = 0;
    (void)DecodeProbe(data, size, app, nonce);
    SessionDesc desc;
    // The order of the && matters: nonce and desc are encoded only once the reply has decoded.
    if (DecodeProbeReply(data, size, nonce, desc) && EncodeProbeReply(nonce, desc) != std::vector<uint8_t>(data, data + size))
        std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    SessionDesc desc;
    desc.flags = kSessionClientServer;
    desc.application[0] = 1;
    desc.maxPlayers = 9;
    desc.name = "Game";
    desc.user = {0x3F, 0xFF, 0x41424344, 0x02030200};
    std::vector<std::vector<uint8_t>> seeds;
    TransportFrame f;
    f.kind = FrameKind::JoinRequest;
    f.guidA = desc.application;
    seeds.push_back(EncodeFrame(f));
    f = TransportFrame{};
    f.kind = FrameKind::CreatePlayer, f.tag = 1, f.name = "Ugg", f.data = std::vector<uint8_t>(16, 1);
    seeds.push_back(EncodeFrame(f));
    // Only kind and id change here; the tag, name and 16 data bytes stay from the CreatePlayer
    // frame above.
    f.kind = FrameKind::PlayerCreated, f.id = 0x100;
    seeds.push_back(EncodeFrame(f));
    f = TransportFrame{};
    f.kind = FrameKind::Send, f.from = 0x100, f.to = 1, f.data = {3, 0, 8, 0, 0, 0, 0, 0};
    seeds.push_back(EncodeFrame(f));
    // No reset before this one either, so from and to still hold the Send frame's values.
    f.kind = FrameKind::SetPlayerData, f.id = 0x100, f.data = std::vector<uint8_t>(284, 0);
    seeds.push_back(EncodeFrame(f));
    f = TransportFrame{};
    f.kind = FrameKind::JoinAccepted, f.desc = desc;
    // One player carries 64 bytes of data and the other none, which covers both a filled and an
    // empty list.
    f.players = {WirePlayer{1, 1, "Emberfall Server", std::vector<uint8_t>(64, 2)}, WirePlayer{0x100, 0, "Ugg", {}}};
    seeds.push_back(EncodeFrame(f));
    f = TransportFrame{};
    f.kind = FrameKind::Desc, f.desc = desc;
    seeds.push_back(EncodeFrame(f));
    f = TransportFrame{};
    f.kind = FrameKind::PlayerDestroyed, f.id = 0x100;
    seeds.push_back(EncodeFrame(f));
    seeds.push_back(EncodeProbe(desc.application, 42));
    seeds.push_back(EncodeProbeReply(42, desc));
    return seeds;
}
