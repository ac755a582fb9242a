// The addresses a session keeps and hands to the server process, and the
// "host:port" texts a player types or a peer's address holds: any bytes are
// read or refused, what is read writes back to the same bytes, and a parsed
// text splits where its last colon stands.
#include "fuzz_harness.h"

#include "net/connection_kind_id.h"
#include "net/session_slots.h"
#include "platform/session_transport.h"

#include <algorithm>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    int kind = -1;
    std::string element;
    if (ReadSessionAddress(bytes, kind, element)) {
        if (!IsConnectionKind(kind) || element.find('\0') != std::string::npos) __builtin_trap();
        // The text ends at its first zero; what follows is not part of it.
        const std::vector<uint8_t> again = MakeSessionAddress(kind, element);
        if (again.size() > bytes.size() || !std::equal(again.begin(), again.end() - 1, bytes.begin()))
            __builtin_trap();
    }
    for (const std::string& text : {element, std::string(data, data + size)}) {
        std::string host;
        uint16_t port = 0;
        if (!platform::ParseSessionAddress(text, host, port, 29680)) continue;
        const size_t colon = text.rfind(':');
        if (colon == std::string::npos) {
            if (host != text || port != 29680) __builtin_trap();
        } else if (host != text.substr(0, colon) || std::stoul(text.substr(colon + 1)) != port) {
            __builtin_trap();
        }
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds()
{
    return {MakeSessionAddress(IdIndex(ConnectionKindId::Internet), "127.0.0.1:2300"), MakeSessionAddress(IdIndex(ConnectionKindId::Lan), "192.168.1.20"),
            MakeSessionAddress(IdIndex(ConnectionKindId::Serial), ""), MakeSessionAddress(IdIndex(ConnectionKindId::TcpIp), "example.org:65535")};
}
