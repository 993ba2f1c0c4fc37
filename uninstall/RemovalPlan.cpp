/*
 * Builds an ordered list of removal steps from what InstalledProduct knows, carries them out, and
 * turns their outcomes into report text. The constructor adds files first, then the association,
 * the items a later run needs, the uninstall entry and the remembered choices, and last the
 * folders, which sortFolders keeps at the end with inner ones first. carryOut works in passes over
 * that one vector: ordinary files and registry items, then a look through the content and programs
 * folders for what stays, then empty folders, then the later-run items one at a time. Files go
 * through HeldFolder handles cached per parent folder, and that cache is emptied before any folder
 * is removed. isComplete and the report functions only read outcomes, so their answers are final
 * only once carryOut has run.
 */
#include "uninstall/RemovalPlan.h"
#include "install/RegistryRecords.h"
#include "platform/HeldFolder.h"
#include "platform/Registry.h"
#include "platform/SpecialFolders.h"
#include "product/Product.h"

namespace
{
    using Kind = RemovalStep::Kind;

    // Folders that hold far more than this product, whatever a record says.
    bool isProtectedFolder (const juce::File& folder)
    {
        // A root is its own parent, e.g. "/", so a root is always refused.
        if (folder.getParentDirectory() == folder)
            return true;

        using Location = juce::File::SpecialLocationType;

        // Whole paths are compared, so only these folders themselves are protected here, not what
        // lies inside them.
        for (auto& special : { SpecialFolders::documents(), SpecialFolders::desktop(), SpecialFolders::applicationData(),
                               SpecialFolders::programFiles(), SpecialFolders::temporary(), SpecialFolders::privateFoldersParent() })
            if (folder == special)
                return true;

        // The two Windows-only locations are checked only in Windows builds.
        for (auto location : { Location::userHomeDirectory, Location::commonApplicationDataDirectory,
                               Location::commonDocumentsDirectory, Location::globalApplicationsDirectory,
                              #if JUCE_WINDOWS
                               Location::globalApplicationsDirectoryX86, Location::windowsSystemDirectory,
                              #endif
                               Location::userMusicDirectory, Location::userPicturesDirectory })
            if (folder == juce::File::getSpecialLocation (location))
                return true;

        // The shared folder of every program's plug-ins and libraries.
        return folder.getFileName().equalsIgnoreCase ("Common Files");
    }

    // A path read from the registry becomes a folder only when it is non-empty, does not start
    // with '~' and is absolute; anything else gives a default File, which the entry step treats as
    // naming no folder.
    juce::File fromPath (const juce::String& path)
    {
        return path.isNotEmpty() && ! path.startsWithChar ('~') && juce::File::isAbsolutePath (path) ? juce::File (path)
                                                                                                      : juce::File();
    }

    // A file or folder that HeldFolder reports as not the installer's and a folder that is not
    // empty both become keptOwn; failed, and any value the switch does not list, become failed,
    // the one outcome that makes isComplete false.
    RemovalOutcome outcomeOf (HeldFolder::Removal removal)
    {
        switch (removal)
        {
            case HeldFolder::Removal::removed:   return RemovalOutcome::removed;
            case HeldFolder::Removal::missing:   return RemovalOutcome::notFound;
            case HeldFolder::Removal::link:      return RemovalOutcome::keptLinked;
            case HeldFolder::Removal::changed:   return RemovalOutcome::keptChanged;
            case HeldFolder::Removal::notOurs:
            case HeldFolder::Removal::notEmpty:  return RemovalOutcome::keptOwn;
            case HeldFolder::Removal::failed:    break;
        }

        return RemovalOutcome::failed;
    }
}

// pending, and any value the switch does not list, read "not yet removed"; stayedLines never lists
// a pending step.
juce::String describeOutcome (RemovalOutcome outcome)
{
    switch (outcome)
    {
        case RemovalOutcome::keptChanged:       return "kept: changed since it was installed";
        case RemovalOutcome::keptOwn:           return "kept: not placed by the installer";
        case RemovalOutcome::keptLinked:        return "kept: a link on its way leads elsewhere";
        case RemovalOutcome::keptForeign:       return "kept: it does not point to this installation";
        case RemovalOutcome::keptUnconfirmed:   return "kept: it cannot be confirmed to be this installation's";
        case RemovalOutcome::keptForLaterRun:   return "kept until the rest is removed: run the uninstaller again";
        case RemovalOutcome::failed:            return "in use: could not be removed";
        case RemovalOutcome::removed:           return "removed";
        case RemovalOutcome::notFound:          return "not found";
        case RemovalOutcome::pending:           break;
    }

    return "not yet removed";
}

// product is the plan's own copy, and each step's placed pointer set below points into that copy's
// record, so those pointers hold for the plan's life because the copy's record is never changed;
// keepRecordOfWhatStayed edits a further copy.
RemovalPlan::RemovalPlan (const InstalledProduct& p) : product (p)
{
    const auto standalone = product.standaloneFolder;
    const bool standaloneKnown = standalone != juce::File();
    const auto uninstaller = standaloneKnown ? standalone.getChildFile (Product::uninstallerName) : juce::File();

    if (product.record)
    {
        for (auto& placed : product.record->files)
        {
            // The uninstaller is added below as a later-run step, which has to wait for everything
            // else instead of going in this first group.
            if (placed.file == uninstaller)
                continue;

            // add gives nullptr for a path already planned, e.g. a record that lists one file
            // twice, so only the first entry gets a step and a placed pointer.
            if (auto* step = add (Kind::recordedFile, placed.file))
                step->placed = &placed;
        }
    }
    else if (standaloneKnown)
    {
        // Without a record, only what the machine-wide entry names: the programs in its folder,
        // and a record there that cannot be trusted.
        for (auto* name : { Product::executableName, Product::library32Name, Product::library64Name })
            add (Kind::file, standalone.getChildFile (name));

        add (Kind::file, standalone.getChildFile (Product::installRecordName))->neededForLaterRun = true;
    }

    // The association step has no file; its label names the registry key for the report.
    add (Kind::association, {})->label = RegistryRecords::presetTypeKeyPath();

    // What a later run needs to finish the job: the uninstaller (the program that runs this,
    // whatever its bytes) and the record beside it.
    if (standaloneKnown)
    {
        add (Kind::file, uninstaller)->neededForLaterRun = true;

        if (product.record)
            add (Kind::file, product.record->recordFile())->neededForLaterRun = true;
    }

    // The entry comes after the uninstaller and the record in the list, so in carryOut's last pass
    // it is tried only after they were; if either of them, or a folder removal after them, failed,
    // the entry is kept as well.
    auto* entry = add (Kind::uninstallEntry, {});
    entry->label = RegistryRecords::uninstallKeyPath();
    entry->neededForLaterRun = true;

    // A properties file that is a default File gets no step, as add refuses it.
    if (auto* settings = add (Kind::file, product.propertiesFile))
        settings->neededForLaterRun = true;

    // With a record, only the folders it names; without one, the programs folder and possibly its
    // maker's folder. The properties file's folder is added in both cases.
    if (product.record)
        for (auto& folder : product.record->folders)
            add (Kind::folder, folder);
    else if (standaloneKnown)
        addFolderWithMakersFolder (standalone);

    addFolderWithMakersFolder (product.propertiesFile.getParentDirectory());
    // Sorting comes after every add, since a pointer returned by add is not used past the next
    // one.
    sortFolders();
}

RemovalPlan::~RemovalPlan() = default;

// The product's own folder, and the maker's folder around it.
void RemovalPlan::addFolderWithMakersFolder (const juce::File& folder)
{
    add (Kind::folder, folder);

    // The parent is added only when its name equals Product::maker exactly, case included; it is
    // removed later only if emptying the inner folder left it empty.
    if (folder.getParentDirectory().getFileName() == Product::maker)
        add (Kind::folder, folder.getParentDirectory());
}

// Folders after everything else, inner ones first, so that emptying one can empty the one
// around it.
void RemovalPlan::sortFolders()
{
    // The comparator never ranks two non-folders, so they keep the order they were added in, and
    // every folder moves behind them; among folders, longer paths go first, e.g. "/a/b/c" (6
    // characters) before "/a/b" (4).
    std::stable_sort (steps.begin(), steps.end(), [] (const RemovalStep& a, const RemovalStep& b)
    {
        const bool aFolder = a.kind == Kind::folder, bFolder = b.kind == Kind::folder;

        if (aFolder != bFolder)
            return bFolder;

        // Equal lengths compare false both ways, so sibling folders of one length keep their added
        // order.
        return aFolder && a.file.getFullPathName().length() > b.file.getFullPathName().length();
    });
}

RemovalStep* RemovalPlan::add (Kind kind, const juce::File& file)
{
    // The association and the entry have no file and are never refused. Any other kind needs a
    // file, and one path can have at most one folder step and one non-folder step.
    if (kind != Kind::association && kind != Kind::uninstallEntry)
    {
        if (file == juce::File())
            return nullptr;

        for (auto& step : steps)
            if (step.file == file && (step.kind == Kind::folder) == (kind == Kind::folder))
                return nullptr;
    }

    RemovalStep step;
    step.kind = kind;
    step.file = file;
    step.label = file.getFullPathName();
    steps.push_back (step);
    // The pointer is good only until the next push_back, which may move the vector's elements.
    return &steps.back();
}

// The folder that holds a file, reached once and held while the files go.
const HeldFolder* RemovalPlan::folderOf (const juce::File& file)
{
    // The cache is keyed by the parent's full path, so all files of one folder share one handle.
    const auto path = file.getParentDirectory().getFullPathName();

    if (auto found = heldFolders.find (path); found != heldFolders.end())
        return found->second.get();

    juce::String problem;
    // A failed open is cached as nullptr too, so other files of that folder get nullptr without
    // another try until removeEmptyFolders clears the cache; the problem text is dropped.
    return (heldFolders[path] = HeldFolder::open (file.getParentDirectory(), problem)).get();
}

void RemovalPlan::carryOut (const juce::File& leftToCaller)
{
    // First pass: everything but folders, found items and later-run items.
    for (auto& step : steps)
        if (step.kind != Kind::folder && step.kind != Kind::found && ! step.neededForLaterRun)
            carryOut (step);

    // The content folder is searched at every depth, the programs folder only at its top level.
    if (product.record)
        noteWhatStays (product.record->contentFolder, true);

    if (product.standaloneFolder != juce::File())
        noteWhatStays (product.standaloneFolder, false);

    removeEmptyFolders();

    // A folder that cannot be removed shows only now, so what a later run needs goes after the
    // folders, and each one's folders go before the next: a programs folder that stays keeps
    // the uninstall entry and install.xml, which name it.
    for (auto& step : steps)
    {
        if (! step.neededForLaterRun)
            continue;

        // isComplete is asked anew for each step, so a failure by an earlier later-run step, or by
        // the folder removal after it, keeps every later-run step after it. The caller's file is
        // skipped and stays pending, and holdsWhatALaterRunNeeds keeps its folder while the file
        // exists.
        if (! isComplete())
            step.outcome = RemovalOutcome::keptForLaterRun;
        else if (leftToCaller == juce::File() || step.file != leftToCaller)
            carryOut (step);

        // Run after each step, so a folder this step emptied goes before the next step is tried,
        // and a folder that fails makes isComplete false for the steps after it.
        removeEmptyFolders();
    }

    keepRecordOfWhatStayed();
}

// The record goes before the folder that holds it, which may then fail to go: a later run
// still needs to know what is left, so the record comes back, of that alone.
void RemovalPlan::keepRecordOfWhatStayed()
{
    // Nothing to rewrite when everything went, or when no record was there to begin with.
    if (isComplete() || ! product.record)
        return;

    auto recordStep = std::find_if (steps.begin(), steps.end(), [this] (const RemovalStep& s)
    {
        return s.file == product.record->recordFile() && s.kind == Kind::file;
    });

    // Only a record file that was removed, after which something failed, e.g. the uninstall entry
    // or the programs folder, is written back; a record that was kept still lists everything.
    if (recordStep == steps.end() || recordStep->outcome != RemovalOutcome::removed)
        return;

    auto left = *product.record;
    // A path counts as gone only when a step of the same folder-ness names it and was removed or
    // not found; a path with no such step stays in the new record.
    auto gone = [this] (const juce::File& file, bool folder)
    {
        for (auto& step : steps)
            if (step.file == file && (step.kind == Kind::folder) == folder)
                return step.outcome == RemovalOutcome::removed || step.outcome == RemovalOutcome::notFound;

        return false;
    };

    left.files.removeIf ([&gone] (const InstallRecord::PlacedFile& placed) { return gone (placed.file, false); });
    left.folders.removeIf ([&gone] (const juce::File& folder) { return gone (folder, true); });

    // When saving fails, the record step is still reported as removed.
    if (left.save())
        recordStep->outcome = RemovalOutcome::keptForLaterRun;
}

void RemovalPlan::carryOut (RemovalStep& step)
{
    // Only the association case uses the executable.
    const auto executable = product.executable();

    switch (step.kind)
    {
        case Kind::recordedFile:
        case Kind::file:
        {
            const auto* placed = step.placed;
            const auto* folder = folderOf (step.file);

            // A recorded file without its record entry cannot be compared, so it is kept as the
            // user's.
            if (step.kind == Kind::recordedFile && placed == nullptr)
            {
                step.outcome = RemovalOutcome::keptOwn;
                return;
            }

            // A folder on the way that cannot be reached without a link leads elsewhere.
            if (folder == nullptr)
            {
                // A failed open counts as a link when the parent exists, and as already gone when
                // it does not.
                step.outcome = step.file.getParentDirectory().exists() ? RemovalOutcome::keptLinked : RemovalOutcome::notFound;
                return;
            }

            // With a record entry the file goes only if its bytes still match what was installed,
            // else it becomes keptChanged; without one, like the remembered choices, it goes
            // whenever it is there.
            const auto removal = placed != nullptr
                ? folder->removeFile (step.file.getFileName(), [placed] (juce::InputStream& bytes) { return placed->matches (bytes); })
                : folder->removeFile (step.file.getFileName());

            step.outcome = outcomeOf (removal);
            return;
        }

        case Kind::association:
        {
            const auto typeName = RegistryRecords::presetTypeName();
            const auto extensionType = Registry::getValue (RegistryRecords::presetExtensionKeyPath());
            const auto program = RegistryRecords::registeredPresetProgram();

            // notFound needs all three traces missing. If the extension still names this type
            // while no program is registered, program is a default File, unequal to any known
            // executable, so the step becomes keptForeign.
            if (program == juce::File() && extensionType != typeName
                 && Registry::getValue (RegistryRecords::presetTypeKeyPath()).isEmpty())
            {
                step.outcome = RemovalOutcome::notFound;
                return;
            }

            if (executable == juce::File() || program != executable)
            {
                step.outcome = RemovalOutcome::keptForeign;
                return;
            }

            // Removed only when the registered program is exactly the installed executable.
            step.outcome = RegistryRecords::unregisterPresetFileType (executable) ? RemovalOutcome::removed
                                                                                  : RemovalOutcome::failed;
            return;
        }

        case Kind::uninstallEntry:
        {
            const auto key = RegistryRecords::uninstallKeyPath();
            const auto location = Registry::getValue (key + "InstallLocation");

            // The entry counts as absent only when all three values are empty.
            if (location.isEmpty() && Registry::getValue (key + "DisplayName").isEmpty()
                 && Registry::getValue (key + "UninstallString").isEmpty())
            {
                step.outcome = RemovalOutcome::notFound;
                return;
            }

            // The entry names its folder in InstallLocation, or else through the uninstaller it
            // starts. Only an entry of this programs folder goes: one that a later installation
            // into another folder wrote belongs to that one, and one that names no folder, or
            // that is met without knowing the programs folder, cannot be told apart from it.
            auto entryFolder = fromPath (location);
            const auto entryUninstaller = RegistryRecords::registeredUninstaller();

            // The fallback applies only when the started program's file name equals
            // Product::uninstallerName; an entry starting any other program gives no folder.
            if (entryFolder == juce::File() && entryUninstaller.getFileName() == Product::uninstallerName)
                entryFolder = entryUninstaller.getParentDirectory();

            if (entryFolder == juce::File() || product.standaloneFolder == juce::File())
            {
                step.outcome = RemovalOutcome::keptUnconfirmed;
                return;
            }

            if (entryFolder != product.standaloneFolder)
            {
                step.outcome = RemovalOutcome::keptForeign;
                return;
            }

            // Deleting the key removes the whole entry, all its values with it.
            step.outcome = Registry::deleteKey (key) ? RemovalOutcome::removed : RemovalOutcome::failed;
            return;
        }

        // Folders are handled by removeEmptyFolders, and found items are only reported.
        case Kind::folder:
        case Kind::found:
            break;
    }
}

// Only for the report: nothing found here is acted on.
void RemovalPlan::noteWhatStays (const juce::File& folder, bool recursive)
{
    // A missing folder, or a path that is a file, adds nothing.
    if (! folder.isDirectory())
        return;

    // Found steps go in before the first folder step, so folders stay last in their sorted order;
    // with no folder step they are appended.
    const auto firstFolder = std::find_if (steps.begin(), steps.end(), [] (const RemovalStep& s) { return s.kind == Kind::folder; });
    std::vector<RemovalStep> found;

    // Links are not followed: what they lead to is not the installer's. A link is named itself,
    // a real folder of a recursive search by what it holds.
    for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, recursive, "*",
                                                    juce::File::FollowSymlinks::no))
    {
        const bool link = child.isSymbolicLink();

        // A real subfolder of a recursive search is skipped, as its contents are listed. A link
        // counts as known only when a non-folder step names it, so a link standing where a planned
        // folder was is still reported; a real path counts as known from any step.
        if ((recursive && child.isDirectory() && ! link) || isKnown (child, ! link))
            continue;

        RemovalStep step;
        step.kind = Kind::found;
        step.file = child;
        step.label = child.getFullPathName();
        // keptOwn from the start: every pass of carryOut skips the found kind.
        step.outcome = RemovalOutcome::keptOwn;
        found.push_back (step);
    }

    steps.insert (firstFolder, found.begin(), found.end());
}

void RemovalPlan::removeEmptyFolders()
{
    // The files' folders were held while the files went; a held folder cannot be removed.
    heldFolders.clear();

    // Removed folders are skipped; the others, including ones kept for not being empty, are tried
    // again on each call, so a folder that held only a later-run file goes once that file has
    // gone.
    for (auto& step : steps)
        if (step.kind == Kind::folder && step.outcome != RemovalOutcome::removed && ! holdsWhatALaterRunNeeds (step.file))
            removeFolder (step);
}

void RemovalPlan::removeFolder (RemovalStep& step)
{
    // A protected folder is kept even when it is empty.
    if (isProtectedFolder (step.file))
    {
        step.outcome = RemovalOutcome::keptOwn;
        return;
    }

    juce::String problem;
    // The folder is removed by name through a handle on its parent, dropped when this returns.
    const auto parent = HeldFolder::open (step.file.getParentDirectory(), problem);

    if (parent == nullptr)
        step.outcome = step.file.getParentDirectory().exists() ? RemovalOutcome::keptLinked : RemovalOutcome::notFound;
    else
        step.outcome = outcomeOf (parent->removeFolder (step.file.getFileName()));
}

bool RemovalPlan::holdsWhatALaterRunNeeds (const juce::File& folder) const
{
    // A file anywhere below the folder counts, but only while it exists, so a removed file no
    // longer keeps its folder.
    for (auto& step : steps)
        if (step.neededForLaterRun && step.file.isAChildOf (folder) && step.file.exists())
            return true;

    return false;
}

bool RemovalPlan::isKnown (const juce::File& file, bool countFolders) const
{
    // With countFolders false only non-folder steps match.
    for (auto& step : steps)
        if (step.file == file && (countFolders || step.kind != Kind::folder))
            return true;

    return false;
}

bool RemovalPlan::isComplete() const
{
    // Only failed counts: kept outcomes and pending steps leave the plan complete.
    for (auto& step : steps)
        if (step.outcome == RemovalOutcome::failed)
            return false;

    return true;
}

juce::StringArray RemovalPlan::stayedLines() const
{
    juce::StringArray lines;

    for (auto& step : steps)
    {
        switch (step.outcome)
        {
            case RemovalOutcome::keptChanged:
            case RemovalOutcome::keptOwn:
            case RemovalOutcome::keptLinked:
            case RemovalOutcome::keptForeign:
            case RemovalOutcome::keptUnconfirmed:
            case RemovalOutcome::keptForLaterRun:
            case RemovalOutcome::failed:
                // A folder that stays is named by what it holds.
                if (step.kind != Kind::folder || step.outcome == RemovalOutcome::failed
                     || step.outcome == RemovalOutcome::keptLinked)
                    lines.add (step.label + " (" + describeOutcome (step.outcome) + ")");
                break;

            case RemovalOutcome::pending:
            case RemovalOutcome::removed:
            case RemovalOutcome::notFound:
                break;
        }
    }

    return lines;
}

juce::StringArray RemovalPlan::reportLines() const
{
    // The full list, unlike reportMessage, which cuts it at maxLines.
    auto lines = stayedLines();
    lines.addArray (product.unknown);
    return lines;
}

juce::String RemovalPlan::reportMessage (int maxLines) const
{
    const auto lines = stayedLines();
    juce::StringArray parts;

    if (! isComplete())
        parts.add ("Some items are in use and could not be removed. Close the programs that use them, "
                   "then run the uninstaller again to finish.");

    // With 35 lines and maxLines 30 the first 30 are shown, then "... and 5 more."; with 30 or
    // fewer, all of them and no tail.
    if (! lines.isEmpty())
        parts.add ("These stayed:\n" + lines.joinIntoString ("\n", 0, maxLines)
                   + (lines.size() > maxLines ? "\n... and " + juce::String (lines.size() - maxLines) + " more." : juce::String()));

    if (! product.unknown.isEmpty())
        parts.add (product.unknown.joinIntoString ("\n"));

    // Empty when nothing failed, nothing stayed and nothing was unknown.
    return parts.joinIntoString ("\n\n");
}
