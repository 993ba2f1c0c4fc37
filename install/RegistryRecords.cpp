/*
 * Reads and writes the registry values behind the uninstall entry and the preset file association,
 * using Registry's full value paths, where a path ending in a backslash names a key's default
 * value. Writing goes value by value, so callers learn which values were written. Reading back
 * parses the program path out of a stored command line. Unregistering uses that reading to remove
 * only values that still point at the given executable. The shell is told of association changes
 * after any registering that wrote something, and after every unregistering.
 */
#include "install/RegistryRecords.h"
#include "product/Product.h"
#include "platform/Registry.h"

using namespace juce;

namespace
{
    // Command lines name programs in double quotes: unquoted, a path with spaces lets Windows
    // run a program found at a shorter prefix of it.
    String quotedPath (const String& path)
    {
        return "\"" + path + "\"";
    }

    File fromFullPath (const String& path)
    {
        // Only an absolute path not starting with '~' becomes a File. Anything else, including
        // empty or relative text, gives the empty File that callers compare against.
        return File::isAbsolutePath (path) && ! path.startsWithChar ('~') ? File (path) : File();
    }
}

String RegistryRecords::uninstallKeyPath()
{
    // The product name and version are joined without a space, so each version gets its own entry.
    return "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
           + String (Product::name) + Product::versionString() + "\\";
}

StringPairArray RegistryRecords::writeUninstallEntry (const String& standaloneFolder)
{
    const auto key = uninstallKeyPath();
    const auto version = Product::versionString();

    const std::pair<const char*, String> values[] =
    {
        { "DisplayName",     String (Product::name) + " " + version },
        { "DisplayIcon",     standaloneFolder + Product::executableName },
        { "DisplayVersion",  version },
        { "Contact",         {} },
        { "HelpLink",        {} },
        { "InstallDate",     Time::getCurrentTime().formatted ("%Y%m%d") },
        { "InstallLocation", standaloneFolder },
        { "NoModify",        "1" },
        { "NoRepair",        "1" },
        { "Publisher",       Product::publisher },
        { "UninstallString", quotedPath (standaloneFolder + Product::uninstallerName) },
        { "QuietUninstallString", quotedPath (standaloneFolder + Product::uninstallerName) + " /S" }
    };

    // Each value on its own: one that cannot be written does not keep the others out.
    StringPairArray written (false);

    for (auto& value : values)
        if (Registry::setValue (key + value.first, value.second))
            written.set (key + value.first, value.second);

    // Deleted on every write, so a size shows only once writeEstimatedSize has run for this
    // installation.
    Registry::deleteValue (key + "EstimatedSize");
    return written;
}

bool RegistryRecords::writeEstimatedSize (int64 bytesPlaced)
{
    // Negative counts become 0. For example, 1025 bytes gives 1 KiB plus 1 for the remainder, 2
    // KiB, while 2048 gives exactly 2. The result is capped at the largest 32-bit value before the
    // cast.
    const auto bytes = jmax ((int64) 0, bytesPlaced);
    const auto kib = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
    return Registry::setDwordValue (uninstallKeyPath() + "EstimatedSize", (uint32) jmin (kib, (int64) 0xffffffff));
}

File RegistryRecords::registeredUninstaller()
{
    const auto command = Registry::getValue (uninstallKeyPath() + "UninstallString").trim();
    // A quoted command yields the text between its first two quotes, so a quoted program followed
    // by " /S" gives the program alone; an unquoted command is taken whole.
    return fromFullPath (command.startsWithChar ('"') ? command.substring (1).upToFirstOccurrenceOf ("\"", false, false)
                                                       : command);
}

namespace
{
    const String classesKey ("HKEY_CURRENT_USER\\Software\\Classes\\");

    String openCommandPath()
    {
        return RegistryRecords::presetTypeKeyPath() + "shell\\open\\command\\";
    }

    String presetTypeDescription()
    {
        return String (Product::name) + " Preset";
    }

    // The icon value is the program's path and this resource number.
    const String iconResource (",-101");
}

String RegistryRecords::presetExtensionKeyPath()
{
    return classesKey + Product::presetExtension + "\\";
}

String RegistryRecords::presetTypeName()
{
    return String (Product::name) + "Preset";
}

String RegistryRecords::presetTypeKeyPath()
{
    return classesKey + presetTypeName() + "\\";
}

File RegistryRecords::registeredPresetProgram()
{
    // The program is the quoted text at the start, or, as older installers wrote it unquoted,
    // everything before the quoted placeholder.
    const auto command = Registry::getValue (openCommandPath()).trim();
    const auto program = command.startsWithChar ('"') ? command.substring (1).upToFirstOccurrenceOf ("\"", false, false)
                                                      : command.upToLastOccurrenceOf (" \"%1\"", false, false).trim();

    return fromFullPath (program);
}

bool RegistryRecords::registerPresetFileType (const File& executable, StringPairArray* written)
{
    const auto typeName = presetTypeName();
    const auto path = executable.getFullPathName();

    // Order matters: the extension first, then the type, its open command and its icon. A failure
    // leaves the values before it in place, and those are reported through written.
    const std::pair<String, String> values[] =
    {
        { presetExtensionKeyPath(),                   typeName },
        { presetTypeKeyPath(),                        presetTypeDescription() },
        { openCommandPath(),                          quotedPath (path) + " " + quotedPath ("%1") },
        { presetTypeKeyPath() + "DefaultIcon\\",      path + iconResource }
    };

    bool allWritten = true;
    bool anyWritten = false;

    for (auto& value : values)
    {
        if (! Registry::setValue (value.first, value.second))
        {
            allWritten = false;
            break;
        }

        anyWritten = true;

        if (written != nullptr)
            written->set (value.first, value.second);
    }

    // The shell is told only when some value actually changed.
    if (anyWritten)
        Registry::notifyAssociationsChanged();

    return allWritten;
}

bool RegistryRecords::unregisterPresetFileType (const File& executable)
{
    const auto typeKey = presetTypeKeyPath();
    bool allGone = true;

    // The deletion comes before the && so it is still tried after an earlier one failed.
    auto removeIfStill = [&allGone] (const String& valuePath, bool stillOurs)
    {
        if (stillOurs)
            allGone = Registry::deleteValue (valuePath) && allGone;
    };

    // Each check compares with the given executable, so a type that now opens presets with a
    // program at another path keeps its command and icon.
    removeIfStill (openCommandPath(), registeredPresetProgram() == executable);
    const auto icon = Registry::getValue (typeKey + "DefaultIcon\\");
    removeIfStill (typeKey + "DefaultIcon\\", icon.endsWith (iconResource)
                                                  && fromFullPath (icon.dropLastCharacters (iconResource.length())) == executable);
    // The type's own default value goes only while it still holds this product's description.
    removeIfStill (typeKey, Registry::getValue (typeKey) == presetTypeDescription());

    // Innermost first, so that a key emptied here lets the one around it go too.
    for (auto* key : { "shell\\open\\command", "shell\\open", "shell", "DefaultIcon", "" })
        allGone = Registry::deleteKeyIfEmpty (typeKey + key) && allGone;

    // ".srn" may have been given to another type since; then it is not ours to touch.
    const auto extensionKey = presetExtensionKeyPath();

    // If deleting the value fails, removing the key is not tried.
    if (Registry::getValue (extensionKey) == presetTypeName())
        allGone = Registry::deleteValue (extensionKey) && Registry::deleteKeyIfEmpty (extensionKey) && allGone;

    // Told even when nothing was removed.
    Registry::notifyAssociationsChanged();
    return allGone;
}
