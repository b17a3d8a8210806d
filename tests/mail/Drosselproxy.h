#pragma once

// A relay on 127.0.0.1 in front of a test server, for a server that answers, but slowly:
// what the client sends goes on at once; what the server answers passes freely for its
// first `frei` bytes (enough for the TLS handshake and the login), then at
// `bytesProSekunde`. One connection at a time.

#include <atomic>
#include <cstdint>
#include <thread>

class TDrosselproxy {
public:
    TDrosselproxy(int zielport, std::int64_t frei, int bytesProSekunde);
    ~TDrosselproxy();
    TDrosselproxy(const TDrosselproxy&) = delete;
    TDrosselproxy& operator=(const TDrosselproxy&) = delete;

    int port() const { return port_; }

private:
    void laufen();
    void weiterleiten(int kunde);

    int zielport_;
    std::int64_t frei_;
    int rate_;
    int lauscher_ = -1;
    int port_ = 0;
    std::atomic<bool> ende_{false};
    std::thread faden_;
};
