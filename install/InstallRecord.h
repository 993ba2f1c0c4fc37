#pragma once

#include <juce_core/juce_core.h>

#include <optional>

class HeldFolder;

// What an installation placed on this machine: every file with its size and CRC-32, every
// folder it made, and the registry values it wrote. It is kept where only administrators can
// change it: a file beside the programs, whose SHA-256 the machine-wide uninstall entry holds,
// so that a record that was changed afterwards is refused. The uninstaller acts on it alone, and
// the next installation learns from it what is there and whether the user changed it.
class InstallRecord
{
public:
    // Content (presets, meshes, tutorials) is the user's to change; everything else is ours as
    // it was placed.
    enum class Role { program, plugin, content, shortcut };

    struct PlacedFile
    {
        juce::File file;
        juce::int64 size = 0;
        juce::uint32 checksum = 0;
        Role role = Role::program;

        // Whether the bytes (read from their start) are still what was placed.
        bool matches (juce::InputStream& bytes) const;
    };

    struct Value
    {
        juce::String path;      // a full registry value path, as Registry takes it
        juce::String text;
    };

    juce::File programsFolder;          // where the programs, and the record, went
    juce::File contentFolder;
    juce::Array<PlacedFile> files;
    juce::Array<juce::File> folders;    // made by the installation, outermost first
    juce::Array<Value> values;

    // Adds a placed file, replacing what the record said of the same path.
    void addFile (const PlacedFile& placed);
    void removeFile (const juce::File& file);
    const PlacedFile* findFile (const juce::File& file) const;

    void addFolder (const juce::File& folder);
    void addValue (const juce::String& path, const juce::String& text);

    // The sum of the sizes of the files placed.
    juce::int64 totalSize() const;

    // The record's own file, beside the programs.
    juce::File recordFile() const;

    // The record as written, and read back; nothing when the text is not a record.
    juce::MemoryBlock toBytes() const;
    static std::optional<InstallRecord> fromBytes (const juce::MemoryBlock& bytes);

    // The record the uninstall entry names, read through a handle and checked against the
    // SHA-256 the entry holds. Nothing, with the reason in problem, when there is none or it
    // does not match (then problem names the file).
    static std::optional<InstallRecord> load (juce::String& problem);

    // Writes the record whole into the programs folder, then names it and its SHA-256 in the
    // uninstall entry. False when either could not be written.
    bool save() const;
};
