/*
 * Relays one client at a time to a server on the loopback address and slows the answers down. The
 * constructor binds the listener to a port the system picks and starts the thread last, when the
 * socket and port_ are ready for it. The thread accepts a client and stays in weiterleiten until
 * either side closes, a send fails or ende_ is set. ende_ is atomic because the destructor sets it
 * from another thread; it joins before it closes the listener, which the thread still polls until
 * then.
 */
#include "Drosselproxy.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in lokal(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    return a;
}

bool alles(int fd, const char* daten, ssize_t n) {
    while (n > 0) {
        // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would end the
        // whole test program. send may take only a part, hence the loop.
        const ssize_t w = ::send(fd, daten, static_cast<size_t>(n), MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        daten += w;
        n -= w;
    }
    return true;
}

} // namespace

TDrosselproxy::TDrosselproxy(int zielport, std::int64_t frei, int bytesProSekunde)
    : zielport_(zielport), frei_(frei), rate_(bytesProSekunde) {
    lauscher_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = lokal(0);
    socklen_t laenge = sizeof a;
    if (lauscher_ < 0 || ::bind(lauscher_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(lauscher_, 4) != 0 ||
        ::getsockname(lauscher_, reinterpret_cast<sockaddr*>(&a), &laenge) != 0)
        throw std::runtime_error("Drosselproxy: kein Port");
    port_ = ntohs(a.sin_port);
    faden_ = std::thread([this] { laufen(); });
}

TDrosselproxy::~TDrosselproxy() {
    ende_ = true;
    faden_.join();
    ::close(lauscher_);
}

void TDrosselproxy::laufen() {
    while (!ende_) {
        pollfd p{lauscher_, POLLIN, 0};
        // The 50 ms bound how long the destructor waits for an idle thread.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int kunde = ::accept4(lauscher_, nullptr, nullptr, SOCK_CLOEXEC);
        if (kunde < 0)
            continue;
        weiterleiten(kunde);
        ::close(kunde);
    }
}

void TDrosselproxy::weiterleiten(int kunde) {
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in ziel = lokal(zielport_);
    if (server < 0 ||
        ::connect(server, reinterpret_cast<const sockaddr*>(&ziel), sizeof ziel) != 0) {
        if (server >= 0)
            ::close(server);
        return;
    }
    using Uhr = std::chrono::steady_clock;
    // The pause between two throttled bytes: at 50 bytes per second 1000000 / 50 = 20000
    // microseconds. rate_ is the divisor and must not be zero.
    const auto abstand = std::chrono::microseconds(1000000 / rate_);
    std::int64_t gesendet = 0;
    std::string wartend; // read from the server, not yet passed on
    auto naechstes = Uhr::now();
    char puffer[16384];
    while (!ende_) {
        // The server is asked for more only when wartend is empty, so a slow client holds the
        // server back and no more than one buffer piles up here.
        pollfd p[2] = {{kunde, POLLIN, 0},
                       {server, static_cast<short>(wartend.empty() ? POLLIN : 0), 0}};
        ::poll(p, 2, 10);
        if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(kunde, puffer, sizeof puffer, 0);
            if (n <= 0 || !alles(server, puffer, n))
                break;
        }
        if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(server, puffer, sizeof puffer, 0);
            if (n <= 0)
                break;
            wartend.append(puffer, static_cast<size_t>(n));
        }
        // Freely up to `frei_`, then one byte whenever its time has come.
        while (!wartend.empty()) {
            std::size_t n = 0;
            // With frei_ = 100, 90 bytes sent and 30 waiting, 10 go out at once and the other 20
            // follow one by one.
            if (gesendet < frei_) {
                n = static_cast<std::size_t>(std::min<std::int64_t>(
                    frei_ - gesendet, static_cast<std::int64_t>(wartend.size())));
            } else if (Uhr::now() >= naechstes) {
                n = 1;
                naechstes = Uhr::now() + abstand;
            } else {
                break;
            }
            if (!alles(kunde, wartend.data(), static_cast<ssize_t>(n))) {
                ::close(server);
                return;
            }
            wartend.erase(0, n);
            gesendet += static_cast<std::int64_t>(n);
        }
    }
    ::close(server);
}
