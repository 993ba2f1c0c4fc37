#pragma once

#include "platform/HeldFolder.h"

// A folder of the program's own, for files on their way to places that only administrators may
// change. It is always made new, under a name not in use, and never reached through a link: a
// folder, link or junction that stands at a name beforehand only makes it try another. It is
// held open for as long as the object lives, and everything in it is done through that handle
// (HeldFolder), so a link above it that is changed afterwards changes nothing. On Windows only
// administrators and the system may write there (users may read and run what it holds, so that
// a program moved out of it stays runnable by everyone), and it cannot be renamed or removed
// while it is held; on Linux it belongs to its owner alone (mode 0700).
class PrivateFolder
{
public:
    // Makes the folder "<prefix>-<random>" in parent; getResult tells whether that worked.
    PrivateFolder (const juce::File& parent, const juce::String& prefix);
    ~PrivateFolder();

    const juce::Result& getResult() const  { return result; }

    // The folder's path; when it could not be made, the name last tried.
    const juce::File& getFile() const      { return file; }

    // The folder held open, through which everything in it is done; null when it could not be
    // made, or after removeAll.
    const HeldFolder* getFolder() const    { return folder.get(); }

    // Removes everything in the folder, following no link, then the folder itself. Returns
    // false when something stayed.
    bool removeAll();

    // The access rules every private folder is made with: on Windows its access list as SDDL,
    // on Linux its mode in octal.
    static juce::String accessRules();

private:
    std::unique_ptr<HeldFolder> parentFolder, folder;
    juce::File file;
    juce::Result result { juce::Result::ok() };

    JUCE_DECLARE_NON_COPYABLE (PrivateFolder)
};
