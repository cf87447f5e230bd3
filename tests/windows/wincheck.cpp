// What Windows itself tells of the program, read through its own API under Wine:
//     wincheck version EXE VERSION BLOCK NAME=VALUE...   the version record as Explorer reads it:
//         the file's and the product's version VERSION, one translation, the one of the string
//         table BLOCK, and in that table exactly the entries given; a VALUE with an @ stands for
//         the version's major.minor as text
//     wincheck window TITLE   the top-level window whose title starts with TITLE has no
//         task-bar button: an owner that is never shown, and no WS_EX_APPWINDOW; prints its
//         client size and the DPI it is drawn for
//     wincheck popup TITLE    where the shown popup menu of that program is: x y width height
//     wincheck font NAME FACE Windows draws the font NAME with the TrueType sans face FACE
// Fails with a line on standard error saying what is wrong.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

int failed(const wchar_t *format, const std::wstring &what = {})
{
    std::fwprintf(stderr, L"wincheck: ");
    std::fwprintf(stderr, format, what.c_str());
    std::fwprintf(stderr, L"\n");
    return 1;
}

std::vector<unsigned> numbers(const std::wstring &text)
{
    std::vector<unsigned> parts;
    const wchar_t *at = text.c_str();
    while (*at) {
        wchar_t *end;
        parts.push_back(static_cast<unsigned>(std::wcstoul(at, &end, 10)));
        if (end == at || (*end && *end != L'.'))
            return {};
        at = *end ? end + 1 : end;
    }
    return parts;
}

std::wstring versionText(DWORD high, DWORD low)
{
    wchar_t text[64];
    std::swprintf(text, 64, L"%u.%u.%u.%u", HIWORD(high), LOWORD(high), HIWORD(low), LOWORD(low));
    return text;
}

int checkVersion(int argc, wchar_t **argv)
{
    if (argc < 5)
        return failed(L"usage: wincheck version EXE VERSION BLOCK NAME=VALUE...");
    const wchar_t *exe = argv[2];
    const std::wstring version = argv[3];
    const std::wstring block = argv[4];
    DWORD ignored;
    const DWORD size = GetFileVersionInfoSizeW(exe, &ignored);
    if (!size)
        return failed(L"%ls has no version record", exe);
    std::vector<BYTE> record(size);
    if (!GetFileVersionInfoW(exe, 0, size, record.data()))
        return failed(L"GetFileVersionInfoW cannot read %ls", exe);

    VS_FIXEDFILEINFO *fixed;
    UINT length;
    if (!VerQueryValueW(record.data(), L"\\", reinterpret_cast<void **>(&fixed), &length) || length < sizeof *fixed ||
        fixed->dwSignature != 0xFEEF04BD)
        return failed(L"the version record has no fixed part");
    int faults = 0;
    if (versionText(fixed->dwFileVersionMS, fixed->dwFileVersionLS) != version)
        faults += failed(L"the file version reads %ls", versionText(fixed->dwFileVersionMS, fixed->dwFileVersionLS));
    if (versionText(fixed->dwProductVersionMS, fixed->dwProductVersionLS) != version)
        faults +=
            failed(L"the product version reads %ls", versionText(fixed->dwProductVersionMS, fixed->dwProductVersionLS));
    if (fixed->dwFileType != VFT_APP)
        faults += failed(L"the file type is not an application's");

    struct Translation {
        WORD language, codePage;
    } * translations;
    if (!VerQueryValueW(record.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void **>(&translations),
                        &length) ||
        length != sizeof *translations)
        return failed(L"the version record has not exactly one translation");
    wchar_t named[16];
    std::swprintf(named, 16, L"%04x%04x", translations->language, translations->codePage);
    if (_wcsicmp(named, block.c_str()))
        return failed(L"its translation is %ls, not the string table's", named);

    // Explorer looks the strings up under the translation, by name; so must the entries here.
    std::vector<std::wstring> expected;
    const std::vector<unsigned> versionParts = numbers(version);
    for (int i = 5; i < argc; ++i) {
        const std::wstring entry = argv[i];
        const auto equals = entry.find(L'=');
        const std::wstring name = entry.substr(0, equals), value = entry.substr(equals + 1);
        expected.push_back(name);
        wchar_t *found;
        const std::wstring path = L"\\StringFileInfo\\" + std::wstring(named) + L"\\" + name;
        if (!VerQueryValueW(record.data(), path.c_str(), reinterpret_cast<void **>(&found), &length) || !length) {
            faults += failed(L"the string table has no %ls", name);
            continue;
        }
        const std::wstring text(found);
        if (value.find(L'@') != std::wstring::npos) {
            const std::vector<unsigned> parts = numbers(text);
            if (parts.size() < 2 || parts.size() > versionParts.size() ||
                !std::equal(parts.begin(), parts.end(), versionParts.begin()))
                faults += failed(L"%ls", name + L" reads \"" + text + L"\", not version " + version);
        } else if (text != value) {
            faults += failed(L"%ls", name + L" reads \"" + text + L"\", not \"" + value + L"\"");
        }
    }
    // The names Explorer shows besides: none may be there unless the resource script sets it.
    for (const wchar_t *name :
         {L"FileDescription", L"Comments", L"LegalTrademarks", L"PrivateBuild", L"SpecialBuild", L"CompanyName",
          L"LegalCopyright", L"ProductName", L"FileVersion", L"ProductVersion", L"InternalName", L"OriginalFilename"}) {
        bool wanted = false;
        for (const auto &e : expected)
            wanted = wanted || e == name;
        wchar_t *found;
        const std::wstring path = L"\\StringFileInfo\\" + std::wstring(named) + L"\\" + name;
        if (!wanted && VerQueryValueW(record.data(), path.c_str(), reinterpret_cast<void **>(&found), &length))
            faults += failed(L"%ls", std::wstring(L"the string table has a ") + name + L" the resource script has not");
    }
    return faults ? 1 : 0;
}

struct Search {
    std::wstring title;
    HWND found = nullptr;
};

BOOL CALLBACK byTitle(HWND window, LPARAM data)
{
    auto *search = reinterpret_cast<Search *>(data);
    wchar_t title[256];
    if (IsWindowVisible(window) && GetWindowTextW(window, title, 256) &&
        !std::wcsncmp(title, search->title.c_str(), search->title.size())) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND findWindow(const wchar_t *title)
{
    Search search{title};
    EnumWindows(byTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int checkWindow(const wchar_t *title)
{
    const HWND window = findWindow(title);
    if (!window)
        return failed(L"no shown top-level window titled %ls…", title);
    RECT client;
    GetClientRect(window, &client);
    std::wprintf(L"client %ldx%ld\ndpi %u\n", client.right, client.bottom, GetDpiForWindow(window));
    int faults = 0;
    const HWND owner = GetWindow(window, GW_OWNER);
    if (!owner)
        faults += failed(L"the window has no owner, so a task-bar button");
    else if (IsWindowVisible(owner))
        faults += failed(L"the window's owner is shown");
    if (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW)
        faults += failed(L"the window has WS_EX_APPWINDOW, so a task-bar button");
    return faults ? 1 : 0;
}

// A popup menu of the program's: a shown popup of its process other than the window.
struct Popup {
    HWND window;
    HWND found = nullptr;
};

BOOL CALLBACK popupOf(HWND candidate, LPARAM data)
{
    auto *popup = reinterpret_cast<Popup *>(data);
    DWORD process, windowProcess;
    GetWindowThreadProcessId(candidate, &process);
    GetWindowThreadProcessId(popup->window, &windowProcess);
    if (candidate != popup->window && process == windowProcess && IsWindowVisible(candidate) &&
        (GetWindowLongPtrW(candidate, GWL_STYLE) & WS_POPUP)) {
        popup->found = candidate;
        return FALSE;
    }
    return TRUE;
}

int placePopup(const wchar_t *title)
{
    const HWND window = findWindow(title);
    if (!window)
        return failed(L"no shown top-level window titled %ls…", title);
    Popup popup{window};
    EnumWindows(popupOf, reinterpret_cast<LPARAM>(&popup));
    if (!popup.found)
        return failed(L"no popup shown");
    RECT place;
    GetWindowRect(popup.found, &place);
    std::wprintf(L"%ld %ld %ld %ld\n", place.left, place.top, place.right - place.left, place.bottom - place.top);
    return 0;
}

// The face Windows draws a font name with, as a program that asks for it gets it.
int checkFont(const wchar_t *name, const wchar_t *face)
{
    LOGFONTW wanted{};
    wanted.lfHeight = -11;
    wanted.lfCharSet = DEFAULT_CHARSET;
    std::wcsncpy(wanted.lfFaceName, name, LF_FACESIZE - 1);
    const HFONT font = CreateFontIndirectW(&wanted);
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, font);
    // The family of the font file drawn with; the face name would be the substitute's own.
    std::vector<BYTE> outline(GetOutlineTextMetricsW(screen, 0, nullptr));
    auto *metrics = reinterpret_cast<OUTLINETEXTMETRICW *>(outline.data());
    std::wstring got = L"no TrueType face";
    if (!outline.empty() && GetOutlineTextMetricsW(screen, outline.size(), metrics))
        got = reinterpret_cast<const wchar_t *>(outline.data() + reinterpret_cast<UINT_PTR>(metrics->otmpFamilyName));
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    if (_wcsicmp(got.c_str(), face))
        return failed(L"%ls", std::wstring(name) + L" is drawn with " + got + L", not " + face);
    if ((metrics->otmTextMetrics.tmPitchAndFamily & 0xF0) != FF_SWISS)
        return failed(L"%ls is not a sans face", face);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    if (argc >= 2 && !std::wcscmp(argv[1], L"version"))
        return checkVersion(argc, argv);
    if (argc == 3 && !std::wcscmp(argv[1], L"window"))
        return checkWindow(argv[2]);
    if (argc == 3 && !std::wcscmp(argv[1], L"popup"))
        return placePopup(argv[2]);
    if (argc == 4 && !std::wcscmp(argv[1], L"font"))
        return checkFont(argv[2], argv[3]);
    return failed(
        L"usage: wincheck version EXE VERSION BLOCK NAME=VALUE... | window TITLE | popup TITLE | font NAME FACE");
}
