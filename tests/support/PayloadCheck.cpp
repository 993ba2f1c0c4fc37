/*
 * Parses the payload's ZIP directory once and compares installed files with its entries byte for
 * byte. Entries are found by exact name through a linear scan. installedAfterJob maps each file a
 * job left behind to the entry it should equal, and both damagedAfterJob and misdatedAfterJob
 * build on that mapping. variant re-packs the entries into a new archive so tests can run the job
 * over changed payloads.
 */
#include "tests/support/PayloadCheck.h"
#include "install/InstallOptions.h"
#include "install/PayloadArchive.h"
#include "targets/FolderText.h"

PayloadCheck::PayloadCheck() : PayloadCheck (PayloadArchive::embeddedData(), PayloadArchive::embeddedSize()) {}

PayloadCheck::PayloadCheck (const void* data, size_t size)
    : directory (data, size)
{
}

const ZipDirectory::Entry* PayloadCheck::find (const juce::String& entryName) const
{
    // Returns the first entry whose name matches exactly, case included, and nullptr when none
    // does.
    for (auto& entry : directory.getEntries())
        if (entry.filename == entryName)
            return &entry;

    return nullptr;
}

juce::MemoryBlock PayloadCheck::entryBytes (const juce::String& entryName) const
{
    juce::MemoryBlock bytes;

    // Gives an empty block both when the entry is missing and when its stream cannot be opened.
    if (auto* entry = find (entryName))
        if (auto in = directory.createStream (*entry))
            in->readIntoMemoryBlock (bytes);

    return bytes;
}

juce::MemoryBlock PayloadCheck::variant (const std::map<juce::String, juce::String>& replaced, const juce::StringArray& removed) const
{
    juce::ZipFile::Builder builder;

    for (auto& entry : directory.getEntries())
    {
        // Folder entries are dropped, so the variant only holds files; their folders come from the
        // paths.
        if (entry.filename.endsWithChar ('/') || removed.contains (entry.filename))
            continue;

        const auto found = replaced.find (entry.filename);
        const auto bytes = found != replaced.end() ? juce::MemoryBlock (found->second.toRawUTF8(), found->second.getNumBytesAsUTF8())
                                                   : entryBytes (entry.filename);
        // Level 0 stores the bytes uncompressed, and each entry keeps its original time so that
        // misdatedAfterJob still agrees.
        builder.addEntry (new juce::MemoryInputStream (bytes, true), 0, entry.filename, entry.fileTime);
    }

    juce::MemoryOutputStream out;
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

int PayloadCheck::countFilesBelow (const juce::String& folderEntry) const
{
    return fileEntriesBelow (folderEntry).size();
}

juce::StringArray PayloadCheck::fileEntriesBelow (const juce::String& folderEntry) const
{
    juce::StringArray names;

    // This is a plain text prefix, so nested files count too: "data/mesh/" matches
    // "data/mesh/a/b.obj".
    for (auto& entry : directory.getEntries())
        if (entry.filename.startsWith (folderEntry) && ! entry.filename.endsWithChar ('/'))
            names.add (entry.filename);

    return names;
}

bool PayloadCheck::matches (const juce::File& installed, const juce::String& entryName) const
{
    juce::MemoryBlock installedBytes;
    // The find check is needed because entryBytes is empty for a missing name, so an empty file
    // would otherwise match an entry that does not exist.
    return installed.loadFileAsData (installedBytes) && installedBytes == entryBytes (entryName)
           && find (entryName) != nullptr;
}

juce::StringArray PayloadCheck::differencesBelow (const juce::String& folderEntry, const juce::File& installedFolder) const
{
    juce::StringArray differences;

    for (auto& entry : directory.getEntries())
    {
        const auto& name = entry.filename;

        if (name.startsWith (folderEntry) && ! name.endsWithChar ('/')
            && ! matches (installedFolder.getChildFile (name.substring (folderEntry.length())), name))
            differences.add (name);
    }

    return differences;
}

juce::StringArray PayloadCheck::missingFoldersBelow (const juce::String& folderEntry, const juce::File& installedFolder) const
{
    juce::StringArray missing;

    for (auto& entry : directory.getEntries())
    {
        const auto& name = entry.filename;

        // The folder entry itself is left out, since installedFolder is its counterpart.
        if (name.startsWith (folderEntry) && name.endsWithChar ('/') && name != folderEntry
            && ! installedFolder.getChildFile (name.substring (folderEntry.length())).isDirectory())
            missing.add (name);
    }

    return missing;
}

juce::StringArray PayloadCheck::damagedFilesIn (const juce::File& installedFolder, const juce::String& folderEntry,
                                                const juce::String& errorText) const
{
    juce::StringArray damaged;

    // Walks the installed side, so any extra file with no entry of its name counts as damaged.
    for (const auto& entry : juce::RangedDirectoryIterator (installedFolder, true, "*", juce::File::findFiles))
    {
        const auto& file = entry.getFile();

        if (errorText.contains (file.getFullPathName()))
            continue;

        // Backslashes become slashes so that Windows relative paths produce entry names.
        const auto name = folderEntry + file.getRelativePathFrom (installedFolder).replaceCharacter ('\\', '/');

        if (! matches (file, name))
            damaged.add (name);
    }

    return damaged;
}

juce::Array<PayloadCheck::Installed> PayloadCheck::installedAfterJob (const InstallOptions& options,
                                                                     const juce::File& contentFolder) const
{
    juce::Array<Installed> installed;

    for (const auto& entry : juce::RangedDirectoryIterator (contentFolder, true, "*", juce::File::findFiles))
        installed.add ({ entry.getFile(), "data/" + entry.getFile().getRelativePathFrom (contentFolder).replaceCharacter ('\\', '/') });

    juce::StringArray folders (options.standaloneFolder);

    for (const auto& row : options.pluginRows)
        folders.add (row.folder);

    for (const auto& text : folders)
    {
        const auto normalised = FolderText::normaliseFolder (text);

        // Skips folder texts that are shorter than two characters after normalising.
        if (normalised.length() < 2)
            continue;

        // Plug-in and stand-alone folders are searched only one level deep, and only files named
        // like a top-level entry count, so the user's other files are ignored.
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File (normalised), false, "*", juce::File::findFiles))
            if (find (entry.getFile().getFileName()) != nullptr)
                installed.add ({ entry.getFile(), entry.getFile().getFileName() });
    }

    return installed;
}

juce::StringArray PayloadCheck::damagedAfterJob (const InstallOptions& options, const juce::File& contentFolder,
                                                 const juce::String& errorText) const
{
    juce::StringArray damaged;

    for (const auto& [file, name] : installedAfterJob (options, contentFolder))
    {
        if (errorText.contains (file.getFullPathName()) || matches (file, name))
            continue;

        if (name.startsWith ("data/"))
            damaged.add (name);
        else
            damaged.addIfNotAlreadyThere (file.getParentDirectory().getFullPathName() + ": " + name);
    }

    return damaged;
}

juce::StringArray PayloadCheck::misdatedAfterJob (const InstallOptions& options, const juce::File& contentFolder) const
{
    juce::StringArray misdated;

    for (const auto& [file, name] : installedAfterJob (options, contentFolder))
        if (auto* entry = find (name))
            if (file.getLastModificationTime() != entry->fileTime)
                misdated.add (file.getFullPathName() + ": " + file.getLastModificationTime().toString (true, true)
                              + ", its entry " + entry->fileTime.toString (true, true));

    return misdated;
}
