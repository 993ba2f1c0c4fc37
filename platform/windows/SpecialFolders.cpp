#include "platform/SpecialFolders.h"

#include <windows.h>

juce::File SpecialFolders::programFiles()    { return juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory); }
juce::File SpecialFolders::applicationData() { return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory); }
juce::File SpecialFolders::documents()       { return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory); }
juce::File SpecialFolders::desktop()         { return juce::File::getSpecialLocation (juce::File::userDesktopDirectory); }
juce::File SpecialFolders::temporary()       { return juce::File::getSpecialLocation (juce::File::tempDirectory); }

// The system's own Windows folder, not the per-user one a terminal server may give a program;
// its temporary folder as the file system spells it, so that what the programs report names it
// as a listing of the disk does.
juce::File SpecialFolders::privateFoldersParent()
{
    wchar_t windows[MAX_PATH + 1] {};
    const auto length = GetSystemWindowsDirectoryW (windows, MAX_PATH);

    if (length == 0 || length > MAX_PATH)
        return {};

    const auto temp = juce::File (juce::String (windows)).getChildFile ("Temp");
    const auto handle = CreateFileW (temp.getFullPathName().toWideCharPointer(), FILE_READ_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    wchar_t spelled[MAX_PATH + 8] {};
    const auto spelledLength = handle != INVALID_HANDLE_VALUE ? GetFinalPathNameByHandleW (handle, spelled, MAX_PATH + 4, VOLUME_NAME_DOS) : 0;

    if (handle != INVALID_HANDLE_VALUE)
        CloseHandle (handle);

    const juce::String path (spelled);

    if (spelledLength == 0 || spelledLength > MAX_PATH + 4 || ! path.startsWith ("\\\\?\\") || path.startsWith ("\\\\?\\UNC\\"))
        return temp;

    return juce::File (path.substring (4));
}

juce::Array<juce::File> SpecialFolders::trusted()
{
    return { documents(), desktop(), applicationData(), programFiles(), privateFoldersParent() };
}
