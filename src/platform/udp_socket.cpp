/*
 * Wraps a non-blocking datagram socket and turns its readiness into messages posted to a
 * registered thread. Open binds the socket and starts a watcher that polls it beside a wake pipe.
 * When a datagram waits, the watcher posts one read message and stops asking about the socket;
 * ReceiveFrom clears that flag and wakes it to look again. Close raises the stop flag, wakes the
 * watcher and joins it.
 */
#include "platform/udp_socket.h"

#include "platform/message_queue.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace platform {

namespace {

sockaddr_in ToSockaddr(const Ipv4Endpoint& e)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(e.port);
    std::memcpy(&a.sin_addr, e.address, 4);
    return a;
}

Ipv4Endpoint FromSockaddr(const sockaddr_in& a)
{
    Ipv4Endpoint e;
    std::memcpy(e.address, &a.sin_addr, 4);
    e.port = ntohs(a.sin_port);
    return e;
}

}  // namespace

// The watcher thread waits on the socket and on a wake pipe; it posts one
// read notification per waiting datagram until the owner receives.
struct UdpSocket::State {
    int fd = -1;
    int wake[2] = {-1, -1};
    std::thread watcher;
    std::mutex mutex;
    uint32_t threadId = 0;
    uint32_t messageId = 0;
    // Set once the watcher has seen a waiting datagram, cleared by ReceiveFrom.
    std::atomic<bool> readPosted{false};
    std::atomic<bool> stop{false};

    // Copies the target under the lock but posts after releasing it, so the mutex is not held
    // during PostMessage. A thread id of 0 means no one has registered, and nothing is posted.
    void Post(uint16_t kind)
    {
        uint32_t thread, message;
        {
            std::lock_guard<std::mutex> lock(mutex);
            thread = threadId;
            message = messageId;
        }
        if (thread) PostMessage(thread, {message, uintptr_t(fd), intptr_t(kind)});
    }

    void Watch()
    {
        for (;;) {
            // With no events asked for, an unread datagram does not end the poll; asking for
            // POLLIN while it lies there would return at once each time and spin.
            pollfd fds[2] = {{fd, short(readPosted.load() ? 0 : POLLIN), 0}, {wake[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents & POLLIN) {
                char drain[64];
                // The pipe is non-blocking, so this ends when it is empty, and several wakes
                // collapse into one.
                while (read(wake[0], drain, sizeof drain) > 0) {}
            }
            // Looked at only after the drain: a close sets the flag before it
            // writes its wake byte, so a byte drained here was written with
            // the flag already set, and one written later wakes the next poll.
            if (stop.load()) return;
            if ((fds[0].revents & POLLIN) && !readPosted.exchange(true)) Post(kSocketRead);
        }
    }

    // The result may be ignored: a full pipe already holds bytes that will wake the watcher.
    void Wake()
    {
        const char c = 1;
        (void)!write(wake[1], &c, 1);
    }
};

UdpSocket::UdpSocket() = default;

UdpSocket::~UdpSocket() { Close(); }

bool UdpSocket::Open(const Ipv4Endpoint& bindTo)
{
    Close();
    auto s = std::make_unique<State>();
    s->fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s->fd < 0) return false;
    const sockaddr_in a = ToSockaddr(bindTo);
    if (bind(s->fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 ||
        pipe2(s->wake, O_NONBLOCK | O_CLOEXEC) != 0) {
        ::close(s->fd);
        return false;
    }
    // The watcher keeps a plain pointer. The State keeps its address when the unique_ptr moves,
    // and Close joins the thread before freeing it.
    State* raw = s.get();
    s->watcher = std::thread([raw] { raw->Watch(); });
    state_ = std::move(s);
    return true;
}

void UdpSocket::Close()
{
    if (!state_) return;
    state_->stop = true;
    state_->Wake();
    // Joined before the descriptors close, so the watcher cannot poll a number the system has
    // since reused.
    state_->watcher.join();
    ::close(state_->fd);
    ::close(state_->wake[0]);
    ::close(state_->wake[1]);
    state_.reset();
}

bool UdpSocket::IsOpen() const { return state_ != nullptr; }

Ipv4Endpoint UdpSocket::LocalEndpoint() const
{
    if (!state_) return {};
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (getsockname(state_->fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) return {};
    return FromSockaddr(a);
}

void UdpSocket::Notify(uint32_t threadId, uint32_t messageId)
{
    if (!state_) return;
    {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->threadId = threadId;
        state_->messageId = messageId;
    }
    // A datagram socket can always take the next send.
    state_->Post(kSocketWrite);
    state_->Wake();
}

bool UdpSocket::SendTo(const Ipv4Endpoint& to, const void* data, size_t size)
{
    if (!state_) return false;
    const sockaddr_in a = ToSockaddr(to);
    return sendto(state_->fd, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&a), sizeof a) ==
           ssize_t(size);
}

std::optional<size_t> UdpSocket::ReceiveFrom(void* buffer, size_t size, Ipv4Endpoint& from)
{
    if (!state_) return std::nullopt;
    sockaddr_in a{};
    socklen_t length = sizeof a;
    // MSG_TRUNC gives the datagram's whole length even when it was cut.
    const ssize_t got = recvfrom(state_->fd, buffer, size, MSG_TRUNC, reinterpret_cast<sockaddr*>(&a), &length);
    // Cleared even when the receive failed, so that also re-enables the notification. With two
    // datagrams waiting, the first receive clears the flag, the wake restarts the poll with
    // POLLIN, and the second gets its own message.
    state_->readPosted = false;
    state_->Wake();
    if (got < 0) return std::nullopt;
    from = FromSockaddr(a);
    return size_t(got);
}

std::optional<Ipv4Endpoint> ParseIpv4(const std::string& text)
{
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return std::nullopt;
    Ipv4Endpoint e;
    std::memcpy(e.address, &a, 4);
    return e;
}

std::optional<Ipv4Endpoint> ResolveIpv4(const std::string& hostName)
{
    if (hostName.empty()) return std::nullopt;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || !found) return std::nullopt;
    Ipv4Endpoint e = FromSockaddr(*reinterpret_cast<const sockaddr_in*>(found->ai_addr));
    e.port = 0;
    freeaddrinfo(found);
    return e;
}

std::optional<Ipv4Endpoint> OwnIpv4Address()
{
    char name[501] = {};
    // One byte less than the array holds, so the zeroed last byte ends a name that was cut.
    if (gethostname(name, 500) != 0 || name[0] == '\0') return std::nullopt;
    return ResolveIpv4(name);
}

}  // namespace platform
