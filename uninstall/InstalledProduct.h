#pragma once

#include "install/InstallRecord.h"

#include <optional>

// What an installation left on this machine, as far as the uninstaller can tell: the record of
// everything it placed, which only administrators can change. Without a valid record, only what
// the machine-wide uninstall entry names: the programs folder.
struct InstalledProduct
{
    std::optional<InstallRecord> record;
    juce::File standaloneFolder;        // a default File when not known
    juce::File propertiesFile;          // the remembered choices, the user's own

    // What could not be removed for want of a record, and why, one line each, for the report.
    juce::StringArray unknown;

    // Reads the record that the uninstall entry names. install.xml and the user's registry are
    // never asked: any program of the user's can change them.
    static InstalledProduct find (const juce::File& propertiesFile);

    juce::File executable() const;      // the installed stand-alone program, if the folder is known
};
