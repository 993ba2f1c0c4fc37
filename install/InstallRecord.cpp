/*
 * Keeps a list of the folders, files and registry values an installation placed, and stores it as
 * an XML document in the programs folder. The document's path and its SHA-256 digest go in the
 * registry under the uninstall key. save writes the document through a held folder, then the two
 * registry values. load reads them back and refuses the record unless the digest matches and the
 * document places itself where the registry says. Entries are keyed by path: a later file or value
 * replaces an earlier one with the same path.
 */
#include "install/InstallRecord.h"
#include "install/Crc32.h"
#include "install/RegistryRecords.h"
#include "platform/HeldFolder.h"
#include "platform/Registry.h"
#include "product/Product.h"

#include <juce_cryptography/juce_cryptography.h>

namespace
{
    // A record of even the largest payload stays far below this; a larger file is not read.
    constexpr juce::int64 largestRecord = 32 * 1024 * 1024;

    // fromBytes refuses any document whose root element has another tag.
    const juce::String rootTag ("SornaInstallRecord");

    juce::String pathValue()    { return RegistryRecords::uninstallKeyPath() + "InstallRecord"; }
    juce::String digestValue()  { return RegistryRecords::uninstallKeyPath() + "InstallRecordSHA256"; }

    juce::String digestOf (const juce::MemoryBlock& bytes)
    {
        // Hexadecimal text; load compares it with the stored digest ignoring case.
        return juce::SHA256 (bytes).toHexString();
    }

    const char* roleName (InstallRecord::Role role)
    {
        switch (role)
        {
            case InstallRecord::Role::plugin:    return "plugin";
            case InstallRecord::Role::content:   return "content";
            case InstallRecord::Role::shortcut:  return "shortcut";
            // Falling out of the switch means an out-of-range role value also comes out as
            // "program".
            case InstallRecord::Role::program:   break;
        }

        return "program";
    }

    std::optional<InstallRecord::Role> roleFrom (const juce::String& name)
    {
        // The inverse of roleName: an unknown name gives nothing, and fromBytes then refuses the
        // whole record.
        for (auto role : { InstallRecord::Role::program, InstallRecord::Role::plugin,
                           InstallRecord::Role::content, InstallRecord::Role::shortcut })
            if (name == roleName (role))
                return role;

        return {};
    }

    // Only full paths: a relative one would be taken from wherever a program happens to run.
    std::optional<juce::File> fullPath (const juce::String& text)
    {
        // A leading '~' is refused as well, since JUCE counts it as absolute and resolves it
        // against the home folder of whoever runs the program.
        if (text.isEmpty() || text.startsWithChar ('~') || ! juce::File::isAbsolutePath (text))
            return {};

        return juce::File (text);
    }
}

bool InstallRecord::PlacedFile::matches (juce::InputStream& bytes) const
{
    // A match needs the size and the CRC to agree, and nothing may be left in the stream after the
    // sum was taken.
    const auto sum = Crc32::of (bytes);
    return sum.size == size && sum.crc == checksum && bytes.isExhausted();
}

void InstallRecord::addFile (const PlacedFile& placed)
{
    // Removing first keeps one entry per path, with the last one added winning, e.g. for a
    // repeated File element in a saved record.
    removeFile (placed.file);
    files.add (placed);
}

void InstallRecord::removeFile (const juce::File& file)
{
    files.removeIf ([&file] (const PlacedFile& placed) { return placed.file == file; });
}

const InstallRecord::PlacedFile* InstallRecord::findFile (const juce::File& file) const
{
    for (auto& placed : files)
        if (placed.file == file)
            return &placed;

    return nullptr;
}

void InstallRecord::addFolder (const juce::File& folder)
{
    // Folders stay unique; repeated adds of one folder leave a single entry.
    folders.addIfNotAlreadyThere (folder);
}

void InstallRecord::addValue (const juce::String& path, const juce::String& text)
{
    for (auto& value : values)
    {
        if (value.path == path)
        {
            value.text = text;
            return;
        }
    }

    values.add ({ path, text });
}

juce::int64 InstallRecord::totalSize() const
{
    juce::int64 total = 0;

    for (auto& placed : files)
        total += placed.size;

    return total;
}

juce::File InstallRecord::recordFile() const
{
    return programsFolder.getChildFile (Product::installRecordName);
}

juce::MemoryBlock InstallRecord::toBytes() const
{
    juce::XmlElement root (rootTag);
    root.setAttribute ("version", Product::versionString());
    root.setAttribute ("programs", programsFolder.getFullPathName());
    root.setAttribute ("content", contentFolder.getFullPathName());

    for (auto& folder : folders)
        root.createNewChildElement ("Folder")->setAttribute ("path", folder.getFullPathName());

    for (auto& placed : files)
    {
        auto* element = root.createNewChildElement ("File");
        element->setAttribute ("path", placed.file.getFullPathName());
        element->setAttribute ("size", juce::String (placed.size));
        // Always eight lowercase hex digits, e.g. a checksum of 0x1a2b is written as "00001a2b";
        // fromBytes accepts only that form.
        element->setAttribute ("crc", juce::String::toHexString ((juce::int64) placed.checksum).paddedLeft ('0', 8));
        element->setAttribute ("role", roleName (placed.role));
    }

    for (auto& value : values)
    {
        auto* element = root.createNewChildElement ("Value");
        element->setAttribute ("path", value.path);
        element->setAttribute ("text", value.text);
    }

    juce::MemoryOutputStream out;
    root.writeTo (out, juce::XmlElement::TextFormat());
    return out.getMemoryBlock();
}

std::optional<InstallRecord> InstallRecord::fromBytes (const juce::MemoryBlock& bytes)
{
    const auto root = juce::parseXML (bytes.toString());

    if (root == nullptr || ! root->hasTagName (rootTag))
        return {};

    InstallRecord record;
    const auto programs = fullPath (root->getStringAttribute ("programs"));
    const auto content = fullPath (root->getStringAttribute ("content"));

    if (! programs || ! content)
        return {};

    record.programsFolder = *programs;
    record.contentFolder = *content;

    for (auto* element : root->getChildIterator())
    {
        // A Folder or File element without a full path matches none of the branches below, so it
        // ends in the final else and the whole record is refused.
        const auto path = fullPath (element->getStringAttribute ("path"));

        if (element->hasTagName ("Folder") && path)
        {
            record.addFolder (*path);
        }
        else if (element->hasTagName ("File") && path)
        {
            const auto role = roleFrom (element->getStringAttribute ("role"));
            const auto crc = element->getStringAttribute ("crc");

            if (! role || crc.length() != 8 || ! crc.containsOnly ("0123456789abcdef"))
                return {};

            // The size is not checked; a missing or non-numeric attribute reads as 0.
            record.addFile ({ *path, element->getStringAttribute ("size").getLargeIntValue(),
                              (juce::uint32) crc.getHexValue32(), *role });
        }
        else if (element->hasTagName ("Value"))
        {
            // Value paths are registry paths, not files, so they are taken as written without the
            // full-path check.
            record.addValue (element->getStringAttribute ("path"), element->getStringAttribute ("text"));
        }
        else
        {
            return {};
        }
    }

    return record;
}

std::optional<InstallRecord> InstallRecord::load (juce::String& problem)
{
    // The record is found only through the registry; a file lying in the programs folder without
    // these values is never read.
    const auto named = fullPath (Registry::getValue (pathValue()));
    const auto digest = Registry::getValue (digestValue());

    if (! named || digest.isEmpty())
    {
        problem = "No installation record was found.";
        return {};
    }

    const auto file = *named;
    juce::String why;
    const auto folder = HeldFolder::open (file.getParentDirectory(), why);
    auto in = folder != nullptr ? folder->read (file.getFileName()) : nullptr;
    juce::MemoryBlock bytes;

    if (in == nullptr || in->getTotalLength() > largestRecord
         || (juce::int64) in->readIntoMemoryBlock (bytes) != in->getTotalLength())
    {
        problem = "The installation record " + file.getFullPathName() + " cannot be read.";
        return {};
    }

    // The digest is checked before parsing, and a mismatch is reported the same way as a document
    // that fails to parse.
    auto record = digestOf (bytes).equalsIgnoreCase (digest) ? fromBytes (bytes) : std::nullopt;

    // The document must name the very file it was read from, so a valid record copied to another
    // place is refused.
    if (! record || record->recordFile() != file)
    {
        problem = "The installation record " + file.getFullPathName() + " was changed since it was written.";
        return {};
    }

    return record;
}

bool InstallRecord::save() const
{
    juce::String problem;
    const auto folder = HeldFolder::open (programsFolder, problem);

    if (folder == nullptr)
        return false;

    const auto bytes = toBytes();
    juce::MemoryInputStream in (bytes, false);
    HeldFolder::Writing how;
    how.toDisk = true;

    // The file is written first, then its path, then its digest; a failure stops the remaining
    // steps. If only the digest is not written, load later reports the record as changed.
    return folder->write (Product::installRecordName, in, how) == HeldFolder::Written::written
        && Registry::setValue (pathValue(), recordFile().getFullPathName())
        && Registry::setValue (digestValue(), digestOf (bytes));
}
