// Beside a Windows program running under the same Wine: its memory as Windows reports it to
// the program's own tools (GetProcessMemoryInfo), for wine-startup-probe to read.
//
// usage: wine-memory-probe NAME.exe   in KiB, of the one running process of that name: the
//                                     working set, its peak, the private bytes as
//                                     GetProcessMemoryInfo gives them, and the committed
//                                     private memory summed over VirtualQueryEx's regions
//        wine-memory-probe --hold     waits for ever, so that Wine's own processes (explorer,
//                                     services) stay up between one start and the next, as
//                                     Windows' do
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

DWORD processNamed(const std::wstring &name)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (_wcsicmp(entry.szExeFile, name.c_str()) == 0) {
            found = entry.th32ProcessID;
            break;
        }
    }
    CloseHandle(snapshot);
    return found;
}

// What Windows' "private bytes" count, summed region by region: Wine's GetProcessMemoryInfo
// gives 0 for another process's.
SIZE_T committedPrivate(HANDLE process)
{
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const char *at = nullptr; VirtualQueryEx(process, at, &region, sizeof region) == sizeof region;
         at = static_cast<const char *>(region.BaseAddress) + region.RegionSize) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
            total += region.RegionSize;
    }
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--hold") == 0) {
        Sleep(INFINITE);
        return 0;
    }
    if (argc != 2) {
        std::fputs("usage: wine-memory-probe NAME.exe | --hold\n", stderr);
        return 2;
    }
    const std::string narrow = argv[1];
    const DWORD pid = processNamed(std::wstring(narrow.begin(), narrow.end()));
    const HANDLE process = pid ? OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid) : nullptr;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!process ||
        !GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS *>(&counters), sizeof counters)) {
        std::fprintf(stderr, "wine-memory-probe: cannot read the memory of %s\n", argv[1]);
        return 1;
    }
    const SIZE_T committed = committedPrivate(process);
    CloseHandle(process);
    std::printf("%llu %llu %llu %llu\n", static_cast<unsigned long long>(counters.WorkingSetSize / 1024),
                static_cast<unsigned long long>(counters.PeakWorkingSetSize / 1024),
                static_cast<unsigned long long>(counters.PrivateUsage / 1024),
                static_cast<unsigned long long>(committed / 1024));
    return 0;
}
