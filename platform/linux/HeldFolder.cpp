/*
 * Keeps a folder open by its descriptor, so that files beneath it are listed, read, written, moved
 * and removed through names relative to that descriptor rather than through full paths.
 * openTrustedFolder opens the starting folder by path once, child opens each deeper folder from
 * its parent's descriptor, and every other method works on single names inside the held folder.
 * Content from write, and from copyFrom's link path, goes first to a part file beside the name and
 * is renamed over the name only after its checks pass. Failing calls record errno in a per-thread
 * value that lastProblem turns into text.
 */
#include "platform/HeldFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Every name is opened relative to the held descriptor with O_NOFOLLOW, and every change is made
// with the *at() calls on that descriptor, so no path is ever looked up again from its start.
struct HeldFolder::Native
{
    explicit Native (int d) : fd (d) {}
    // The descriptor is owned from construction on, and closing it here ends the hold on the
    // folder.
    ~Native()  { ::close (fd); }

    const int fd;
};

namespace
{
    // Kept per thread so that one thread's failure cannot overwrite the reason another thread is
    // about to report; it holds its value until it is set again.
    thread_local int lastFailure = 0;

    // Keeps the reason of a failed call for lastProblem, whatever runs after it.
    template <typename T>
    T failing (T result)
    {
        lastFailure = errno;
        return result;
    }

    const char* utf8 (const juce::String& text)  { return text.toRawUTF8(); }

    // A plain file's bytes through its descriptor, which it owns.
    class DescriptorStream : public juce::InputStream
    {
    public:
        // Takes ownership of d; size is the file's length when it was opened, so getTotalLength
        // does not follow later growth.
        DescriptorStream (int d, juce::int64 size) : fd (d), total (size) {}
        ~DescriptorStream() override  { ::close (fd); }

        juce::int64 getTotalLength() override  { return total; }
        bool isExhausted() override            { return position >= total; }
        juce::int64 getPosition() override     { return position; }

        bool setPosition (juce::int64 newPosition) override
        {
            // Only a seek that succeeds moves the recorded position, which keeps it in step with
            // the descriptor.
            if (::lseek (fd, (off_t) newPosition, SEEK_SET) < 0)
                return false;

            position = newPosition;
            return true;
        }

        int read (void* buffer, int bytes) override
        {
            ssize_t n;

            // Retries when a signal interrupts the call; an error and the end of the file both
            // come back as zero bytes.
            do
                n = ::read (fd, buffer, (size_t) bytes);
            while (n < 0 && errno == EINTR);

            if (n <= 0)
                return 0;

            position += n;
            return (int) n;
        }

    private:
        const int fd;
        const juce::int64 total;
        juce::int64 position = 0;
    };

    // Takes ownership of fd. On failure it is closed here, and on success the returned stream
    // closes it. Anything that is not a regular file, such as a folder or a FIFO, gives null.
    std::unique_ptr<juce::InputStream> streamOver (int fd)
    {
        struct stat info {};

        if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        {
            ::close (fd);
            return {};
        }

        return std::make_unique<DescriptorStream> (fd, (juce::int64) info.st_size);
    }

    HeldFolder::Kind kindOfMode (mode_t mode)
    {
        // Links are tested first; callers pass modes from stat calls that do not follow links, so
        // a link is reported as a link and not as what it points to.
        if (S_ISLNK (mode))  return HeldFolder::Kind::link;
        if (S_ISDIR (mode))  return HeldFolder::Kind::folder;
        if (S_ISREG (mode))  return HeldFolder::Kind::file;
        return HeldFolder::Kind::other;
    }

    bool writeAll (int fd, const char* data, size_t size)
    {
        // Loops until every byte is out, because write may take only part of the data. EINTR
        // retries, and a zero or failed write stops with errno kept for lastProblem.
        while (size > 0)
        {
            const auto n = ::write (fd, data, size);

            if (n < 0 && errno == EINTR)
                continue;

            if (n <= 0)
                return failing (false);

            data += n;
            size -= (size_t) n;
        }

        return true;
    }


    // Makes a new, empty file of that mode at a name not in use; -1 when none can be made.
    int createPart (int folder, mode_t mode, juce::String& name)
    {
        // Makes eight tries at fresh names from partName. O_EXCL turns an existing name into an
        // EEXIST failure instead of opening it, and only that failure leads to another try.
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            name = HeldFolder::partName();
            const auto fd = ::openat (folder, utf8 (name), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);

            if (fd >= 0 || errno != EEXIST)
                return fd >= 0 ? fd : failing (-1);
        }

        return -1;
    }
}

HeldFolder::HeldFolder (const juce::File& f, std::unique_ptr<Native> n) : file (f), native (std::move (n)) {}
HeldFolder::~HeldFolder() = default;

std::unique_ptr<HeldFolder> openTrustedFolder (const juce::File& folder, juce::String& problem)
{
    // The one place a full path is looked up, and a link at that path is followed. The reason for
    // a failure goes to problem, not to lastProblem.
    const auto fd = ::open (utf8 (folder.getFullPathName()), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd < 0)
    {
        problem = std::strerror (errno);
        return {};
    }

    return std::make_unique<HeldFolder> (folder, std::make_unique<HeldFolder::Native> (fd));
}

juce::String HeldFolder::accessRules (Rules rules)
{
    return rules == Rules::ownerOnly ? "0700" : juce::String();
}

juce::String HeldFolder::lastProblem()
{
    return std::strerror (lastFailure);
}

std::unique_ptr<HeldFolder> HeldFolder::child (const juce::String& name, Opening opening, Rules rules,
                                               bool& made, bool& taken) const
{
    // Both flags are cleared first, so an early return reports neither unless it is set below.
    made = taken = false;

    if (! isUsableName (name))
        return {};

    // For any opening other than existing, mkdirat is tried first. EEXIST still lets an existing
    // folder be opened, unless only a new one is wanted, in which case taken reports it.
    if (opening != Opening::existing)
    {
        if (::mkdirat (native->fd, utf8 (name), rules == Rules::ownerOnly ? 0700 : 0777) == 0)
        {
            made = true;
        }
        else if (errno != EEXIST || opening == Opening::onlyNew)
        {
            taken = errno == EEXIST;
            return failing (nullptr);
        }
    }

    // O_DIRECTORY and O_NOFOLLOW make a link or a file at the name fail instead of being entered.
    const auto fd = ::openat (native->fd, utf8 (name), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

    if (fd < 0)
    {
        // A link, or something other than a folder, at the name: to make a folder there fails
        // as a name that is taken.
        taken = errno == ELOOP || errno == ENOTDIR;
        lastFailure = taken ? EEXIST : errno;
        return nullptr;
    }

    // The owner's folder is its own alone, whatever the process's umask took away or left.
    if (made && rules == Rules::ownerOnly && ::fchmod (fd, 0700) != 0)
    {
        ::close (fd);
        ::unlinkat (native->fd, utf8 (name), AT_REMOVEDIR);
        made = false;
        return failing (nullptr);
    }

    // The child's juce::File only names it; all later work goes through the new descriptor.
    return std::make_unique<HeldFolder> (file.getChildFile (name), std::make_unique<Native> (fd));
}

HeldFolder::Kind HeldFolder::kindOf (const juce::String& name) const
{
    struct stat info {};

    // An unusable name reads as missing, so callers treat it like an absent entry.
    if (! isUsableName (name) || ::fstatat (native->fd, utf8 (name), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return Kind::missing;

    return kindOfMode (info.st_mode);
}

juce::Array<HeldFolder::Entry> HeldFolder::list() const
{
    juce::Array<Entry> entries;
    // A second descriptor for the same folder is opened because closedir closes the descriptor
    // that fdopendir took, and the held one must stay open.
    const auto fd = ::openat (native->fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd < 0)
        return entries;

    if (auto* folder = ::fdopendir (fd))
    {
        while (auto* entry = ::readdir (folder))
        {
            // Each entry's kind comes from a further fstatat, so an entry removed in the meantime
            // lists as missing.
            const auto name = juce::String::fromUTF8 (entry->d_name);

            if (name != "." && name != "..")
                entries.add ({ name, kindOf (name) });
        }

        ::closedir (folder);
    }
    else
    {
        ::close (fd);
    }

    return entries;
}

std::unique_ptr<juce::InputStream> HeldFolder::read (const juce::String& name) const
{
    if (! isUsableName (name))
        return {};

    // O_NONBLOCK stops the open of a FIFO from waiting for a writer; streamOver then turns the
    // FIFO away as not a regular file.
    const auto fd = ::openat (native->fd, utf8 (name), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    return fd >= 0 ? streamOver (fd) : failing (nullptr);
}

HeldFolder::Written HeldFolder::write (const juce::String& name, juce::InputStream& source, const Writing& how) const
{
    // Replacing would take away a folder that carries the file's name.
    if (! isUsableName (name) || kindOf (name) == Kind::folder)
        return Written::failed;

    juce::String part;
    // Programs get 0777 and other files 0666, each before the process umask removes bits.
    const auto fd = createPart (native->fd, how.executable ? 0777 : 0666, part);

    if (fd < 0)
        return Written::failed;

    // The fields of pour's result (wrote, written and complete) decide below whether the part may
    // replace the name.
    const auto poured = pour (source, how, [fd] (const char* data, size_t size) { return writeAll (fd, data, size); });

    // A full disk can cut the last write short without an error.
    struct stat info {};
    // The size on disk must equal the count poured, and fsync runs only when toDisk asks for it.
    bool ok = poured.wrote && ::fstat (fd, &info) == 0 && info.st_size == poured.written
                && (! how.toDisk || ::fsync (fd) == 0);

    if (ok && how.modified)
    {
        const auto ms = how.modified->toMilliseconds();
        // Access and modification times both get the wanted time; 1500 ms, for example, becomes 1
        // s and 500000000 ns.
        const timespec times[2] = { { (time_t) (ms / 1000), (long) (ms % 1000) * 1000000 },
                                    { (time_t) (ms / 1000), (long) (ms % 1000) * 1000000 } };
        ok = ::futimens (fd, times) == 0;
    }

    ::close (fd);
    // Every check runs before the rename, so a part that is refused or short never reaches the
    // name; accept sees the number of bytes written.
    const bool accepted = ok && (how.accept ? how.accept (poured.written) : true) && poured.complete;

    if (accepted && ::renameat (native->fd, utf8 (part), native->fd, utf8 (name)) == 0)
        return Written::written;

    ::unlinkat (native->fd, utf8 (part), 0);
    // The part is removed whatever went wrong. refused is given only when the file was written and
    // checked, an accept callback was set, and accepted is still false; every other failure is
    // failed.
    return ok && ! accepted && how.accept ? Written::refused : Written::failed;
}

bool HeldFolder::copyFrom (const HeldFolder& source, const juce::String& name, bool mayLink) const
{
    struct stat from {}, to {};

    // Only a regular file is copied, and never over a folder at the destination name.
    if (! isUsableName (name) || ::fstatat (source.native->fd, utf8 (name), &from, AT_SYMLINK_NOFOLLOW) != 0
         || ! S_ISREG (from.st_mode) || kindOf (name) == Kind::folder)
        return false;

    // Already the same file: renaming one name of it over another would do nothing.
    if (mayLink && ::fstatat (native->fd, utf8 (name), &to, AT_SYMLINK_NOFOLLOW) == 0
         && to.st_dev == from.st_dev && to.st_ino == from.st_ino)
        return true;

    // A second name beside the destination, renamed over it: the file appears whole in one step.
    for (int attempt = 0; mayLink && attempt < 8; ++attempt)
    {
        const auto part = partName();

        // A name clash with another part retries with a new name. Any other failure leaves the
        // loop for the byte copy below.
        if (::linkat (source.native->fd, utf8 (name), native->fd, utf8 (part), 0) != 0)
        {
            if (errno == EEXIST)
                continue;

            break;      // another file system, or one without hard links: a copy will do
        }

        // If the rename fails, the extra name is removed so that no part is left behind.
        if (::renameat (native->fd, utf8 (part), native->fd, utf8 (name)) == 0)
            return true;

        ::unlinkat (native->fd, utf8 (part), 0);
        return false;
    }

    auto in = source.read (name);
    Writing how;
    // The copy keeps the source's modification time in milliseconds; for example, 12 s and
    // 345678901 ns give 12345 ms.
    how.modified = juce::Time ((juce::int64) from.st_mtim.tv_sec * 1000 + from.st_mtim.tv_nsec / 1000000);
    return in != nullptr && write (name, *in, how) == Written::written;
}

bool HeldFolder::moveFrom (const HeldFolder& source, const juce::String& name, const Check& check) const
{
    if (! isUsableName (name) || kindOf (name) == Kind::folder)
        return false;

    // The stream is opened before the move and stays usable across a rename, because it holds the
    // file itself and not its name.
    const auto fd = ::openat (source.native->fd, utf8 (name), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    auto moved = fd >= 0 ? streamOver (fd) : nullptr;

    if (moved == nullptr)
        return false;

    // Programs are what is moved: they must stay runnable by everyone who may read them.
    struct stat info {};
    // Each read bit adds the matching execute bit, so 0644 becomes 0755 and 0600 becomes 0700.
    if (::fstat (fd, &info) == 0)
        ::fchmod (fd, info.st_mode | ((info.st_mode & 0444) >> 2));

    // A rename within one file system moves the file in one step. EXDEV (another file system)
    // falls back to writing a copy, removing the source and reopening the copy, so that the check
    // reads what now stands at the name.
    if (::renameat (source.native->fd, utf8 (name), native->fd, utf8 (name)) != 0)
    {
        if (errno != EXDEV)
            return false;

        Writing how;
        how.executable = true;

        if (write (name, *moved, how) != Written::written)
            return false;

        ::unlinkat (source.native->fd, utf8 (name), 0);
        moved = read (name);

        if (moved == nullptr)
            return false;
    }

    // The check reads from the start. A file it rejects is closed, then removed from the
    // destination, and the call fails.
    if (check && (! moved->setPosition (0) || ! check (*moved)))
    {
        moved.reset();
        ::unlinkat (native->fd, utf8 (name), 0);
        return false;
    }

    return true;
}

HeldFolder::Removal HeldFolder::removeFile (const juce::String& name, const Check& stillOurs) const
{
    if (! isUsableName (name))
        return Removal::notOurs;

    // O_NONBLOCK stops the open of a FIFO from hanging; streamOver then rejects it.
    const auto fd = ::openat (native->fd, utf8 (name), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);

    if (fd < 0)
    {
        if (errno == ENOENT)
            return Removal::missing;

        // ELOOP is what O_NOFOLLOW gives for a link. For any other error kindOf is asked again,
        // and only a link found there is reported as link.
        if (errno == ELOOP)
            return Removal::link;

        return kindOf (name) == Kind::link ? Removal::link : failing (Removal::failed);
    }

    auto bytes = streamOver (fd);

    // A folder, or anything else that is not a regular file, is left in place.
    if (bytes == nullptr)
        return Removal::notOurs;

    // stillOurs reads the open file's bytes, and when it rejects them the file stays.
    if (stillOurs && ! stillOurs (*bytes))
        return Removal::changed;

    // The stream is closed before the name is unlinked.
    bytes.reset();
    return ::unlinkat (native->fd, utf8 (name), 0) == 0 ? Removal::removed : failing (Removal::failed);
}

HeldFolder::Removal HeldFolder::removeFolder (const juce::String& name) const
{
    // kindOf does not follow links, so a link to a folder is reported instead of removed; an
    // unusable name reads as missing.
    switch (kindOf (name))
    {
        case Kind::missing:  return Removal::missing;
        case Kind::link:     return Removal::link;
        case Kind::folder:   break;
        case Kind::file:
        case Kind::other:    return Removal::notOurs;
    }

    if (::unlinkat (native->fd, utf8 (name), AT_REMOVEDIR) == 0)
        return Removal::removed;

    // Removing a non-empty folder may fail with either ENOTEMPTY or EEXIST, so both read as
    // notEmpty.
    return errno == ENOTEMPTY || errno == EEXIST ? Removal::notEmpty : failing (Removal::failed);
}

bool HeldFolder::removeEntry (const juce::String& name) const
{
    // A name that is already gone counts as removed. Without AT_REMOVEDIR a file or link is
    // removed, but not a folder.
    return isUsableName (name) && (::unlinkat (native->fd, utf8 (name), 0) == 0 || errno == ENOENT);
}
