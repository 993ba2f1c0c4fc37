#include "install/InstallJob.h"
#include "product/Product.h"
#include "install/Crc32.h"
#include "install/InstallProperties.h"
#include "install/PayloadArchive.h"
#include "install/RegistryRecords.h"
#include "install/RememberedChoices.h"
#include "platform/ShellLink.h"
#include "platform/SpecialFolders.h"
#include "targets/FolderText.h"
#include "targets/PluginFormat.h"

using FolderText::normaliseFolder;
using FolderText::withPlatformSeparators;

namespace
{
    // The entries of a folder, files before folders, each by name: the order a copy goes in.
    juce::Array<HeldFolder::Entry> inCopyOrder (juce::Array<HeldFolder::Entry> entries)
    {
        std::sort (entries.begin(), entries.end(), [] (const HeldFolder::Entry& a, const HeldFolder::Entry& b)
        {
            const bool aFolder = a.kind == HeldFolder::Kind::folder, bFolder = b.kind == HeldFolder::Kind::folder;
            return aFolder != bFolder ? bFolder : a.name < b.name;
        });

        return entries;
    }
}

InstallFolders InstallFolders::fromSystem()
{
    return { SpecialFolders::documents(), SpecialFolders::privateFoldersParent(), SpecialFolders::desktop() };
}

InstallJob::InstallJob (const InstallOptions& o, InstallProperties& p, juce::String& e,
                        InstallProgress& pr, InstallFolders f)
    : options (o), properties (p), errorText (e), progress (pr), folders (std::move (f)),
      payloadData (PayloadArchive::embeddedData()), payloadSize (PayloadArchive::embeddedSize())
{
}

InstallJob::~InstallJob() = default;

void InstallJob::setPayload (const void* data, size_t size)
{
    payloadData = data;
    payloadSize = size;
}

juce::File InstallJob::getTemporaryFolder() const
{
    return temporary != nullptr ? temporary->getFile() : juce::File();
}

juce::String InstallJob::getContentFolder() const
{
    return withPlatformSeparators (folders.documents.getFullPathName() + "/" + Product::maker + "/" + Product::name + "/");
}

// Where the job stops: what it unpacked is of no use to a later run, which unpacks into a new
// folder; a stand-alone folder that this attempt made goes with everything in it; and what the
// run placed before it stopped joins the record, so that the uninstaller still finds all of it.
bool InstallJob::stopHere()
{
    if (temporary != nullptr)
        temporary->removeAll();

    removeStandaloneFolderIfCreated();

    // The record goes where the programs are now: in the new folder where it stayed, else in the
    // previous installation's.
    auto record = whatIsThere();

    if (standaloneFolder.length() < 2 || ! juce::File (standaloneFolder).isDirectory())
    {
        if (! previous)
            return false;

        record.programsFolder = previous->programsFolder;
    }

    saveRecord (record);
    return false;
}

// What the previous installation placed and this run did not replace is still there, as far as
// the job knows: it stays in the record, so that the uninstaller finds it.
InstallRecord InstallJob::whatIsThere() const
{
    auto record = placed;

    if (! previous)
        return record;

    for (auto& file : previous->files)
        if (record.findFile (file.file) == nullptr)
            record.files.add (file);

    for (auto& folder : previous->folders)
        record.addFolder (folder);

    for (auto& value : previous->values)
        if (std::none_of (record.values.begin(), record.values.end(), [&value] (auto& v) { return v.path == value.path; }))
            record.values.add (value);

    return record;
}

void InstallJob::removeStandaloneFolderIfCreated()
{
    const auto folder = juce::File (standaloneFolder);

    if (standaloneFolder.length() < 2 || ! options.createdFolders.contains (folder))
        return;

    juce::String problem;
    const auto parent = HeldFolder::open (folder.getParentDirectory(), problem);

    if (parent == nullptr)
        return;

    if (const auto inside = parent->openFolder (folder.getFileName()))
        inside->removeAll();

    if (parent->removeFolder (folder.getFileName()) != HeldFolder::Removal::removed)
        return;

    placed.files.removeIf ([&folder] (const InstallRecord::PlacedFile& f) { return f.file.isAChildOf (folder); });
    placed.folders.removeIf ([&folder] (const juce::File& f) { return f == folder || f.isAChildOf (folder); });
}

bool InstallJob::run()
{
    properties.setSetting (RememberedChoices::Names::installedVersion, Product::versionString());

    standaloneFolder = normaliseFolder (options.standaloneFolder);
    const auto contentFolder = getContentFolder();

    // What an earlier installation placed, read before anything changes.
    juce::String noRecord;
    previous = InstallRecord::load (noRecord);

    placed = InstallRecord();
    intended.clear();
    used.clear();
    kept.clear();
    placed.programsFolder = juce::File (standaloneFolder);
    placed.contentFolder = juce::File (contentFolder);

    for (auto& folder : options.createdFolders)
        placed.addFolder (folder);

    recordValues (RegistryRecords::writeUninstallEntry (standaloneFolder));

    archive = std::make_unique<PayloadArchive> (payloadData, payloadSize);
    temporary = std::make_unique<PrivateFolder> (folders.temporary, Product::name);

    properties.setSetting (RememberedChoices::Names::contentFolder, contentFolder);
    properties.setSetting (RememberedChoices::Names::standaloneFolder, standaloneFolder);

    progress.setProgress (0.0);
    progress.setStatusMessage ("Decompressing temporary files...");

    // Without a folder of its own the job reads nothing: not from any other folder either.
    const auto* unpacked = temporary->getFolder();
    const auto unpackedResult = unpacked != nullptr ? archive->unpackTo (*unpacked) : temporary->getResult();

    if (unpackedResult.failed())
        errorText << "Could not decompress files to temporary directory: " << unpackedResult.getErrorMessage() << "\n";

    progress.setProgress (0.05);
    progress.setProgress (0.14);
    progress.setProgress (0.15);
    progress.setProgress (0.16);

    if (progress.shouldStop())
        return stopHere();

    progress.setProgress (0.4);
    progress.setStatusMessage ("Creating content directory");
    juce::Array<juce::File> created;
    juce::String problem;
    const auto content = HeldFolder::create (juce::File (contentFolder), HeldFolder::Rules::inherited, created, problem);

    for (auto& folder : created)
        placed.addFolder (folder);

    used.add (juce::File (contentFolder));

    if (content == nullptr)
        errorText << "Failed to create subfolder in documents directory: " << problem << "\n";

    progress.setProgress (0.5);

    if (progress.shouldStop())
        return stopHere();

    if (unpacked != nullptr)
        copyContent (unpacked->openFolder (Product::contentFolderName).get(), content.get());

    progress.setProgress (0.75);

    if (progress.shouldStop())
        return stopHere();

    progress.setProgress (0.8);

    const auto needs64BitLibrary = installPlugins (unpacked);

    if (standaloneFolder.length() >= 2)
        installStandalone (unpacked, standaloneFolder, needs64BitLibrary);

    if (progress.shouldStop())
        return stopHere();

    if (standaloneFolder.length() >= 2)
    {
        auto record = whatIsThere();
        removeWhatIsNoLongerPlaced (record);
        saveRecord (record);

        if (removeFoldersLeftEmpty (record))
            saveRecord (record);
    }

    progress.setStatusMessage ("Cleaning up files...");

    if (errorText.isNotEmpty())
        errorText << Product::administratorHint();
    else
        temporary->removeAll();

    progress.setProgress (0.99);
    properties.saveProperties (errorText);
    return true;
}

void InstallJob::recordValues (const juce::StringPairArray& written)
{
    for (auto& key : written.getAllKeys())
        placed.addValue (key, written[key]);
}

// What the previous installation placed and this one did not goes, each file only while it is
// as it was placed, through its folder's handle: an older plug-in in a folder or format no
// longer chosen, a file the new payload no longer has. What the user changed stays, and is
// reported; what is in use stays too, in the record. Changed content that this run kept is the
// user's, and stays without a word more.
void InstallJob::removeWhatIsNoLongerPlaced (InstallRecord& record)
{
    if (! previous)
        return;

    for (auto& earlier : previous->files)
    {
        // A file this run meant to place, even where that failed, is not stale: the earlier
        // version stays rather than none.
        if (intended.contains (earlier.file) || placed.findFile (earlier.file) != nullptr)
            continue;

        juce::String problem;
        const auto folder = HeldFolder::open (earlier.file.getParentDirectory(), problem);
        const auto gone = earlier.file.getParentDirectory().exists() ? HeldFolder::Removal::link : HeldFolder::Removal::missing;

        switch (folder != nullptr ? folder->removeFile (earlier.file.getFileName(),
                                                        [&earlier] (juce::InputStream& bytes) { return earlier.matches (bytes); })
                                  : gone)
        {
            case HeldFolder::Removal::removed:
            case HeldFolder::Removal::missing:
                record.removeFile (earlier.file);
                break;

            case HeldFolder::Removal::changed:
                kept.add (earlier.file.getFullPathName());
                break;

            case HeldFolder::Removal::link:
            case HeldFolder::Removal::notOurs:
            case HeldFolder::Removal::notEmpty:
            case HeldFolder::Removal::failed:
                errorText << "Failed to remove " << earlier.file.getFullPathName() << " of the earlier installation.\n";
                break;
        }
    }
}

// The folders the previous installation made that nothing is left in now, and that this one
// does not use (an empty folder of the payload is in use), go, innermost first. True when one
// went.
bool InstallJob::removeFoldersLeftEmpty (InstallRecord& record)
{
    if (! previous)
        return false;

    auto made = previous->folders;
    std::sort (made.begin(), made.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName().length() > b.getFullPathName().length();
    });

    bool removedOne = false;

    for (auto& folder : made)
    {
        if (used.contains (folder))
            continue;

        juce::String problem;
        const auto parent = HeldFolder::open (folder.getParentDirectory(), problem);

        if (parent != nullptr && parent->removeFolder (folder.getFileName()) == HeldFolder::Removal::removed)
        {
            record.folders.removeAllInstancesOf (folder);
            removedOne = true;
        }
    }

    return removedOne;
}

// The record replaces the previous one once it is safely written; the previous file goes when
// it lay elsewhere.
void InstallJob::saveRecord (const InstallRecord& record)
{
    if (! record.save())
    {
        errorText << "Failed to save the installation record " << record.recordFile().getFullPathName() << ".\n";
        return;
    }

    // What Programs and Features shows as the installation's size.
    RegistryRecords::writeEstimatedSize (record.totalSize());

    if (previous && previous->recordFile() != record.recordFile())
    {
        juce::String problem;

        if (const auto folder = HeldFolder::open (previous->programsFolder, problem))
            folder->removeFile (Product::installRecordName);
    }
}

bool InstallJob::isChangedContent (const HeldFolder& folder, const juce::String& name) const
{
    const auto* earlier = previous ? previous->findFile (folder.getFile().getChildFile (name)) : nullptr;

    if (earlier == nullptr || earlier->role != InstallRecord::Role::content)
        return false;

    const auto bytes = folder.read (name);
    return bytes != nullptr && ! earlier->matches (*bytes);
}

std::optional<InstallRecord::PlacedFile> InstallJob::payloadFile (const juce::String& entryName, const juce::File& placedAt,
                                                                  InstallRecord::Role role) const
{
    const auto* entry = archive->findEntry (entryName);

    if (entry == nullptr)
        return {};

    return InstallRecord::PlacedFile { placedAt, entry->uncompressedSize, entry->checksum, role };
}

bool InstallJob::placeCopy (const HeldFolder& source, const HeldFolder& destination, const juce::String& name,
                            const juce::String& entryName, InstallRecord::Role role)
{
    intended.addIfNotAlreadyThere (destination.getFile().getChildFile (name));
    const auto file = payloadFile (entryName, destination.getFile().getChildFile (name), role);

    // Content that the user changed since an earlier installation placed it is theirs now: it
    // stays as it is, and no factory version is placed over it.
    if (file && role == InstallRecord::Role::content && isChangedContent (destination, name))
    {
        kept.add (file->file.getFullPathName());
        return true;
    }

    // Content may be linked rather than copied: its sources are unpacked files that nothing
    // changes before they go. Other files are copies of their own, each in its folder.
    if (! file || ! destination.copyFrom (source, name, role == InstallRecord::Role::content))
        return false;

    placed.addFile (*file);
    return true;
}

// Programs move, and are checked against the payload in their new place before anything goes
// on: what arrives there is what an administrator later runs.
bool InstallJob::placeMove (const HeldFolder& source, const HeldFolder& destination, const juce::String& name)
{
    const auto file = payloadFile (name, destination.getFile().getChildFile (name), InstallRecord::Role::program);

    if (! file || ! destination.moveFrom (source, name, [&file] (juce::InputStream& bytes) { return file->matches (bytes); }))
        return false;

    placed.addFile (*file);
    return true;
}

void InstallJob::copyContent (const HeldFolder* data, const HeldFolder* contentFolder)
{
    struct ContentFolder
    {
        const char* name;
        const char* status;
        const char* failure;
        double progressAfter;
    };

    const ContentFolder contents[] = {
        { Product::presetsFolderName,   "Moving presets",                                "Failed to move presets from ",       0.7 },
        { Product::meshFolderName,      "Moving existing user meshes to user directory", "Failed to move mesh presets from ",  -1.0 },
        { Product::tutorialsFolderName, "Moving tutorial files",                         "Failed to copy tutorial files from ", -1.0 },
    };

    for (auto& part : contents)
    {
        progress.setStatusMessage (part.status);
        const auto source = data != nullptr ? data->openFolder (part.name) : nullptr;

        if (source == nullptr || contentFolder == nullptr
             || ! copyTree (*source, *contentFolder, part.name, juce::String (Product::contentFolderName) + "/" + part.name))
            errorText << part.failure << temporary->getFile().getChildFile (Product::contentFolderName).getChildFile (part.name).getFullPathName()
                      << " to " << juce::File (getContentFolder() + part.name).getFullPathName() << ".\n";

        if (part.progressAfter > 0.0)
            progress.setProgress (part.progressAfter);
    }
}

// The recursive folder copy, into a folder made where it is missing; stops at the first failure.
bool InstallJob::copyTree (const HeldFolder& source, const HeldFolder& destinationParent, const juce::String& name,
                           const juce::String& entryPath)
{
    bool made = false;
    const auto destination = destinationParent.createFolder (name, HeldFolder::Rules::inherited, made);

    if (destination == nullptr)
        return false;

    used.addIfNotAlreadyThere (destination->getFile());

    if (made)
        placed.addFolder (destination->getFile());

    for (auto& entry : inCopyOrder (source.list()))
    {
        const auto entryName = entryPath + "/" + entry.name;

        if (entry.kind == HeldFolder::Kind::folder)
        {
            const auto inner = source.openFolder (entry.name);

            if (inner == nullptr || ! copyTree (*inner, *destination, entry.name, entryName))
                return false;
        }
        else if (! placeCopy (source, *destination, entry.name, entryName, InstallRecord::Role::content))
        {
            return false;
        }
    }

    return true;
}

bool InstallJob::installPlugins (const HeldFolder* unpacked)
{
    bool needs64BitLibrary = false;

    for (int i = 0; i < options.pluginRows.size(); ++i)
    {
        const auto& row = options.pluginRows.getReference (i);
        const auto folder = normaliseFolder (row.folder);

        if (! is32BitFormat (row.format))
            needs64BitLibrary = true;

        if (folder.length() < 3)
            continue;

        properties.setSetting (RememberedChoices::Names::pluginFolder (i), folder);
        properties.setSetting (RememberedChoices::Names::format (i), getFormatKey (row.format));

        if (unpacked == nullptr)
            continue;

        progress.setStatusMessage ("Copying plugin");
        const auto destination = getPluginFile (juce::File (folder), row.format);
        const auto name = destination != juce::File (folder) ? destination.getFileName() : juce::String();

        if (name.isNotEmpty())
            intended.addIfNotAlreadyThere (destination);

        used.addIfNotAlreadyThere (juce::File (folder));

        juce::String problem;
        const auto held = HeldFolder::open (juce::File (folder), problem);

        if (name.isEmpty() || held == nullptr || ! placeCopy (*unpacked, *held, name, name, InstallRecord::Role::plugin))
            errorText << "Failed to copy " << getPluginFile (unpacked->getFile(), row.format).getFullPathName()
                      << " to " << destination.getFullPathName() << ".\n";
    }

    return needs64BitLibrary;
}

void InstallJob::installStandalone (const HeldFolder* unpacked, const juce::String& folder, bool needs64BitLibrary)
{
    const auto executable = juce::File (folder + Product::executableName);
    juce::String problem;
    const auto programs = unpacked != nullptr ? HeldFolder::open (juce::File (folder), problem) : nullptr;

    auto failureLine = [&] (const juce::String& start, const char* name)
    {
        errorText << start << unpacked->getFile().getChildFile (name).getFullPathName()
                  << " to " << juce::File (folder + name).getFullPathName() << ".\n";
    };

    used.addIfNotAlreadyThere (juce::File (folder));

    if (unpacked != nullptr)
    {
        for (auto* name : { Product::executableName, Product::library32Name, Product::library64Name, Product::uninstallerName })
            if (name != Product::library64Name || needs64BitLibrary)
                intended.addIfNotAlreadyThere (juce::File (folder + name));

        progress.setStatusMessage ("Moving executable");

        if (programs == nullptr || ! placeMove (*unpacked, *programs, Product::executableName))
            failureLine ("Failed to move executable from ", Product::executableName);

        progress.setProgress (0.85);
        progress.setStatusMessage ("Copying dsp library");

        if (programs == nullptr || ! placeCopy (*unpacked, *programs, Product::library32Name, Product::library32Name,
                                                InstallRecord::Role::program))
            failureLine ("Failed to copy ", Product::library32Name);

        if (needs64BitLibrary)
        {
            progress.setStatusMessage ("Copying dsp library (64 bit)");

            if (programs == nullptr || ! placeCopy (*unpacked, *programs, Product::library64Name, Product::library64Name,
                                                    InstallRecord::Role::program))
                failureLine ("Failed to copy ", Product::library64Name);
        }

        progress.setStatusMessage ("Copying uninstaller");

        if (programs == nullptr || ! placeMove (*unpacked, *programs, Product::uninstallerName))
            failureLine ("Failed to move ", Product::uninstallerName);
    }

    progress.setProgress (0.9);
    progress.setStatusMessage ("Associating files");
    juce::StringPairArray written (false);
    RegistryRecords::registerPresetFileType (executable, &written);
    recordValues (written);

    progress.setProgress (0.95);

    if (options.createDesktopShortcut && unpacked != nullptr)
    {
        createShortcut (executable, folder);
        progress.setProgress (0.96);
    }
}

// The shortcut is put on the desktop through a held folder: saved there by its path, it would
// follow a link that stands at its name.
void InstallJob::createShortcut (const juce::File& executable, const juce::String& folder)
{
    const auto name = juce::String (Product::name) + ".lnk";
    const auto link = folders.desktop.getChildFile (name);
    const auto target = executable.getFullPathName();
    intended.addIfNotAlreadyThere (link);
    juce::MemoryBlock bytes;
    prepareThreadForShellLink();

    if (makeShellLink (target, link.getFullPathName(), "Spectral synthesizer", folder, target, bytes, errorText) < 0)
        return;

    juce::String problem;
    const auto desktop = HeldFolder::open (folders.desktop, problem);
    juce::MemoryInputStream in (bytes, false);

    if (desktop == nullptr || desktop->write (name, in) != HeldFolder::Written::written)
    {
        errorText << "Failed to save shell link.\n";
        return;
    }

    juce::MemoryInputStream written (bytes, false);
    const auto sum = Crc32::of (written);
    placed.addFile ({ link, sum.size, sum.crc, InstallRecord::Role::shortcut });
}
