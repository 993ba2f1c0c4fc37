#pragma once

#include "install/InstallOptions.h"

class InstallProperties;

// The choices the installer starts with before anyone changes them: the remembered ones where
// there are any, else folders worked out from the machine. The screen shows them when it opens,
// and an unattended run takes them for every option its command line leaves out, so that both
// always start from the same values.
namespace StartingChoices
{
    // The plug-in rows are the remembered ones over three first rows (VST 32, VST 64 and VST3
    // 32; RememberedChoices::startingRows), with the default plug-in folder in the first row when
    // no folder of its own came back. A row with a VST3 format and no remembered folder holds
    // that format's fixed folder, as the screen gives it to any row that shows the format; a
    // format the rows do not offer reads as none. The desktop shortcut is on.
    InstallOptions read (const InstallProperties& properties);
}
