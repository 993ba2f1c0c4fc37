/*
 * Opens a log file for appending only after checks that refuse a link, anything other than a
 * regular file, and a file with more than one name, then writes each line in a loop that completes
 * partial writes.
 */
#include "platform/LogFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// whyNot must arrive empty, because it is tested after the checks to decide whether opening
// failed.
std::unique_ptr<LogFile> LogFile::open (const juce::File& file, juce::String& whyNot)
{
    // Not blocking: a pipe without a reader would otherwise hold the program here; the regular
    // file that passes the checks is then written to as usual.
    const auto fd = ::open (file.getFullPathName().toRawUTF8(),
                            O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);

    if (fd < 0)
    {
        whyNot = errno == ELOOP ? juce::String ("it is a link") : juce::String (std::strerror (errno));
        return nullptr;
    }

    struct stat info {};

    // Each check sets whyNot when it fails. The last one, F_SETFL with O_APPEND alone, clears
    // O_NONBLOCK so that later writes block as usual.
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        whyNot = "it is not a regular file";
    else if (info.st_nlink != 1)
        whyNot = "it has more than one name (a hard link)";
    else if (::fcntl (fd, F_SETFL, O_APPEND) != 0)
        whyNot = std::strerror (errno);

    if (whyNot.isNotEmpty())
    {
        ::close (fd);
        return nullptr;
    }

    return std::unique_ptr<LogFile> (new LogFile (fd));
}

LogFile::~LogFile()
{
    ::close ((int) handle);
}

bool LogFile::writeLine (const juce::String& line)
{
    const auto text = line + "\n";
    const auto* bytes = text.toRawUTF8();
    auto left = text.getNumBytesAsUTF8();

    // write may take only part of the line, so the loop resumes after what was written and retries
    // on EINTR. A zero or failed write returns false, and part of the line may already be in the
    // file.
    while (left > 0)
    {
        const auto written = ::write ((int) handle, bytes, left);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        bytes += written;
        left -= (size_t) written;
    }

    return true;
}
