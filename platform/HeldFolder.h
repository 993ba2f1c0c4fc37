#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

// A folder held open, and acted on only through that handle. Every name inside it is looked up
// relative to the handle, one name at a time, and a link is never followed: nothing that
// another program puts in place afterwards, above the folder or inside it, can lead a read, a
// write or a removal elsewhere. What is checked is checked through the handle that then acts.
//
// A folder is reached from a trusted folder: one of the system's folders that the programs are
// told to use (SpecialFolders::trusted()), taken as the system names it, or else the root of
// the file system. Below it, a link at any name is refused: on Linux each name is opened with
// O_NOFOLLOW; on Windows without following a reparse point, and the path the handle leads to in
// the end must be the path asked for.
class HeldFolder
{
public:
    // Who may change a folder that is made here.
    enum class Rules
    {
        inherited,      // what the folder around it passes on
        programs,       // Windows: the system and administrators change it, users read and run
        ownerOnly       // Windows: as programs, and its owner as such may not change its rules;
                        // Linux: its owner's alone (0700)
    };

    // What stands at a name.
    enum class Kind { missing, file, folder, link, other };

    struct Entry
    {
        juce::String name;
        Kind kind = Kind::missing;
    };

    // How a removal ended.
    enum class Removal
    {
        removed,
        missing,
        link,           // a link stands there: it stays, and so does what it leads to
        changed,        // the check said it is not what it should be: it stays
        notOurs,        // not a plain file (nor, for a folder, a folder): it stays
        notEmpty,       // a folder that still holds something
        failed          // in use, or the system refused
    };

    ~HeldFolder();

    // The folder at that path; empty, with the reason in problem, when it cannot be had.
    static std::unique_ptr<HeldFolder> open (const juce::File& folder, juce::String& problem);

    // As open, making every missing folder on the way (each with these rules, each added to
    // created, outermost first). problem is the system's own message for a folder that cannot be
    // made, or "Cannot create parent directory" for a path with nothing to make it in.
    static std::unique_ptr<HeldFolder> create (const juce::File& folder, Rules rules,
                                               juce::Array<juce::File>& created, juce::String& problem);

    // The path it was reached by.
    const juce::File& getFile() const  { return file; }

    // A folder inside this one; empty where there is none, or a link stands.
    std::unique_ptr<HeldFolder> openFolder (const juce::String& name) const;

    // As openFolder, making it with these rules when it is missing (made says so).
    std::unique_ptr<HeldFolder> createFolder (const juce::String& name, Rules rules, bool& made) const;

    // A folder made new at a name where nothing stood; empty when anything stands there (taken
    // says so) or it cannot be made.
    std::unique_ptr<HeldFolder> createNewFolder (const juce::String& name, Rules rules, bool& taken) const;

    Kind kindOf (const juce::String& name) const;
    juce::Array<Entry> list() const;

    // A plain file's bytes, read through the handle that opened it; empty for anything else.
    std::unique_ptr<juce::InputStream> read (const juce::String& name) const;

    // How a file is written.
    struct Writing
    {
        std::optional<juce::Time> modified;     // none: the time of writing
        bool executable = false;                // runnable (Linux: the x bits)
        bool toDisk = false;                    // forced to disk before it replaces the old file
        // Sees every chunk as it is written.
        std::function<void (const void* data, size_t size)> onChunk;
        // Told the number of bytes written, decides whether they may replace the old file;
        // when it says no, or the stream ended early, the writing is refused.
        std::function<bool (juce::int64 written)> accept;
    };

    enum class Written { written, refused, failed };

    // Writes name whole: a new file in this folder takes every byte the stream has left, and
    // replaces name only once it is complete and accepted (refused when not). A folder at name
    // is never replaced; whatever fails, name stays as it was and nothing else is left.
    Written write (const juce::String& name, juce::InputStream& source, const Writing& how) const;
    Written write (const juce::String& name, juce::InputStream& source) const;

    // Checks a file through the handle that holds it: given its bytes from the start, says
    // whether the file is what it should be.
    using Check = std::function<bool (juce::InputStream& bytes)>;

    // A copy of source's plain file name here, with its modification time. With mayLink, on
    // Linux, where both lie on one file system, the copy is a second name of the same data
    // (making a new file is the dearest part of copying a small one): right for a source that
    // nothing writes to again and that goes away soon after. False when nothing arrived.
    bool copyFrom (const HeldFolder& source, const juce::String& name, bool mayLink = false) const;

    // Moves source's plain file name here, replacing what stood there (across volumes: a copy,
    // then the source goes). check, given, reads it in its new place through the handle that
    // moved it; when it says no, the file goes and the move failed.
    bool moveFrom (const HeldFolder& source, const juce::String& name, const Check& check = {}) const;

    // Removes a plain file when stillOurs (given) agrees, reading it through the handle that then
    // removes it. A link is never removed, nor what it leads to.
    Removal removeFile (const juce::String& name, const Check& stillOurs = {}) const;

    // Removes a folder that holds nothing.
    Removal removeFolder (const juce::String& name) const;

    // Removes everything inside, following no link (a link goes, what it leads to stays). False
    // when something stayed.
    bool removeAll() const;

    // The access rules a folder made with these rules gets: on Windows its access list as SDDL
    // (empty for inherited ones), on Linux its mode in octal (empty where the umask decides).
    static juce::String accessRules (Rules rules);

    // A new name for a file on its way in, beside the file it will replace.
    static juce::String partName();

    // The platform's handle and its helpers (platform/<os>/HeldFolder.cpp).
    struct Native;

    HeldFolder (const juce::File& file, std::unique_ptr<Native> native);

private:
    enum class Opening { existing, orMade, onlyNew };

    std::unique_ptr<HeldFolder> child (const juce::String& name, Opening opening, Rules rules, bool& made, bool& taken) const;

    // Removes whatever stands at name but a folder (a link itself, never what it leads to).
    bool removeEntry (const juce::String& name) const;

    // Everything the stream has left, in chunks, through how.onChunk to out (which says whether
    // it wrote them): how many bytes went, whether every write did, and whether the stream had
    // no more to give (a read that fails part-way ends it early).
    struct Poured
    {
        juce::int64 written = 0;
        bool wrote = true;
        bool complete = false;
    };
    static Poured pour (juce::InputStream& source, const Writing& how, const std::function<bool (const char*, size_t)>& out);

    // A single name of something in a folder: no separator, not "." or "..".
    static bool isUsableName (const juce::String& name);

    // The system's own message for the last call that failed on this thread.
    static juce::String lastProblem();

    juce::File file;
    std::unique_ptr<Native> native;

    JUCE_DECLARE_NON_COPYABLE (HeldFolder)
};
