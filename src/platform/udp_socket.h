// A non-blocking IPv4 UDP socket whose readiness reaches a thread as posted
// messages, as a socket registered for window notifications does: a read
// notification when a datagram waits (again after each receive), a write
// notification each time the socket is registered again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// An IPv4 address and port; the address in network order as four bytes.
struct Ipv4Endpoint {
    uint8_t address[4] = {};
    uint16_t port = 0;  // host order
    bool operator==(const Ipv4Endpoint&) const = default;
};

// Notification kinds, in the message's lparam low 16 bits (wparam: the
// socket).
constexpr uint16_t kSocketRead = 1;
constexpr uint16_t kSocketWrite = 2;

class UdpSocket {
public:
    UdpSocket();
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Opens the socket and binds it; port 0 takes one the system chooses.
    bool Open(const Ipv4Endpoint& bindTo);
    void Close();
    bool IsOpen() const;
    // The bound address and port (the chosen port after binding to 0).
    Ipv4Endpoint LocalEndpoint() const;

    // Posts `messageId` to thread `threadId` for read and write readiness
    // (wparam: kind). Registering again posts a write notification.
    void Notify(uint32_t threadId, uint32_t messageId);

    // Sends one datagram; false when it could not go out now.
    bool SendTo(const Ipv4Endpoint& to, const void* data, size_t size);
    // Receives one datagram into `buffer`; its full length (which may exceed
    // `size`: the datagram was cut short) and its sender. Nothing when none
    // waits. Re-enables the read notification.
    std::optional<size_t> ReceiveFrom(void* buffer, size_t size, Ipv4Endpoint& from);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The first IPv4 address of this machine's host name; nothing when the name
// does not resolve.
std::optional<Ipv4Endpoint> OwnIpv4Address();
// A dotted IPv4 address ("10.0.0.1"); nothing when it is not one.
std::optional<Ipv4Endpoint> ParseIpv4(const std::string& text);
// The first IPv4 address of a host name; nothing when it does not resolve.
std::optional<Ipv4Endpoint> ResolveIpv4(const std::string& hostName);

}  // namespace platform
