#include "platform/ShellLink.h"

// The platform's part: saves the link's bytes whole at linkFile; the code Windows gives for a
// failed save.
ShellLinkResult saveShellLinkFile (const juce::File& linkFile, const juce::MemoryBlock& bytes);

ShellLinkResult createShellLink (const juce::String& target,
                                 const juce::String& linkPath,
                                 const juce::String& description,
                                 const juce::String& workingDirectory,
                                 const juce::String& iconPath,
                                 juce::String& errorText)
{
    juce::MemoryBlock bytes;
    const auto made = makeShellLink (target, linkPath, description, workingDirectory, iconPath, bytes, errorText);

    if (made < 0)
        return made;

    const auto result = saveShellLinkFile (juce::File::getCurrentWorkingDirectory().getChildFile (linkPath), bytes);

    // Without this line the completion box would claim a shortcut that is not there.
    if (result < 0)
        errorText << "Failed to save shell link.\n";

    return result;
}
