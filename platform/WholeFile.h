#pragma once

#include <juce_core/juce_core.h>

// Files written whole or not at all. The new bytes go to a temporary file beside the target,
// which replaces the target only once every byte is on disk and the size on disk says so (a
// full disk can cut the last write short without the stream noticing). A folder standing where
// the file should go is never replaced. Whatever fails, the previous file stays as it was and no
// temporary file is left behind.
namespace WholeFile
{
    // Whether the new file is forced to disk before it replaces the old one: right for a small
    // record that should survive a power cut, far too slow for the hundreds of files an
    // installation copies.
    enum class Sync { cached, toDisk };

    // Replaces target with data. temporaryFileFlags are juce::TemporaryFile's option flags
    // (useHiddenFile, for instance). Returns false when target was left as it was.
    bool replaceWith (const juce::File& target, const juce::MemoryBlock& data,
                      Sync sync = Sync::toDisk, int temporaryFileFlags = 0);

    // Replaces target with everything the stream holds from its position to its end.
    bool replaceWith (const juce::File& target, juce::InputStream& source,
                      Sync sync = Sync::cached, int temporaryFileFlags = 0);

    // The whole content of a file of at most sizeLimit bytes. False when the file is missing,
    // larger or could not be read to its end.
    bool readSmall (const juce::File& file, juce::int64 sizeLimit, juce::MemoryBlock& data);
}
