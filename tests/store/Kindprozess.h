#pragma once

// A worker process of the multi-process tests: one workstation in a process of its own.

#include <QString>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>

#include <sys/prctl.h>
#include <unistd.h>

// Forks a worker that runs `arbeit` and ends with its answer (3 when it threw, the
// reason on standard error after `name`). The worker dies with its parent (a test
// timeout that kills the parent leaves no worker behind) and ends without running the
// parent's destructors, which would remove the parent's temporary folders. Returns the
// worker's pid, or -1 when fork failed (the reason on standard error).
inline pid_t KindStarten(const QString& name, const std::function<int()>& arbeit) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t eltern = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        std::fprintf(stderr, "fork: %s\n", std::strerror(errno));
        return -1;
    }
    if (pid > 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != eltern)
        ::_exit(3);
    int ergebnis = 3;
    try {
        ergebnis = arbeit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name.toLocal8Bit().constData(), e.what());
    }
    std::fflush(stderr);
    ::_exit(ergebnis);
}
