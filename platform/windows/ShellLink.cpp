/*
 * Builds a Windows shortcut in memory. A shell link object is given the target, description,
 * working folder and icon, then saved through its stream interface into a memory-backed stream,
 * and that stream's bytes are copied into the caller's block. Each later step runs only while the
 * status so far is a success, so the status returned (cast to ShellLinkResult) is the first
 * failing one. A failure also appends a line to errorText. The thread must have initialised COM
 * first, because makeShellLink un-initialises it on every path, including the one for empty
 * arguments.
 */
#include "platform/ShellLink.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

namespace
{
    // The system's description of a COM status code, worded as the shell's own error object
    // words it: the message table's text without its final line break, or a generic text.
    juce::String describeResult (HRESULT code)
    {
        WCHAR* message = nullptr;
        const auto length = FormatMessageW (FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                            nullptr, static_cast<DWORD> (code), MAKELANGID (LANG_NEUTRAL, SUBLANG_DEFAULT),
                                            reinterpret_cast<LPWSTR> (&message), 0, nullptr);
        // The text is copied only when the system reported a length and gave a buffer; the system
        // allocated that buffer, so it is freed with LocalFree whichever branch runs.
        if (length > 0 && message != nullptr)
        {
            juce::String text (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (message)),
                               static_cast<size_t> (length));
            LocalFree (message);

            // Strips one trailing line break, so "Access is denied.\r\n" comes back as "Access is
            // denied.".
            if (text.endsWith ("\r\n"))
                text = text.dropLastCharacters (2);
            else if (text.endsWith ("\n"))
                text = text.dropLastCharacters (1);

            return text;
        }

        if (message != nullptr)
            LocalFree (message);

        const auto unsignedCode = static_cast<juce::uint32> (code);

        // For example, 0x80040205 gives "IDispatch error #5"; a code outside this range with no
        // system text falls through to the upper-case hex form.
        if (unsignedCode >= 0x80040201u && unsignedCode <= 0x8004ffffu)
            return "IDispatch error #" + juce::String (static_cast<int> (unsignedCode - 0x80040200u));

        return "Unknown error 0x" + juce::String::toHexString (static_cast<juce::int64> (unsignedCode)).toUpperCase();
    }
}

ShellLinkResult makeShellLink (const juce::String& target,
                               const juce::String& linkPath,
                               const juce::String& description,
                               const juce::String& workingDirectory,
                               const juce::String& iconPath,
                               juce::MemoryBlock& bytes,
                               juce::String& errorText)
{
    // Stays E_INVALIDARG when the target or link path is empty, so no object is created, yet COM
    // is still un-initialised below.
    HRESULT result = E_INVALIDARG;

    if (target.isNotEmpty() && linkPath.isNotEmpty())
    {
        IShellLinkW* link = nullptr;
        result = CoCreateInstance (CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**> (&link));

        if (FAILED (result) || link == nullptr)
        {
            // A success that still yields no pointer becomes E_NOINTERFACE, so the caller never
            // sees a success without a link.
            if (SUCCEEDED (result))
                result = E_NOINTERFACE;

            errorText << "Could not create shell link (shortcut), " << describeResult (result) << "\n";
        }
        else
        {
            // Every text goes through the wide interface in its own UTF-16 form, so paths with
            // characters outside the ANSI code page come out intact.
            link->SetPath (target.toWideCharPointer());
            link->SetArguments (L"");

            if (description.isNotEmpty())
                link->SetDescription (description.toWideCharPointer());

            if (workingDirectory.isNotEmpty())
                link->SetWorkingDirectory (workingDirectory.toWideCharPointer());

            if (iconPath.isNotEmpty())
                link->SetIconLocation (iconPath.toWideCharPointer(), 0);

            IPersistStream* persist = nullptr;
            IStream* stream = nullptr;
            result = link->QueryInterface (IID_IPersistStream, reinterpret_cast<void**> (&persist));

            if (SUCCEEDED (result) && persist != nullptr)
                result = CreateStreamOnHGlobal (nullptr, TRUE, &stream);

            if (SUCCEEDED (result) && stream != nullptr)
                result = persist->Save (stream, TRUE);

            HGLOBAL memory = nullptr;

            if (SUCCEEDED (result) && stream != nullptr)
                result = GetHGlobalFromStream (stream, &memory);

            STATSTG status {};

            // Stat is asked only once a memory handle exists; STATFLAG_NONAME leaves the name out,
            // so no returned string needs freeing.
            if (SUCCEEDED (result) && memory != nullptr)
                result = stream->Stat (&status, STATFLAG_NONAME);

            if (SUCCEEDED (result) && memory != nullptr)
            {
                // The copy takes the stream's reported size rather than the whole global block,
                // which can be larger than what Save wrote.
                bytes.replaceAll (GlobalLock (memory), static_cast<size_t> (status.cbSize.QuadPart));
                GlobalUnlock (memory);
            }
            else
            {
                // Reaching here with a success means some step gave back no pointer; that case is
                // reported as E_NOINTERFACE.
                if (SUCCEEDED (result))
                    result = E_NOINTERFACE;

                errorText << "Failed to save shell link.\n";
            }

            // Interfaces are released in the reverse order they were obtained, each only if it was
            // obtained.
            if (stream != nullptr)
                stream->Release();

            if (persist != nullptr)
                persist->Release();

            link->Release();
        }
    }

    CoUninitialize();
    return static_cast<ShellLinkResult> (result);
}
