#pragma once

#include "platform/ShellLink.h"

// A shell link made and put at link as the installer puts its shortcut on the desktop: its
// bytes made in memory, then written whole through the held folder. The result is
// makeShellLink's; a link that was made but could not be written fails the calling test.
ShellLinkResult placeShellLink (const juce::String& target, const juce::File& link, const juce::String& description,
                                const juce::String& workingDirectory, const juce::String& iconPath, juce::String& errors);
