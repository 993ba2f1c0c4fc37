/*
 * Runs the install job the way the screen would, inside a sandboxed home, and offers helpers that
 * read back what the job saved. SetUp fills the options and makes the chosen folders, and runJob
 * builds the job from those options and the shared properties. After each run, runJob checks the
 * installed files against the payload. FolderOnAnotherFileSystem swaps a sandbox folder for a link
 * into /dev/shm for as long as it lives.
 */
#include "tests/support/JobFixture.h"
#include "platform/SpecialFolders.h"
#include "targets/FolderChecks.h"

#include <unistd.h>

void RecordingProgress::setStatusMessage (const juce::String& s)
{
    // Each status is stored before onStatus sees it, so the callback can already find it in
    // statuses.
    statuses.add (s);

    if (onStatus)
        onStatus (s);
}

void JobFixture::SetUp()
{
    // The working folder and the settings store must point into the sandbox before the rows are
    // built, since relative paths and the loaded properties depend on them.
    sandbox.home().setAsCurrentWorkingDirectory();
    loadProperties();

    plugins32 = sandbox.home().getChildFile ("VstPlugins");
    plugins3 = sandbox.home().getChildFile ("VST3");
    standalone = sandbox.home().getChildFile ("Programs/Kestrune/Sorna");

    options.pluginRows.add ({ plugins32.getFullPathName(), 1 });
    options.pluginRows.add ({ juce::String(), 2 });
    // The trailing separator lets the job's folder handling be tested on a path written with one.
    options.pluginRows.add ({ plugins3.getFullPathName() + juce::File::getSeparatorString(), 3 });
    options.standaloneFolder = standalone.getFullPathName();
    // Creates the three chosen folders that are missing; the empty second row names no folder.
    makeChosenFolders();
}

void JobFixture::makeChosenFolders()
{
    juce::StringArray pluginFolders;

    for (auto& row : options.pluginRows)
        pluginFolders.add (row.folder);

    const auto checks = FolderChecks::createChosenFolders (pluginFolders, options.standaloneFolder);
    ASSERT_FALSE (checks.failed()) << checks.errorMessage;
    options.createdFolders = checks.created;
}

void JobFixture::loadProperties()
{
    properties = std::make_unique<InstallProperties> (SpecialFolders::applicationData());
    properties->loadProperties();
}

bool JobFixture::runJob (const juce::MemoryBlock* payloadBytes)
{
    auto folders = InstallFolders::fromSystem();

    // An unset temporaryParent leaves the system's temporary folder in place.
    if (temporaryParent != juce::File())
        folders.temporary = temporaryParent;

    InstallJob job (options, *properties, errorText, progress, folders);

    if (payloadBytes != nullptr)
        job.setPayload (payloadBytes->getData(), payloadBytes->getSize());

    const auto ended = job.run();
    // Stored before the payload check, so tests can inspect the unpack folder even if that check
    // fails.
    lastTemporaryFolder = job.getTemporaryFolder();
    // The joined list is empty only when every installed file matches its entry, apart from files
    // that errorText reports as failed.
    EXPECT_EQ (payload.damagedAfterJob (options, juce::File (job.getContentFolder()), errorText).joinIntoString ("\n"),
               juce::String());
    return ended;
}

juce::File JobFixture::contentFolder() const   { return sandbox.documents().getChildFile ("Kestrune/Sorna"); }
juce::File JobFixture::savedProperties() const { return sandbox.appData().getChildFile ("Kestrune/Sorna/install.xml"); }

juce::String JobFixture::saved (const juce::String& name) const
{
    auto xml = juce::parseXML (savedProperties());
    return xml != nullptr ? xml->getStringAttribute (name, "<absent>") : juce::String ("<no file>");
}

FolderOnAnotherFileSystem::FolderOnAnotherFileSystem (const juce::File& folder)
{
    const juce::File shm ("/dev/shm");
    const auto freeBytes = shm.isDirectory() ? shm.getBytesFreeOnVolume() : 0;

    // Does nothing, leaving ready() false, when /dev/shm has less than 64 MiB free or the sandbox
    // folder cannot be deleted first.
    if (freeBytes < 64 * 1024 * 1024 || ! folder.deleteRecursively())
        return;

    place = shm.getNonexistentChildFile ("sorna-test-" + juce::String ((int) ::getpid()), {}, false);

    // On failure place is cleared, so ready() stays false and the destructor deletes nothing.
    if (! place.createDirectory() || ! place.createSymbolicLink (folder, false))
        place = juce::File();
}

FolderOnAnotherFileSystem::~FolderOnAnotherFileSystem()
{
    if (place != juce::File())
        place.deleteRecursively();
}
