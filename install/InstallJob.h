#pragma once

#include "install/InstallOptions.h"
#include "install/InstallRecord.h"
#include "platform/PrivateFolder.h"

#include <map>

class InstallProperties;
class PayloadArchive;

// What the job reports to, and hears from, whoever runs it: the progress window in the
// installer, a recorder in tests.
class InstallProgress
{
public:
    virtual ~InstallProgress() = default;
    virtual void setStatusMessage (const juce::String& status) = 0;
    virtual void setProgress (double progress) = 0;
    virtual bool shouldStop() = 0;
};

// The system folders the job installs into or works in.
struct InstallFolders
{
    juce::File documents, temporary, desktop;

    static InstallFolders fromSystem();
};

// The installation itself: unpacks the payload, puts every file in place, leaves the registry
// records and the shortcut, records what it placed, and saves the remembered choices. A failing
// step never stops it: each failure appends a line to errorText. Only a stop request does, at
// four fixed points. Every file goes in through a held folder (HeldFolder), never through a
// link, and what it placed is recorded where only administrators can change it (InstallRecord).
class InstallJob
{
public:
    InstallJob (const InstallOptions& options, InstallProperties& properties, juce::String& errorText,
                InstallProgress& progress, InstallFolders folders = InstallFolders::fromSystem());
    ~InstallJob();

    // Uses the payload linked into the installer unless another block is given (tests).
    void setPayload (const void* data, size_t size);

    // Returns false when it stopped at a stop request, true when it ran to the end.
    bool run();

    // The folder the last run unpacked into: a new one each run, which only the job can
    // change while it works (PrivateFolder). It stays after a run that reported a failure.
    juce::File getTemporaryFolder() const;
    juce::String getContentFolder() const;

    // What the last run placed.
    const InstallRecord& getRecord() const  { return placed; }

    // The files the user had changed since an earlier installation placed them, which the last
    // run kept as they are: content it did not replace, and files it did not remove.
    const juce::StringArray& getKeptFiles() const  { return kept; }

private:
    bool stopHere();
    void copyContent (const HeldFolder* data, const HeldFolder* contentFolder);
    bool copyTree (const HeldFolder& source, const HeldFolder& destinationParent, const juce::String& name,
                   const juce::String& entryPath);
    bool installPlugins (const HeldFolder* unpacked);
    void installStandalone (const HeldFolder* unpacked, const juce::String& folder, bool needs64BitLibrary);
    void createShortcut (const juce::File& executable, const juce::String& folder);
    bool placeCopy (const HeldFolder& source, const HeldFolder& destination, const juce::String& name,
                    const juce::String& entryName, InstallRecord::Role role);
    bool placeMove (const HeldFolder& source, const HeldFolder& destination, const juce::String& name);
    void recordValues (const juce::StringPairArray& written);
    InstallRecord whatIsThere() const;
    void saveRecord (const InstallRecord& record);
    void removeWhatIsNoLongerPlaced (InstallRecord& record);
    bool removeFoldersLeftEmpty (InstallRecord& record);
    bool isChangedContent (const HeldFolder& folder, const juce::String& name) const;
    void removeStandaloneFolderIfCreated();
    std::optional<InstallRecord::PlacedFile> payloadFile (const juce::String& entryName, const juce::File& placedAt,
                                                          InstallRecord::Role role) const;

    const InstallOptions& options;
    InstallProperties& properties;
    juce::String& errorText;
    InstallProgress& progress;
    InstallFolders folders;
    const void* payloadData = nullptr;
    size_t payloadSize = 0;
    std::unique_ptr<PayloadArchive> archive;
    std::unique_ptr<PrivateFolder> temporary;
    juce::String standaloneFolder;
    std::optional<InstallRecord> previous;
    InstallRecord placed;
    juce::Array<juce::File> intended;     // every file this run meant to place, placed or not
    juce::Array<juce::File> used;         // every folder this run placed into or meant to
    juce::StringArray kept;
};
