/*
 * Unpacks the ZIP payload through HeldFolder handles instead of paths. A ZipDirectory built over a
 * block that is never copied lists the entries. unpackTo opens or creates the target, then hands
 * each entry in turn to unpackEntry together with one Unpacking, which opens each folder below the
 * target once and reuses it for later entries. Each file streams through its folder's write while
 * a CRC-32 is computed on the way, and it is accepted only when both size and checksum match the
 * entry. The first failing entry ends the run.
 */
#include "install/PayloadArchive.h"
#include "install/EntryNames.h"
#include "platform/HeldFolder.h"

#include <map>

#include <zlib.h>

// Start and end of the block linked into the program; their difference is the payload's size.
extern "C" const char sorna_res_payload_data[];
extern "C" const char sorna_res_payload_end[];

using namespace juce;

namespace
{
    // The folder part of a path below the target: "a/b" for "a/b/c", "" for "c".
    String folderOf (const String& path)
    {
        return path.containsChar ('/') ? path.upToLastOccurrenceOf ("/", false, false) : String();
    }
}

PayloadArchive::PayloadArchive()
    : PayloadArchive (embeddedData(), embeddedSize())
{
}

PayloadArchive::PayloadArchive (const void* data, size_t size)
    : directory (data, size)
{
}

PayloadArchive::~PayloadArchive() = default;

const void* PayloadArchive::embeddedData()
{
    return sorna_res_payload_data;
}

size_t PayloadArchive::embeddedSize()
{
    return static_cast<size_t> (sorna_res_payload_end - sorna_res_payload_data);
}

int PayloadArchive::getNumEntries() const
{
    return (int) directory.getEntries().size();
}

const ZipDirectory::Entry* PayloadArchive::getEntry (int index) const
{
    // An index outside 0 to count minus one gives null instead of reading past the entries.
    return isPositiveAndBelow (index, getNumEntries()) ? &directory.getEntries()[(size_t) index] : nullptr;
}

juce::uint32 PayloadArchive::getEntryChecksum (int index) const
{
    auto* entry = getEntry (index);
    return entry != nullptr ? entry->checksum : 0;
}

const ZipDirectory::Entry* PayloadArchive::findEntry (const juce::String& name) const
{
    // A linear search by exact name; when names repeat, the first in directory order wins.
    for (auto& entry : directory.getEntries())
        if (entry.filename == name)
            return &entry;

    return nullptr;
}

// The folders of one unpacking, each made (or opened) once and held while it lasts, by their
// path below the target ("" for the target itself).
struct PayloadArchive::Unpacking
{
    explicit Unpacking (const HeldFolder& t) : target (t) {}

    const HeldFolder* folder (const String& path)
    {
        // The empty path is the target itself, held by the caller and not by this map.
        if (path.isEmpty())
            return &target;

        if (auto found = held.find (path); found != held.end())
            return found->second.get();

        // The parent is opened first, recursively, so "a/b" is reached through "a" and the target,
        // each by handle; a parent that is null makes this folder null too.
        const auto* parent = folder (folderOf (path));
        bool made = false;
        auto opened = parent != nullptr ? parent->createFolder (path.fromLastOccurrenceOf ("/", false, false),
                                                                HeldFolder::Rules::inherited, made)
                                        : nullptr;
        // A folder that could not be made is stored as null, so every later entry below it fails
        // at once without another attempt.
        return (held[path] = std::move (opened)).get();
    }

    const HeldFolder& target;
    std::map<String, std::unique_ptr<HeldFolder>> held;
};

juce::Result PayloadArchive::unpackTo (const juce::File& targetFolder)
{
    juce::Array<juce::File> created;
    String problem;
    const auto target = HeldFolder::create (targetFolder, HeldFolder::Rules::inherited, created, problem);

    if (target == nullptr)
        return Result::fail ("Failed to create target folder: " + targetFolder.getFullPathName());

    return unpackTo (*target);
}

juce::Result PayloadArchive::unpackTo (const HeldFolder& target)
{
    // An archive with no entries is reported as unreadable, not as an empty success.
    if (directory.getEntries().empty())
        return Result::fail ("Failed to open the zip file for reading");

    Unpacking unpacking (target);

    for (auto& entry : directory.getEntries())
    {
        auto result = unpackEntry (entry, unpacking);

        if (result.failed())
            return result;
    }

    return Result::ok();
}

juce::Result PayloadArchive::unpackEntry (const ZipDirectory::Entry& entry, Unpacking& unpacking)
{
    auto& name = entry.filename;

    // An entry without a name is skipped, not failed.
    if (name.isEmpty())
        return Result::ok();

    const auto targetFolder = unpacking.target.getFile();
    const auto target = targetFolder.getChildFile (name);

    // Both the entry-name rules and the resolved path must pass, so a name that lands outside the
    // target folder is refused before anything is made.
    if (EntryNames::unsafeReason (name).isNotEmpty() || ! target.isAChildOf (targetFolder))
        return Result::fail ("Unsafe file name in the installer: " + name);

    // A folder that cannot be made, or only through a link, stops the unpacking: writing through
    // a link could land anywhere on the disk.
    const auto folderPath = folderOf (name.endsWithChar ('/') ? name + "." : name);
    const auto* folder = unpacking.folder (folderPath);

    if (folder == nullptr)
        return Result::fail ("Failed to create target folder: " + targetFolder.getChildFile (folderPath).getFullPathName());

    // A folder entry is complete once its folder is held.
    if (name.endsWithChar ('/'))
        return Result::ok();

    const auto writeFailure = Result::fail ("Failed to write to target file: " + target.getFullPathName());

    // Told apart from damage, so that whoever made the archive learns what to change.
    if (entry.encrypted)
        return Result::fail ("Password-protected file in the installer, which it cannot unpack: " + name);

    if (! entry.hasReadableMethod())
        return Result::fail ("File in the installer packed with a method it cannot read (" + String (entry.method) + "): " + name);

    auto in = directory.createStream (entry);

    if (in == nullptr)
        return Result::fail ("Damaged file in the installer: " + name);

    // The file moves into place only once its checksum matched, so a damaged entry never leaves
    // a damaged file behind.
    uLong crc = crc32 (0, nullptr, 0);
    HeldFolder::Writing how;
    how.modified = entry.fileTime;
    how.onChunk = [&crc] (const void* data, size_t n) { crc = crc32 (crc, static_cast<const Bytef*> (data), (uInt) n); };
    // Checked with the final byte count after the last chunk. False makes write report refused,
    // which becomes a damage message, not a write failure.
    how.accept = [&] (int64 size) { return size == entry.uncompressedSize && (uint32) crc == entry.checksum; };

    switch (folder->write (name.fromLastOccurrenceOf ("/", false, false), *in, how))
    {
        case HeldFolder::Written::written:  return Result::ok();
        case HeldFolder::Written::refused:  return Result::fail ("Damaged file in the installer: " + name);
        case HeldFolder::Written::failed:   break;
    }

    return writeFailure;
}
