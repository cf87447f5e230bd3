// Measures Windows programs under Wine from the Linux side, as startup-probe measures Linux
// ones: each started by Wine's loader under an X server with no window manager, timed from
// the fork to its window mapped and painted (X DAMAGE, the first time the window shows more
// than one colour), with its own CPU time and wineserver's until then; then, SETTLE_MS after
// the paint (the dictionary open), its memory: the working set and private bytes as Windows
// reports them (wine-memory-probe, run under the same Wine beside it) and the Linux process's
// resident memory.
//
// usage: wine-startup-probe RUNS SETTLE_MS WINE MEMORY_PROBE.exe BARE.exe FLOOR.exe PROGRAM.exe
//                           [WITHOUT_DICTIONARY.exe]
//
// WINE is Wine's loader (wine64), WINEPREFIX a prefix already made. The probe first starts
// MEMORY_PROBE.exe --hold and keeps it for the whole run, so that Wine's own processes stay up
// between starts, as a Windows session's do; then it rotates the programs as startup-probe
// does, after one discarded warm-up round.
#include "figures.h"
#include "xwatch.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace {

using figures::die;
using xwatch::Display;
using xwatch::Started;

std::string environOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The wineserver of this prefix: the machine may run others, each with its own prefix.
pid_t wineserverOf(const std::string &prefix)
{
    const std::string wanted = std::string("WINEPREFIX=") + prefix + '\0';
    DIR *proc = opendir("/proc");
    pid_t found = 0;
    while (dirent *entry = readdir(proc)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("wineserver", 0) == 0 && ('\0' + environOf(pid)).find('\0' + wanted) != std::string::npos) {
            found = pid;
            break;
        }
    }
    closedir(proc);
    return found;
}

// A line of /proc/PID/status, in MiB.
double statusMiB(pid_t pid, const std::string &field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0)
            return std::atof(line.c_str() + field.size() + 1) / 1024.0;
    }
    die("no " + field + " for process " + std::to_string(pid));
}

pid_t spawn(const std::vector<std::string> &command, int outFd = -1)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (outFd >= 0)
            dup2(outFd, STDOUT_FILENO);
        std::vector<char *> argv;
        for (const std::string &word : command)
            argv.push_back(const_cast<char *>(word.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

struct WindowsMemory {
    double workingSet = 0, peakWorkingSet = 0, privateUsage = 0, committedPrivate = 0;
};

// wine-memory-probe's figures for the running program NAME, while the X events keep coming.
WindowsMemory windowsMemory(Display &display, const std::string &wine, const std::string &probe,
                            const std::string &name)
{
    int out[2];
    if (pipe(out) != 0)
        die("cannot make a pipe");
    const pid_t pid = spawn({wine, probe, name}, out[1]);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    display.drain(10);
    std::istringstream fields(text);
    WindowsMemory kib;
    if (!(fields >> kib.workingSet >> kib.peakWorkingSet >> kib.privateUsage >> kib.committedPrivate))
        die(probe + " read no memory of " + name);
    return {kib.workingSet / 1024, kib.peakWorkingSet / 1024, kib.privateUsage / 1024, kib.committedPrivate / 1024};
}

struct Series {
    std::vector<double> mapped, painted, cpu, serverCpu, workingSet, privateUsage, committedPrivate, rss, hwm;
};

std::string baseName(const std::string &path)
{
    return path.substr(path.find_last_of('/') + 1);
}

} // namespace

int main(int argc, char **argv)
{
    using figures::names;
    if (argc != 5 + figures::Programs && argc != 5 + figures::MaxPrograms)
        die("usage: wine-startup-probe RUNS SETTLE_MS WINE MEMORY_PROBE.exe BARE.exe FLOOR.exe PROGRAM.exe "
            "[WITHOUT_DICTIONARY.exe]");
    const int runs = std::atoi(argv[1]);
    const int settleMs = std::atoi(argv[2]);
    const std::string wine = argv[3];
    const std::string memoryProbe = argv[4];
    const std::vector<std::string> paths(argv + 5, argv + argc);
    const int programs = static_cast<int>(paths.size());
    const char *prefix = std::getenv("WINEPREFIX");
    if (runs < 1 || !prefix)
        die("RUNS must be at least 1, and WINEPREFIX set");
    signal(SIGPIPE, SIG_IGN);

    Display display;
    const pid_t keeper = spawn({wine, memoryProbe, "--hold"});
    pid_t server = 0;
    for (int i = 0; i < 300 && server == 0; ++i) {
        display.drain(100);
        server = wineserverOf(prefix);
    }
    if (server == 0)
        die(std::string("no wineserver for ") + prefix);
    display.drain(2000); // Wine's own processes up

    Series series[figures::MaxPrograms];
    for (int run = 0; run <= runs; ++run) {
        for (int which = 0; which < programs; ++which) {
            const int p = (which + run) % programs;
            const double serverBefore = figures::cpuMs(server);
            const Started s = xwatch::start(display, {wine, paths[p]});
            const double serverCpu = figures::cpuMs(server) - serverBefore;
            display.drain(settleMs);
            const WindowsMemory windows = windowsMemory(display, wine, memoryProbe, baseName(paths[p]));
            const double rss = statusMiB(s.pid, "VmRSS"), hwm = statusMiB(s.pid, "VmHWM");
            kill(s.pid, SIGTERM);
            int status = 0;
            if (waitpid(s.pid, &status, 0) != s.pid)
                die("lost a child process");
            display.drain(200);
            if (run == 0)
                continue;
            Series &out = series[p];
            out.mapped.push_back(s.mappedMs);
            out.painted.push_back(s.paintedMs);
            out.cpu.push_back(s.cpuToPaintedMs);
            out.serverCpu.push_back(serverCpu);
            out.workingSet.push_back(windows.workingSet);
            out.privateUsage.push_back(windows.privateUsage);
            out.committedPrivate.push_back(windows.committedPrivate);
            out.rss.push_back(rss);
            out.hwm.push_back(hwm);
            std::printf("run %2d  %-13s mapped %6.1f ms  painted %6.1f ms  CPU %6.1f ms  wineserver %5.1f ms  "
                        "working set %5.1f MiB  private %5.1f MiB (PrivateUsage %.1f)  VmRSS %5.1f MiB\n",
                        run, names[p], s.mappedMs, s.paintedMs, s.cpuToPaintedMs, serverCpu, windows.workingSet,
                        windows.committedPrivate, windows.privateUsage, rss);
        }
    }
    kill(keeper, SIGTERM);
    waitpid(keeper, nullptr, 0);

    const figures::Table<Series> table(std::span<const Series>(series, static_cast<std::size_t>(programs)), runs, true);
    table.row("start to window mapped (ms)", &Series::mapped);
    table.row("start to window painted (ms)", &Series::painted);
    table.row("CPU time until painted (ms)", &Series::cpu);
    table.row("wineserver's CPU until painted (ms)", &Series::serverCpu);
    table.row("working set (MiB)", &Series::workingSet);
    table.row("private bytes, committed (MiB)", &Series::committedPrivate);
    table.row("Linux VmRSS (MiB)", &Series::rss);
    table.row("Linux VmHWM, peak (MiB)", &Series::hwm);
    return 0;
}
