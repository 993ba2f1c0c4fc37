/*
 * Opens a log file for appending and writes lines to it, refusing any target that is not a plain,
 * single-named file reached directly at the path asked for. open tries the existing file first and
 * creates a new one only if none exists. refusal then checks the handle's type, attributes, link
 * count and final path. A file created for a refused open is marked for deletion before its handle
 * closes. The handle is kept as a pointer-sized integer until the destructor closes it.
 */
#include "platform/LogFile.h"

#include <windows.h>

#include <vector>

namespace
{
    juce::String systemMessage (DWORD code)
    {
        wchar_t* text = nullptr;
        const auto length = FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                            nullptr, code, 0, reinterpret_cast<wchar_t*> (&text), 0, nullptr);
        // The system allocates the text itself, so the pointer's address is passed as the buffer.
        // If no text exists, the code is shown as a number, e.g. 5 gives "error 5".
        const auto message = length > 0 ? juce::String (text, length).trim() : "error " + juce::String ((int) code);
        LocalFree (text);
        return message;
    }

    // A full path as the system names the file: "\\?\" taken off, "\\?\UNC\" made "\\" again.
    juce::String withoutLongPathPrefix (const juce::String& path)
    {
        if (path.startsWith ("\\\\?\\UNC\\"))
            return "\\\\" + path.substring (8);

        return path.startsWith ("\\\\?\\") ? path.substring (4) : path;
    }

    juce::String finalPath (HANDLE handle)
    {
        std::vector<wchar_t> buffer (MAX_PATH);

        for (;;)
        {
            const auto length = GetFinalPathNameByHandleW (handle, buffer.data(), (DWORD) buffer.size(),
                                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);

            if (length == 0)
                return {};

            // When the buffer is too small, the call returns the size needed including the
            // terminator, which is never below the buffer size. Growing to that size plus one
            // makes the next call fit, and a fitting call returns a length that excludes the
            // terminator.
            if (length < buffer.size())
                return withoutLongPathPrefix (juce::String (buffer.data(), length));

            buffer.resize (length + 1);
        }
    }

    // The path asked for with any short (8.3) names spelled out, as the final path spells them.
    juce::String longPath (const juce::String& path)
    {
        // With no buffer, the call returns the size needed including the terminator. A later
        // success returns the length without it, so written < length holds only then.
        const auto length = GetLongPathNameW (path.toWideCharPointer(), nullptr, 0);

        if (length == 0)
            return path;

        std::vector<wchar_t> buffer (length);
        const auto written = GetLongPathNameW (path.toWideCharPointer(), buffer.data(), length);
        return written > 0 && written < length ? juce::String (buffer.data(), written) : path;
    }

    // Why the opened file must not be written to; empty when it may.
    juce::String refusal (HANDLE handle, const juce::String& path)
    {
        BY_HANDLE_FILE_INFORMATION info {};

        if (GetFileType (handle) != FILE_TYPE_DISK || ! GetFileInformationByHandle (handle, &info))
            return "it is not a file";

        if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            return "it is a link";

        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return "it is a folder";

        // A second name would let the same bytes be reached through another path.
        if (info.nNumberOfLinks != 1)
            return "it has more than one name (a hard link)";

        const auto opened = finalPath (handle);

        if (opened.isEmpty())
            return "where it lies cannot be told";

        // A file reached through a linked folder has a final path that differs from the requested
        // one. Both sides drop the long-path prefix and are compared without regard to case.
        if (! opened.equalsIgnoreCase (withoutLongPathPrefix (longPath (path))))
            return "it is reached through a link (it is " + opened + ")";

        return {};
    }
}

std::unique_ptr<LogFile> LogFile::open (const juce::File& file, juce::String& whyNot)
{
    const auto path = file.getFullPathName();
    // FILE_APPEND_DATA without write-data access makes every write land at the end of the file.
    constexpr DWORD access = FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

    // A link is opened as itself, never followed. A new file is opened with the right to remove
    // it again, should it have come about through a link on its path.
    auto handle = CreateFileW (path.toWideCharPointer(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    bool created = false;

    // A second attempt is made only for a missing file. CREATE_NEW fails if the name appeared in
    // between, so an existing file is never taken over here.
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND)
    {
        handle = CreateFileW (path.toWideCharPointer(), access | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        created = handle != INVALID_HANDLE_VALUE;
    }

    if (handle == INVALID_HANDLE_VALUE)
    {
        whyNot = systemMessage (GetLastError());
        return nullptr;
    }

    whyNot = refusal (handle, path);

    if (whyNot.isEmpty())
        return std::unique_ptr<LogFile> (new LogFile ((juce::pointer_sized_int) handle));

    // Only a file this call created is deleted. With the disposition set, it goes when the handle
    // closes below.
    if (created)
    {
        FILE_DISPOSITION_INFO disposition {};
        disposition.DeleteFile = TRUE;
        SetFileInformationByHandle (handle, FileDispositionInfo, &disposition, sizeof (disposition));
    }

    CloseHandle (handle);
    return nullptr;
}

LogFile::~LogFile()
{
    CloseHandle ((HANDLE) handle);
}

bool LogFile::writeLine (const juce::String& line)
{
    // Each line is sent in one write with CRLF appended. It counts as written only if every UTF-8
    // byte went out.
    const auto text = line + "\r\n";
    const auto size = (DWORD) text.getNumBytesAsUTF8();
    DWORD written = 0;
    return WriteFile ((HANDLE) handle, text.toRawUTF8(), size, &written, nullptr) && written == size;
}
