#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The log that a program running with administrator rights writes where its command line says,
// and nowhere else. The file is created new, or appended to when it is an existing regular file
// with one name. It is never reached through a link: a link, a folder, a device, a pipe or a
// file with a second name (a hard link) is refused. On Windows a link anywhere on the path is
// refused too, as the opened file's final path must be the path asked for; on Linux, where the
// programs run without such rights, a link as the path's last part is.
class LogFile
{
public:
    // The opened file; nullptr, with the reason in whyNot, when it cannot be used. A file that
    // this call created is removed again when it is refused.
    static std::unique_ptr<LogFile> open (const juce::File& file, juce::String& whyNot);

    ~LogFile();

    // Appends the line as UTF-8 with the platform's line end (CR LF on Windows, LF elsewhere).
    // False when not all of it was written.
    bool writeLine (const juce::String& line);

private:
    explicit LogFile (juce::pointer_sized_int nativeHandle) : handle (nativeHandle) {}

    juce::pointer_sized_int handle;     // the file descriptor, or the Windows HANDLE

    JUCE_DECLARE_NON_COPYABLE (LogFile)
};
