// Measures, from outside and on a Wayland compositor (scripts/with-weston), how long a
// program takes from process start to the first frame the compositor gets, and its peak
// resident memory. Wayland has no DAMAGE to watch, so the frame is seen in the client's own
// protocol log (WAYLAND_DEBUG=client, read through a pipe as it is written): the first
// wl_surface.commit after a buffer was attached. The log costs every program alike.
//
// usage: wayland-startup-probe RUNS BARE FLOOR PROGRAM
//
// Runs BARE (a bare window), FLOOR (a window with PROGRAM's widgets and no logic) and
// PROGRAM in turn RUNS times each (after one discarded warm-up each), and gives every
// figure as a ratio to FLOOR's. The programs get this probe's environment.
#include "figures.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using figures::Clock;
using figures::die;
using figures::msSince;

// The log's lines as they come; a child writing into a full pipe would stall.
class LineReader {
public:
    explicit LineReader(int fd)
        : fd_(fd)
    {
    }

    // The next whole line, or false after the timeout or at the end.
    bool next(std::string &line, int timeoutMs)
    {
        for (;;) {
            if (const auto end = pending_.find('\n'); end != std::string::npos) {
                line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return true;
            }
            pollfd fd{fd_, POLLIN, 0};
            if (poll(&fd, 1, timeoutMs) <= 0)
                return false;
            char buffer[65536];
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                return false;
            pending_.append(buffer, static_cast<std::size_t>(got));
        }
    }

    void drain(int forMs)
    {
        const auto start = Clock::now();
        std::string line;
        while (msSince(start) < forMs)
            next(line, std::max(1, forMs - static_cast<int>(msSince(start))));
    }

private:
    int fd_;
    std::string pending_;
};

struct Started {
    pid_t pid = 0;
    int log = -1;
    std::unique_ptr<LineReader> reader;
    double framedMs = 0;
    double cpuToFramedMs = 0; // the process's own CPU time up to its first frame
};

Started start(const std::string &path)
{
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        die("no pipe");
    Started s;
    const auto t0 = Clock::now();
    s.pid = fork();
    if (s.pid == 0) {
        dup2(pipeFds[1], STDERR_FILENO);
        setenv("WAYLAND_DEBUG", "client", 1);
        execl(path.c_str(), path.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    s.log = pipeFds[0];
    s.reader = std::make_unique<LineReader>(s.log);
    bool attached = false;
    std::string line;
    while (s.framedMs == 0) {
        if (msSince(t0) > 20000)
            die(path + ": no frame after 20 s");
        if (!s.reader->next(line, 100)) {
            if (int status = 0; waitpid(s.pid, &status, WNOHANG) == s.pid)
                die(path + ": ended before its first frame");
            continue;
        }
        if (line.find("-> wl_surface@") == std::string::npos)
            continue;
        if (line.find(".attach(wl_buffer@") != std::string::npos)
            attached = true;
        else if (attached && line.find(".commit()") != std::string::npos) {
            s.framedMs = msSince(t0);
            s.cpuToFramedMs = figures::cpuMs(s.pid);
        }
    }
    return s;
}

// Ends the program and returns its peak resident memory in KiB, as the kernel counted it.
long stop(Started &s)
{
    kill(s.pid, SIGTERM);
    s.reader->drain(50);
    int status = 0;
    rusage usage{};
    if (wait4(s.pid, &status, 0, &usage) != s.pid)
        die("lost a child process");
    s.reader.reset();
    close(s.log);
    return usage.ru_maxrss;
}

struct Series {
    std::vector<double> framed, cpu, peakMiB;
};

} // namespace

int main(int argc, char **argv)
{
    using figures::names;
    using figures::Programs;
    if (argc != 2 + Programs)
        die("usage: wayland-startup-probe RUNS BARE FLOOR PROGRAM");
    const int runs = std::atoi(argv[1]);
    if (runs < 1)
        die("RUNS must be at least 1");
    if (!std::getenv("WAYLAND_DISPLAY"))
        die("no WAYLAND_DISPLAY (run under scripts/with-weston)");
    const std::string paths[Programs] = {argv[2], argv[3], argv[4]};
    signal(SIGPIPE, SIG_IGN);

    Series series[Programs];
    for (int run = 0; run <= runs; ++run) {
        for (int which = 0; which < Programs; ++which) {
            // Rotate the order, so that each program starts first, second and last alike.
            const int p = (which + run) % Programs;
            Started s = start(paths[p]);
            s.reader->drain(400); // let it settle before its peak memory is taken
            const long peakKiB = stop(s);
            if (run == 0)
                continue; // warm-up: disk cache and font cache
            series[p].framed.push_back(s.framedMs);
            series[p].cpu.push_back(s.cpuToFramedMs);
            series[p].peakMiB.push_back(static_cast<double>(peakKiB) / 1024.0);
            std::printf("run %2d  %-12s first frame %6.1f ms  CPU %6.1f ms  peak RSS %5.1f MiB\n", run, names[p],
                        s.framedMs, s.cpuToFramedMs, static_cast<double>(peakKiB) / 1024.0);
        }
    }
    const figures::Table<Series> table(series, runs);
    table.row("start to first frame (ms)", &Series::framed);
    table.row("CPU time until first frame (ms)", &Series::cpu);
    table.row("peak resident memory (MiB)", &Series::peakMiB);
    return 0;
}
