#include "platform/HeldFolder.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <winternl.h>

#include <optional>
#include <string>
#include <vector>

// Every name is opened with NtCreateFile relative to the held folder's handle, without following
// a reparse point, and the handle it gives must lead where the folder's own place and the name
// say: a link that the system resolves regardless (a Unix link under Wine) shows there.
// Changes go through handles too: a file is renamed into place, and removed, through the handle
// that was checked.
struct HeldFolder::Native
{
    struct Place
    {
        DWORD volume = 0;
        std::wstring path;
    };

    Native (HANDLE h, Place p) : handle (h), place (std::move (p)) {}
    ~Native()  { CloseHandle (handle); }

    const HANDLE handle;
    const Place place;      // where the handle leads: see placeOf
};

namespace
{
    constexpr NTSTATUS objectNameNotFound = static_cast<NTSTATUS> (0xC0000034L);
    constexpr NTSTATUS objectPathNotFound = static_cast<NTSTATUS> (0xC000003AL);
    constexpr NTSTATUS nameCollision      = static_cast<NTSTATUS> (0xC0000035L);
    constexpr NTSTATUS notSameDevice      = static_cast<NTSTATUS> (0xC00000D4L);
    constexpr NTSTATUS fileIsADirectory   = static_cast<NTSTATUS> (0xC00000BAL);
    constexpr NTSTATUS notADirectory      = static_cast<NTSTATUS> (0xC0000103L);

    thread_local DWORD lastFailure = 0;

    template <typename T>
    T failingWith (DWORD code, T result)
    {
        lastFailure = code;
        return result;
    }

    template <typename T>
    T failingWithStatus (NTSTATUS status, T result)
    {
        return failingWith (RtlNtStatusToDosError (status), result);
    }

    // As JUCE words a failure of the system's: the message Windows has for the code, as it is.
    juce::String systemMessage (DWORD code)
    {
        wchar_t message[256] = {};
        FormatMessageW (FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                        MAKELANGID (LANG_NEUTRAL, SUBLANG_DEFAULT), message, 255, nullptr);
        return juce::String (message);
    }

    // A handle that closes itself.
    struct Handle
    {
        Handle() = default;
        explicit Handle (HANDLE h) : handle (h) {}
        Handle (Handle&& other) noexcept : handle (std::exchange (other.handle, nullptr)) {}
        ~Handle()  { if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle (handle); }
        Handle& operator= (Handle&& other) noexcept
        {
            std::swap (handle, other.handle);
            return *this;
        }

        HANDLE release()  { return std::exchange (handle, nullptr); }
        explicit operator bool() const  { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

        HANDLE handle = nullptr;
    };

    // Where a handle leads in the end: the volume, and the path on it ("\a\b"), as the file system
    // resolved every name on the way. (GetFinalPathNameByHandle would do, but Wine's fails for a
    // path longer than MAX_PATH.)
    using Place = HeldFolder::Native::Place;

    std::optional<Place> placeOf (HANDLE handle)
    {
        BY_HANDLE_FILE_INFORMATION information {};
        std::vector<char> buffer (sizeof (FILE_NAME_INFORMATION) + 32768 * sizeof (wchar_t));
        IO_STATUS_BLOCK io {};

        if (! GetFileInformationByHandle (handle, &information)
             || ! NT_SUCCESS (NtQueryInformationFile (handle, &io, buffer.data(), static_cast<ULONG> (buffer.size()), FileNameInformation)))
            return {};

        const auto* name = reinterpret_cast<const FILE_NAME_INFORMATION*> (buffer.data());
        return Place { information.dwVolumeSerialNumber, std::wstring (name->FileName, name->FileNameLength / sizeof (wchar_t)) };
    }

    std::wstring joined (const std::wstring& folder, const juce::String& name)
    {
        return folder + (folder.empty() || folder.back() == L'\\' ? L"" : L"\\") + name.toWideCharPointer();
    }

    bool samePath (const std::wstring& a, const std::wstring& b)
    {
        return ! a.empty() && CompareStringOrdinal (a.c_str(), static_cast<int> (a.size()),
                                                    b.c_str(), static_cast<int> (b.size()), TRUE) == CSTR_EQUAL;
    }

    DWORD attributesOf (HANDLE handle)
    {
        BY_HANDLE_FILE_INFORMATION information {};
        return GetFileInformationByHandle (handle, &information) ? information.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
    }

    // Whether what handle holds is what stands at name in folder itself: no reparse point, and
    // no link that the system followed (a Unix link under Wine) on the way there.
    bool isReachedDirectly (HANDLE handle, const HeldFolder::Native& folder, const juce::String& name)
    {
        const auto attributes = attributesOf (handle);
        const auto place = placeOf (handle);
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0
            && place && place->volume == folder.place.volume && samePath (place->path, joined (folder.place.path, name));
    }

    // A security descriptor from the rules, for the folders that are made with them.
    struct Descriptor
    {
        explicit Descriptor (const juce::String& rules)
        {
            if (rules.isNotEmpty())
                ConvertStringSecurityDescriptorToSecurityDescriptorW (rules.toWideCharPointer(), SDDL_REVISION_1, &descriptor, nullptr);
        }

        ~Descriptor()  { if (descriptor != nullptr) LocalFree (descriptor); }

        PSECURITY_DESCRIPTOR descriptor = nullptr;
    };

    // Opens name in folder, never through a reparse point at the name itself.
    NTSTATUS openIn (HANDLE folder, const juce::String& name, ACCESS_MASK access, ULONG share, ULONG disposition,
                     ULONG options, Handle& result, PSECURITY_DESCRIPTOR rules = nullptr, ULONG_PTR* information = nullptr)
    {
        std::wstring wide (name.toWideCharPointer());
        UNICODE_STRING unicode;
        unicode.Buffer = wide.data();
        unicode.Length = unicode.MaximumLength = static_cast<USHORT> (wide.size() * sizeof (wchar_t));

        OBJECT_ATTRIBUTES attributes;
        InitializeObjectAttributes (&attributes, &unicode, OBJ_CASE_INSENSITIVE, folder, rules);
        IO_STATUS_BLOCK io {};
        HANDLE handle = nullptr;
        const auto status = NtCreateFile (&handle, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL,
                                          share, disposition,
                                          options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT,
                                          nullptr, 0);
        if (NT_SUCCESS (status))
            result.handle = handle;

        if (information != nullptr)
            *information = io.Information;

        return status;
    }

    bool markForRemoval (HANDLE handle)
    {
        FILE_DISPOSITION_INFO disposition { TRUE };
        return SetFileInformationByHandle (handle, FileDispositionInfo, &disposition, sizeof (disposition))
            || failingWith (GetLastError(), false);
    }

    // Renames the file that handle holds to name in the folder: relative to the folder's handle,
    // which the file system resolves, never a path.
    NTSTATUS renameInto (HANDLE handle, HANDLE folder, const juce::String& name)
    {
        const std::wstring wide (name.toWideCharPointer());
        const auto length = static_cast<ULONG> (wide.size() * sizeof (wchar_t));
        std::vector<char> buffer (sizeof (FILE_RENAME_INFORMATION) + length);
        auto* rename = reinterpret_cast<FILE_RENAME_INFORMATION*> (buffer.data());
        rename->ReplaceIfExists = TRUE;
        rename->RootDirectory = folder;
        rename->FileNameLength = length;
        memcpy (rename->FileName, wide.data(), length);

        IO_STATUS_BLOCK io {};
        return NtSetInformationFile (handle, &io, rename, static_cast<ULONG> (buffer.size()), FileRenameInformation);
    }

    // A plain file's bytes through its handle, which it owns.
    class HandleStream : public juce::InputStream
    {
    public:
        explicit HandleStream (HANDLE h) : handle (h)
        {
            LARGE_INTEGER size {};
            total = GetFileSizeEx (handle, &size) ? size.QuadPart : 0;
        }

        ~HandleStream() override  { CloseHandle (handle); }

        juce::int64 getTotalLength() override  { return total; }
        bool isExhausted() override            { return position >= total; }
        juce::int64 getPosition() override     { return position; }

        bool setPosition (juce::int64 newPosition) override
        {
            LARGE_INTEGER to {};
            to.QuadPart = newPosition;

            if (! SetFilePointerEx (handle, to, nullptr, FILE_BEGIN))
                return false;

            position = newPosition;
            return true;
        }

        int read (void* buffer, int bytes) override
        {
            DWORD got = 0;

            if (bytes <= 0 || ! ReadFile (handle, buffer, static_cast<DWORD> (bytes), &got, nullptr))
                return 0;

            position += got;
            return static_cast<int> (got);
        }

        HANDLE getHandle() const  { return handle; }

    private:
        const HANDLE handle;
        juce::int64 total = 0, position = 0;
    };

    FILETIME fileTimeOf (juce::Time time)
    {
        // 100-nanosecond steps since 1601, the Unix epoch being 11644473600 seconds later.
        const auto steps = static_cast<ULONGLONG> (time.toMilliseconds() + 11644473600000LL) * 10000ULL;
        FILETIME result;
        result.dwLowDateTime = static_cast<DWORD> (steps);
        result.dwHighDateTime = static_cast<DWORD> (steps >> 32);
        return result;
    }

    juce::Time timeOf (const FILETIME& time)
    {
        const auto steps = (static_cast<ULONGLONG> (time.dwHighDateTime) << 32) | time.dwLowDateTime;
        return juce::Time (static_cast<juce::int64> (steps / 10000ULL) - 11644473600000LL);
    }


    std::unique_ptr<HeldFolder> heldFolder (const juce::File& file, Handle handle)
    {
        const auto place = placeOf (handle.handle);
        return std::make_unique<HeldFolder> (file, std::make_unique<HeldFolder::Native> (handle.release(), place.value_or (Place())));
    }

    constexpr ACCESS_MASK folderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;

    // Others may read and add to a held folder, but not rename or remove it.
    constexpr ULONG heldFolderSharing = FILE_SHARE_READ | FILE_SHARE_WRITE;
    constexpr ULONG anySharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
}

HeldFolder::HeldFolder (const juce::File& f, std::unique_ptr<Native> n) : file (f), native (std::move (n)) {}
HeldFolder::~HeldFolder() = default;

std::unique_ptr<HeldFolder> openTrustedFolder (const juce::File& folder, juce::String& problem)
{
    // JUCE names a drive's root "C:", which Windows reads as the drive's current folder.
    auto path = folder.getFullPathName();

    if (path.length() == 2 && path[1] == ':')
        path << "\\";

    Handle handle (CreateFileW (path.toWideCharPointer(), folderAccess, heldFolderSharing, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));

    if (! handle)
    {
        problem = systemMessage (GetLastError());
        return {};
    }

    return heldFolder (folder, std::move (handle));
}

// The system and administrators may do anything; users, and, for a private folder, the owner as
// such, may read and run (the OWNER RIGHTS entry takes away an owner's standing right to change
// the rules, should the owner be the user rather than the administrators). What is made inside
// inherits the same; nothing is inherited from the folder around it.
juce::String HeldFolder::accessRules (Rules rules)
{
    switch (rules)
    {
        case Rules::programs:   return "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";
        case Rules::ownerOnly:  return "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)(A;OICI;0x1200a9;;;OW)";
        case Rules::inherited:  break;
    }

    return {};
}

juce::String HeldFolder::lastProblem()
{
    return systemMessage (lastFailure);
}

std::unique_ptr<HeldFolder> HeldFolder::child (const juce::String& name, Opening opening, Rules rules,
                                               bool& made, bool& taken) const
{
    made = taken = false;

    if (! isUsableName (name))
        return {};

    const auto explicitRules = opening != Opening::existing && rules != Rules::inherited;
    Descriptor descriptor (opening == Opening::existing ? juce::String() : accessRules (rules));
    Handle handle;
    ULONG_PTR information = 0;
    const auto status = openIn (native->handle, name, folderAccess | (explicitRules ? READ_CONTROL | WRITE_DAC : 0), heldFolderSharing,
                                opening == Opening::existing ? FILE_OPEN : opening == Opening::orMade ? FILE_OPEN_IF : FILE_CREATE,
                                FILE_DIRECTORY_FILE, handle, descriptor.descriptor, &information);

    // A link, or something other than a folder, at the name: to make a folder there fails as a
    // name that is taken.
    if (! NT_SUCCESS (status))
    {
        taken = status == nameCollision || status == notADirectory;
        return taken ? failingWith (ERROR_ALREADY_EXISTS, nullptr) : failingWithStatus (status, nullptr);
    }

    made = information == FILE_CREATED;

    if (! isReachedDirectly (handle.handle, *native, name))
    {
        taken = true;
        return failingWith (ERROR_ALREADY_EXISTS, nullptr);
    }

    // The rules once more, explicitly, for a system that does not take them from the call that
    // makes the folder (Wine keeps none, but maps them to the folder's Unix mode).
    if (made && explicitRules)
    {
        BOOL present = FALSE, defaulted = FALSE;
        PACL list = nullptr;

        if (! GetSecurityDescriptorDacl (descriptor.descriptor, &present, &list, &defaulted)
             || SetSecurityInfo (handle.handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                 nullptr, nullptr, list, nullptr) != ERROR_SUCCESS)
        {
            lastFailure = GetLastError();
            handle = Handle();
            removeFolder (name);
            made = false;
            return {};
        }
    }

    return heldFolder (file.getChildFile (name), std::move (handle));
}

HeldFolder::Kind HeldFolder::kindOf (const juce::String& name) const
{
    Handle handle;

    if (! isUsableName (name))
        return Kind::missing;

    const auto status = openIn (native->handle, name, FILE_READ_ATTRIBUTES, anySharing, FILE_OPEN, 0, handle);

    if (! NT_SUCCESS (status))
        return status == objectNameNotFound || status == objectPathNotFound ? Kind::missing : Kind::other;

    const auto attributes = attributesOf (handle.handle);

    if (attributes == INVALID_FILE_ATTRIBUTES)
        return Kind::other;

    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || ! isReachedDirectly (handle.handle, *native, name))
        return Kind::link;

    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::folder : Kind::file;
}

juce::Array<HeldFolder::Entry> HeldFolder::list() const
{
    juce::Array<Entry> entries;
    std::vector<char> buffer (64 * 1024);
    auto kind = FileIdBothDirectoryRestartInfo;

    while (GetFileInformationByHandleEx (native->handle, kind, buffer.data(), static_cast<DWORD> (buffer.size())))
    {
        kind = FileIdBothDirectoryInfo;

        for (auto* entry = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*> (buffer.data());;
             entry = reinterpret_cast<FILE_ID_BOTH_DIR_INFO*> (reinterpret_cast<char*> (entry) + entry->NextEntryOffset))
        {
            const juce::String name (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (entry->FileName)),
                                     juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (entry->FileName)
                                                              + entry->FileNameLength / sizeof (wchar_t)));

            if (name != "." && name != "..")
                entries.add ({ name, (entry->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ? Kind::link
                                   : (entry->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0   ? Kind::folder
                                                                                                : Kind::file });
            if (entry->NextEntryOffset == 0)
                break;
        }
    }

    return entries;
}

std::unique_ptr<juce::InputStream> HeldFolder::read (const juce::String& name) const
{
    Handle handle;

    if (! isUsableName (name)
         || ! NT_SUCCESS (openIn (native->handle, name, GENERIC_READ, FILE_SHARE_READ, FILE_OPEN, FILE_NON_DIRECTORY_FILE, handle))
         || ! isReachedDirectly (handle.handle, *native, name))
        return {};

    return std::make_unique<HandleStream> (handle.release());
}

HeldFolder::Written HeldFolder::write (const juce::String& name, juce::InputStream& source, const Writing& how) const
{
    // Replacing would take away a folder that carries the file's name.
    if (! isUsableName (name) || kindOf (name) == Kind::folder)
        return Written::failed;

    Handle part;

    for (int attempt = 0; attempt < 8 && ! part; ++attempt)
        if (const auto status = openIn (native->handle, partName(), GENERIC_WRITE | DELETE, 0, FILE_CREATE,
                                        FILE_NON_DIRECTORY_FILE, part);
            ! NT_SUCCESS (status) && status != nameCollision)
            return failingWithStatus (status, Written::failed);

    if (! part)
        return Written::failed;

    const auto poured = pour (source, how, [&part] (const char* data, size_t size)
    {
        DWORD done = 0;
        return WriteFile (part.handle, data, static_cast<DWORD> (size), &done, nullptr) && done == static_cast<DWORD> (size);
    });

    // A full disk can cut the last write short without an error.
    LARGE_INTEGER size {};
    bool ok = poured.wrote && GetFileSizeEx (part.handle, &size) && size.QuadPart == poured.written
                && (! how.toDisk || FlushFileBuffers (part.handle));

    if (ok && how.modified)
    {
        const auto time = fileTimeOf (*how.modified);
        ok = SetFileTime (part.handle, nullptr, &time, &time);
    }

    const bool accepted = ok && (how.accept ? how.accept (poured.written) : true) && poured.complete;

    if (accepted)
    {
        const auto status = renameInto (part.handle, native->handle, name);

        if (NT_SUCCESS (status))
            return Written::written;

        lastFailure = RtlNtStatusToDosError (status);
    }

    markForRemoval (part.handle);
    return ok && ! accepted && how.accept ? Written::refused : Written::failed;
}

bool HeldFolder::copyFrom (const HeldFolder& source, const juce::String& name, bool) const
{
    Handle handle;

    if (! isUsableName (name)
         || ! NT_SUCCESS (openIn (source.native->handle, name, GENERIC_READ, FILE_SHARE_READ, FILE_OPEN, FILE_NON_DIRECTORY_FILE, handle))
         || ! isReachedDirectly (handle.handle, *source.native, name))
        return false;

    FILETIME modified {};
    Writing how;

    if (GetFileTime (handle.handle, nullptr, nullptr, &modified))
        how.modified = timeOf (modified);

    HandleStream in (handle.release());
    return write (name, in, how) == Written::written;
}

bool HeldFolder::moveFrom (const HeldFolder& source, const juce::String& name, const Check& check) const
{
    Handle handle;

    if (! isUsableName (name) || kindOf (name) == Kind::folder
         || ! NT_SUCCESS (openIn (source.native->handle, name, GENERIC_READ | DELETE, FILE_SHARE_READ, FILE_OPEN,
                                  FILE_NON_DIRECTORY_FILE, handle))
         || ! isReachedDirectly (handle.handle, *source.native, name))
        return false;

    HandleStream moved (handle.release());
    const auto status = renameInto (moved.getHandle(), native->handle, name);

    if (status == notSameDevice)
    {
        // Another volume: a copy, checked in its new place, then the source goes.
        if (write (name, moved, Writing()) != Written::written)
            return false;

        markForRemoval (moved.getHandle());

        Handle copied;

        if (! NT_SUCCESS (openIn (native->handle, name, GENERIC_READ | DELETE, FILE_SHARE_READ, FILE_OPEN, FILE_NON_DIRECTORY_FILE, copied)))
            return false;

        HandleStream arrived (copied.release());

        if (check && ! check (arrived))
        {
            markForRemoval (arrived.getHandle());
            return false;
        }

        return true;
    }

    if (! NT_SUCCESS (status))
        return failingWithStatus (status, false);

    if (check && (! moved.setPosition (0) || ! check (moved)))
    {
        markForRemoval (moved.getHandle());
        return false;
    }

    return true;
}

HeldFolder::Removal HeldFolder::removeFile (const juce::String& name, const Check& stillOurs) const
{
    if (! isUsableName (name))
        return Removal::notOurs;

    // Nobody may change it between the check and the removal.
    Handle handle;
    const auto status = openIn (native->handle, name, GENERIC_READ | DELETE, FILE_SHARE_READ, FILE_OPEN, FILE_NON_DIRECTORY_FILE, handle);

    if (status == objectNameNotFound || status == objectPathNotFound)
        return Removal::missing;

    if (status == fileIsADirectory)
        return kindOf (name) == Kind::link ? Removal::link : Removal::notOurs;

    if (! NT_SUCCESS (status))
        return kindOf (name) == Kind::link ? Removal::link : failingWithStatus (status, Removal::failed);

    if (! isReachedDirectly (handle.handle, *native, name))
        return Removal::link;

    HandleStream bytes (handle.release());

    if (stillOurs && ! stillOurs (bytes))
        return Removal::changed;

    return markForRemoval (bytes.getHandle()) ? Removal::removed : Removal::failed;
}

HeldFolder::Removal HeldFolder::removeFolder (const juce::String& name) const
{
    if (! isUsableName (name))
        return Removal::notOurs;

    Handle handle;
    const auto status = openIn (native->handle, name, DELETE | folderAccess, anySharing, FILE_OPEN, FILE_DIRECTORY_FILE, handle);

    if (status == objectNameNotFound || status == objectPathNotFound)
        return Removal::missing;

    if (status == notADirectory)
        return kindOf (name) == Kind::link ? Removal::link : Removal::notOurs;

    if (! NT_SUCCESS (status))
        return failingWithStatus (status, Removal::failed);

    if (! isReachedDirectly (handle.handle, *native, name))
        return Removal::link;

    // A folder that still holds something stays: the system would refuse it, but not every
    // file system says so before the handle closes.
    HeldFolder folder (file.getChildFile (name), std::make_unique<Native> (handle.release(), Native::Place()));

    if (! folder.list().isEmpty())
        return Removal::notEmpty;

    FILE_DISPOSITION_INFO disposition { TRUE };

    if (SetFileInformationByHandle (folder.native->handle, FileDispositionInfo, &disposition, sizeof (disposition)))
        return Removal::removed;

    lastFailure = GetLastError();
    return lastFailure == ERROR_DIR_NOT_EMPTY ? Removal::notEmpty : Removal::failed;
}

bool HeldFolder::removeEntry (const juce::String& name) const
{
    Handle handle;
    const auto status = isUsableName (name) ? openIn (native->handle, name, DELETE, anySharing, FILE_OPEN, 0, handle)
                                            : objectNameNotFound;

    if (status == objectNameNotFound || status == objectPathNotFound)
        return true;

    return NT_SUCCESS (status) && markForRemoval (handle.handle);
}
