/*
 * Parses the installer's and the uninstaller's options. Each argument is unquoted and split into
 * an upper-cased name and an optional value after the first "=". It is then checked for repeats
 * and handed to a reader for that program, which fills the result struct. Errors are kept as text:
 * only the first one survives, but every argument is still read. Folders and files must be full
 * paths that depend on no current drive or folder. describe and asGiven turn the result and the
 * raw arguments back into one line for the log.
 */
#include "install/CommandLine.h"
#include "targets/PluginFormat.h"

namespace
{
    struct Option
    {
        juce::String name;      // upper case, without the "/"
        juce::String value;
        bool hasValue = false;
    };

    // One argument as an option; false when it is none.
    bool readOption (const juce::String& argument, Option& option)
    {
        const auto text = CommandLine::unquote (argument);

        // Rejects a bare "/" and "/=value", either of which would give an empty name.
        if (! text.startsWithChar ('/') || text.length() < 2 || text[1] == '=')
            return false;

        // Only the first "=" splits: /DIR=a=b gives name DIR and value "a=b"; with no "=" hasValue
        // is false and the value is empty.
        option.name = text.substring (1).upToFirstOccurrenceOf ("=", false, false).toUpperCase();
        option.hasValue = text.containsChar ('=');
        option.value = text.fromFirstOccurrenceOf ("=", false, false);
        return true;
    }

    // A path that names its place without depending on a current folder or drive. Windows also
    // calls "C:name" (the drive's current folder) and "\name" (the current drive) absolute.
    bool isFullPath (const juce::String& path)
    {
        // A path beginning with "~" depends on the user's home, so it is refused even where
        // isAbsolutePath accepts it.
        if (! juce::File::isAbsolutePath (path) || path.startsWithChar ('~'))
            return false;

        // Drive form: "C:\x" and "C:/x" pass, "C:x" fails.
        if (path[1] == ':')
            return path[2] == '\\' || path[2] == '/';

        // A leading backslash passes only as a UNC path such as "\\server\share"; "\name" fails,
        // and "/usr/x" passes.
        return path[0] != '\\' || path[1] == '\\';
    }

    // What is wrong with a path given as an option's value; empty when nothing is.
    juce::String pathError (const juce::String& option, const juce::String& path, const juce::String& what)
    {
        // With no value, "/DIR" gives: /DIR needs a folder: /DIR="folder".
        if (path.isEmpty())
            return "/" + option + " needs a " + what + ": /" + option + "=\"" + what + "\"";

        if (! isFullPath (path))
            return "/" + option + " needs a full path, not \"" + path + "\"";

        return {};
    }

    // Reads the options common to both programs' rules: the first error is kept, every argument
    // is still read. readOne handles one option and returns what was wrong with it.
    juce::String readAll (const juce::StringArray& arguments, const juce::StringArray& repeatable,
                          const std::function<juce::String (const Option&)>& readOne)
    {
        juce::String firstError;
        juce::StringArray seen;

        for (const auto& argument : arguments)
        {
            Option option;
            juce::String error;

            if (! readOption (argument, option))
                error = "\"" + argument + "\" is not an option (options begin with \"/\")";
            else if (seen.contains (option.name) && ! repeatable.contains (option.name))
                error = "/" + option.name + " is given twice";
            else
                error = readOne (option);

            // An argument that is not an option adds an empty name, which no real option matches.
            seen.add (option.name);

            // Later errors are dropped, but the options they came with have still been read.
            if (firstError.isEmpty())
                firstError = error;
        }

        return firstError;
    }

    juce::String flagError (const Option& option)
    {
        return option.hasValue ? "/" + option.name + " takes no value" : juce::String();
    }

    juce::String readLog (const Option& option, juce::File& log)
    {
        const auto error = pathError (option.name, option.value, "file");

        // On a bad path the log stays a default File, which callers treat as "no log".
        if (error.isEmpty())
            log = juce::File (option.value);

        return error;
    }
}

juce::String CommandLine::unquote (const juce::String& argument)
{
    juce::String result;
    int backslashes = 0;

    auto addBackslashes = [&result] (int count)
    {
        result += juce::String::repeatedString ("\\", count);
    };

    for (auto p = argument.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (c == '\\')
        {
            ++backslashes;
            continue;
        }

        if (c == '"')
        {
            // Backslashes before a quote are halved: a\\\"b (three backslashes) gives a\"b with
            // the quote kept, since the count is odd; a\\"b (two) gives a\b with the quote
            // dropped.
            addBackslashes (backslashes / 2);

            if (backslashes % 2 != 0)
                result += c;
        }
        else
        {
            // Backslashes that a quote does not follow are kept as they are, so C:\dir stays
            // C:\dir.
            addBackslashes (backslashes);
            result += c;
        }

        backslashes = 0;
    }

    // Backslashes at the very end have no quote after them, so all of them stay.
    addBackslashes (backslashes);
    return result;
}

CommandLine::Installer CommandLine::parseInstaller (const juce::StringArray& arguments)
{
    Installer result;

    // /PLUGIN is the only option that may repeat; each one adds a row.
    result.error = readAll (arguments, { "PLUGIN" }, [&result] (const Option& option) -> juce::String
    {
        if (option.name == "SILENT" || option.name == "VERYSILENT")
        {
            // Only the other one of the pair reaches this check, because a repeat of the same
            // option is already reported as given twice; the first mode stays.
            if (result.mode != Installer::Mode::window)
                return "/SILENT and /VERYSILENT exclude each other";

            result.mode = option.name == "SILENT" ? Installer::Mode::silent : Installer::Mode::verySilent;
            return flagError (option);
        }

        if (option.name == "NOSHORTCUT")
        {
            result.noShortcut = true;
            return flagError (option);
        }

        if (option.name == "DIR")
        {
            const auto error = pathError (option.name, option.value, "folder");

            if (error.isEmpty())
                result.standaloneFolder = option.value;

            return error;
        }

        if (option.name == "PLUGIN")
        {
            // The value is split at the first comma: "vst64,C:\Plugins" gives key vst64 and folder
            // C:\Plugins, and any later commas stay in the folder.
            const auto key = option.value.upToFirstOccurrenceOf (",", false, false);
            const auto folder = option.value.fromFirstOccurrenceOf (",", false, false);
            int format = none;

            for (auto candidate : { vst32, vst64, vst3_32, vst3_64 })
                if (key.equalsIgnoreCase (getFormatKey (candidate)))
                    format = candidate;

            // This check precedes the format check, so "/PLUGIN=vst64" reports the missing folder
            // rather than the format.
            if (! option.value.containsChar (','))
                return "/PLUGIN needs a format and a folder: /PLUGIN=vst64,\"folder\"";

            if (format == none)
                return "/PLUGIN: \"" + key + "\" is not a plug-in format (vst32, vst64, vst3_32 or vst3_64)";

            const auto error = pathError (option.name, folder, "folder");

            if (error.isEmpty())
                result.pluginRows.add ({ folder, format });

            return error;
        }

        if (option.name == "LOG")
            return readLog (option, result.log);

        // Unknown names end here, /S too, since only the uninstaller takes it.
        return "/" + option.name + " is not an option of the installer";
    });

    return result;
}

InstallOptions CommandLine::Installer::applyTo (InstallOptions startingChoices) const
{
    if (standaloneFolder.isNotEmpty())
        startingChoices.standaloneFolder = standaloneFolder;

    if (! pluginRows.isEmpty())
        startingChoices.pluginRows = pluginRows;

    // /NOSHORTCUT can only turn the shortcut off; without it the starting choice stands.
    if (noShortcut)
        startingChoices.createDesktopShortcut = false;

    return startingChoices;
}

juce::String CommandLine::Installer::describe() const
{
    juce::StringArray parts;

    // Options are written in a fixed order, not the order given, with paths quoted, e.g. /SILENT
    // /DIR="C:\X" /PLUGIN=vst64,"C:\P" /LOG="C:\l.txt".
    if (mode != Mode::window)
        parts.add (mode == Mode::silent ? "/SILENT" : "/VERYSILENT");

    if (standaloneFolder.isNotEmpty())
        parts.add ("/DIR=" + standaloneFolder.quoted());

    for (const auto& row : pluginRows)
        parts.add ("/PLUGIN=" + getFormatKey (row.format) + "," + row.folder.quoted());

    if (noShortcut)
        parts.add ("/NOSHORTCUT");

    if (log != juce::File())
        parts.add ("/LOG=" + log.getFullPathName().quoted());

    return parts.isEmpty() ? juce::String ("(none)") : parts.joinIntoString (" ");
}

CommandLine::Uninstaller CommandLine::parseUninstaller (const juce::StringArray& arguments)
{
    Uninstaller result;

    result.error = readAll (arguments, {}, [&result] (const Option& option) -> juce::String
    {
        // The uninstaller's only flag is /S; with an empty repeatable list, any option given twice
        // is an error.
        if (option.name == "S")
        {
            result.silent = true;
            return flagError (option);
        }

        if (option.name == "LOG")
            return readLog (option, result.log);

        return "/" + option.name + " is not an option of the uninstaller";
    });

    return result;
}

juce::String CommandLine::Uninstaller::describe() const
{
    juce::StringArray parts;

    if (silent)
        parts.add ("/S");

    if (log != juce::File())
        parts.add ("/LOG=" + log.getFullPathName().quoted());

    return parts.isEmpty() ? juce::String ("(none)") : parts.joinIntoString (" ");
}

juce::String CommandLine::asGiven (const juce::StringArray& arguments)
{
    juce::StringArray parts;

    // An argument holding a blank or tab is wrapped in quotes, so the logged line still shows
    // where each one ended: C:\Program Files becomes "C:\Program Files".
    for (const auto& argument : arguments)
        parts.add (argument.containsAnyOf (" \t") ? argument.quoted() : argument);

    return parts.joinIntoString (" ");
}
