/*
 * Fills an InstallOptions from remembered values, with DefaultFolders as the fallback.
 * RememberedChoices::startingRows decides the row count and whether row 0 takes the default
 * folder. Each row then layers its first-row format, any restored format and folder, that default,
 * and a VST3 folder, with each later step overriding the earlier ones.
 */
#include "install/StartingChoices.h"
#include "install/RememberedChoices.h"
#include "targets/DefaultFolders.h"
#include "targets/PluginFormat.h"

#include <iterator>

namespace
{
    // The formats of the rows shown before anything is restored.
    constexpr int firstRowFormats[] = { vst32, vst64, vst3_32 };
    constexpr int firstRows = (int) std::size (firstRowFormats);
}

InstallOptions StartingChoices::read (const InstallProperties& properties)
{
    InstallOptions options;

    const auto rememberedFolder = RememberedChoices::readStandaloneFolder (properties);
    options.standaloneFolder = rememberedFolder.isNotEmpty() ? rememberedFolder : DefaultFolders::standaloneFolder();

    const auto start = RememberedChoices::startingRows (RememberedChoices::readPluginRows (properties), firstRows);

    for (int i = 0; i < start.rowCount; ++i)
    {
        InstallOptions::PluginRow row { {}, i < firstRows ? firstRowFormats[i] : (int) vst32 };
        bool folderRestored = false;

        if (i < start.restored.size())
        {
            const auto& restored = start.restored.getReference (i);
            // A restored format outside the vst32 to vst3_64 range becomes none.
            row.format = restored.format >= vst32 && restored.format <= vst3_64 ? (int) restored.format : (int) none;
            row.folder = restored.folder;
            folderRestored = restored.folder.isNotEmpty();
        }

        if (i == 0 && start.firstRowTakesDefault)
            row.folder = DefaultFolders::pluginFolder();

        const auto vst3Folder = DefaultFolders::vst3Folder (row.format);

        // Only a missing restored folder lets a VST3 folder in, so row 0 with a VST3 format gives
        // up the default folder set just above.
        if (! folderRestored && vst3Folder.isNotEmpty())
            row.folder = vst3Folder;

        options.pluginRows.add (row);
    }

    options.createDesktopShortcut = true;
    return options;
}
