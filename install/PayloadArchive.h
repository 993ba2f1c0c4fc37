#pragma once

#include "install/ZipDirectory.h"

class HeldFolder;

// The ZIP archive that carries every installed file. By default it is the block linked into
// the installer; tests may hand in any other block. The bytes are read in place, never copied.
class PayloadArchive
{
public:
    PayloadArchive();                                  // the embedded payload
    PayloadArchive (const void* data, size_t size);    // any other block, which must outlive this
    ~PayloadArchive();

    // Unpacks every entry into the held folder, in central-directory order, replacing files,
    // creating folders and keeping time stamps, through the folder's handle and never through a
    // link. Each file's CRC-32 is verified. Stops at the first failure with its reason; a file
    // that failed is not left in place.
    juce::Result unpackTo (const HeldFolder& target);

    // The same into the folder at that path, made when missing.
    juce::Result unpackTo (const juce::File& targetFolder);

    // The entry of that name ("/" between folders), or null.
    const ZipDirectory::Entry* findEntry (const juce::String& name) const;

    int getNumEntries() const;
    const ZipDirectory::Entry* getEntry (int index) const;

    // The CRC-32 the archive records for an entry's contents (0 for a folder or a bad index).
    juce::uint32 getEntryChecksum (int index) const;

    // The block linked into the program.
    static const void* embeddedData();
    static size_t embeddedSize();

private:
    ZipDirectory directory;

    struct Unpacking;
    juce::Result unpackEntry (const ZipDirectory::Entry& entry, Unpacking& unpacking);

    JUCE_DECLARE_NON_COPYABLE (PayloadArchive)
};
