// Linked into each Windows program of ours by sorna_windows_program (cmake/JuceWindows.cmake):
// DLLs come from the system folder only, never from the program's own folder or the working
// folder, where anyone could have put a DLL of the same name (an installer is mostly started from
// the downloads folder, and runs with administrator rights).
//
// - The program imports at load time only Windows' KnownDLLs, which Windows always maps from
//   the system folder. The other system DLLs it uses are delay-loaded (the build makes their
//   import libraries so): loaded on first use, by their full path in the system folder.
// - Before any other code runs, the search for DLLs loaded by name later on, by JUCE or by
//   Windows itself, and for the DLLs those import, is narrowed to the system folder. A Windows
//   that cannot narrow it is refused, with the update it needs.
#include <windows.h>
#include <delayimp.h>

namespace
{
    // The system folder's path with "\" and the DLL's name, or false when it does not fit.
    bool systemPath (const char* dll, wchar_t (&path)[MAX_PATH * 2])
    {
        const auto folderLength = GetSystemDirectoryW (path, MAX_PATH);

        if (folderLength == 0 || folderLength >= MAX_PATH)
            return false;

        auto* end = path + folderLength;
        *end++ = L'\\';

        // DLL names in an import table are plain ASCII.
        for (auto* c = dll; *c != 0; ++c)
        {
            if (end == path + MAX_PATH * 2 - 1)
                return false;

            *end++ = static_cast<wchar_t> (static_cast<unsigned char> (*c));
        }

        *end = 0;
        return true;
    }

    FARPROC WINAPI loadFromSystemFolder (unsigned notification, PDelayLoadInfo info)
    {
        if (notification != dliNotePreLoadLibrary || info == nullptr || info->szDll == nullptr)
            return nullptr;

        wchar_t path[MAX_PATH * 2];

        if (! systemPath (info->szDll, path))
            return nullptr;

        // The DLLs this one imports are looked for where the default search says: the system
        // folder alone.
        return reinterpret_cast<FARPROC> (LoadLibraryExW (path, nullptr, 0));
    }

    // Says which update Windows needs, and ends the program. The message box is user32's, which
    // is loaded here by its full path, and whose own DLLs are looked for in its folder first
    // (the working folder taken out of the search): the search is not narrowed, so nothing may
    // be loaded by name, not even through the delay-load hook.
    [[noreturn]] void refuseUnsafeWindows()
    {
        SetDllDirectoryW (L"");

        wchar_t path[MAX_PATH * 2];
        using MessageBoxFunction = int (WINAPI*) (HWND, LPCWSTR, LPCWSTR, UINT);

        if (systemPath ("user32.dll", path))
            if (auto user32 = LoadLibraryExW (path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH))
                if (auto messageBox = reinterpret_cast<MessageBoxFunction> (
                        reinterpret_cast<void*> (GetProcAddress (user32, "MessageBoxW"))))
                {
                    // The title is the program's own name, as the user started it.
                    wchar_t program[MAX_PATH * 2] = L"";
                    const auto length = GetModuleFileNameW (nullptr, program, MAX_PATH * 2);
                    const wchar_t* title = program;

                    for (DWORD i = 0; i < length && i < MAX_PATH * 2; ++i)
                        if (program[i] == L'\\')
                            title = program + i + 1;

                    messageBox (nullptr,
                                L"Windows needs update KB2533623 (or Windows 8 or later) to run this program safely.\n\n"
                                L"Please install the update from Windows Update, then start the program again.",
                                title, MB_OK | MB_ICONERROR);
                }

        ExitProcess (ERROR_OLD_WIN_VERSION);
    }

    // Runs before the constructors of every other static object in the program.
    __attribute__ ((constructor (101))) void narrowDllSearch()
    {
        using SetDefaultDllDirectoriesFunction = BOOL (WINAPI*) (DWORD);

        // Windows 8 and later have it, Windows 7 with the update that brought it (KB2533623).
        const auto setDefault = reinterpret_cast<SetDefaultDllDirectoriesFunction> (
            reinterpret_cast<void*> (GetProcAddress (GetModuleHandleW (L"kernel32.dll"), "SetDefaultDllDirectories")));

        if (setDefault == nullptr || setDefault (LOAD_LIBRARY_SEARCH_SYSTEM32) == FALSE)
            refuseUnsafeWindows();
    }
}

// The delay-load helper asks this hook before it loads a DLL itself.
extern "C"
{
    PfnDliHook __pfnDliNotifyHook2 = loadFromSystemFolder;
}
