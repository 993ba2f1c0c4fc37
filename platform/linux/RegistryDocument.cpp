/*
 * Parses registry export text into blocks, one per bracketed key header, each holding entries that
 * keep their original lines, so that writing the document back reproduces untouched parts as they
 * were read. Keys are compared without regard to case after their hive is spelled out in full, and
 * a block whose header names no usable key gets an empty key, which lookups pass over. Reads use
 * the last definition of a value; edits replace it, add it to the key's last block, or append a
 * new block at the end. getLines rebuilds the text from the stored lines.
 */
#include "platform/linux/RegistryDocument.h"

#include <algorithm>
#include "platform/linux/Utf16.h"

using namespace juce;

namespace
{
    // getLines always writes this header, while parse also accepts the older one below.
    const String headerLine ("Windows Registry Editor Version 5.00");
    const String oldHeaderLine ("REGEDIT4");

    // The hives and their short names, as the Windows implementation accepts them.
    String fullHiveName (const String& hive)
    {
        // Matched without regard to case. The full name is what keys are stored with, so
        // hkcu\Software and HKEY_CURRENT_USER\Software compare equal.
        static const char* const hives[][2] = { { "HKEY_CURRENT_USER", "HKCU" },
                                                { "HKEY_LOCAL_MACHINE", "HKLM" },
                                                { "HKEY_CLASSES_ROOT", "HKCR" },
                                                { "HKEY_USERS", "HKU" } };

        for (auto& names : hives)
            if (hive.equalsIgnoreCase (names[0]) || hive.equalsIgnoreCase (names[1]))
                return names[0];

        return {};
    }

    // A key name with its hive spelled in full; empty for an unknown hive.
    String normaliseKeyName (const String& key)
    {
        // For example, hklm\Software gives HKEY_LOCAL_MACHINE\Software, and a name with no
        // backslash is the hive alone.
        const auto slash = key.indexOfChar ('\\');
        const auto hive = fullHiveName (slash < 0 ? key : key.substring (0, slash));

        if (hive.isEmpty())
            return {};

        return slash < 0 ? hive : hive + key.substring (slash);
    }

    //==============================================================================
    // The parsers walk character pointers rather than indexes: indexing a String is linear in
    // the index, and a file may hold lines of many megabytes.
    using CharPointer = String::CharPointerType;

    CharPointer skipBlanks (CharPointer p)
    {
        while (*p == ' ' || *p == '\t')
            ++p;

        return p;
    }

    // Nothing but blanks or a comment may follow a value.
    bool onlyCommentFollows (CharPointer p)
    {
        p = skipBlanks (p);
        return *p == 0 || *p == ';';
    }

    // Reads a double-quoted text starting at p (the opening quote) and moves p past the closing
    // quote. A backslash escapes a backslash or a quote; Wine's "\n" and "\r" are read too.
    bool readQuoted (CharPointer& p, String& result)
    {
        if (*p != '"')
            return false;

        ++p;
        MemoryOutputStream out;

        for (;;)
        {
            // An end of text before the closing quote fails the read. Any character after a
            // backslash stands for itself except n and r, so a backslash and a quote give a quote.
            auto c = p.getAndAdvance();

            if (c == 0)
                return false;

            if (c == '"')
            {
                result = out.toString();
                return true;
            }

            if (c == '\\')
            {
                c = p.getAndAdvance();

                if (c == 0)
                    return false;

                if (c == 'n')       c = '\n';
                else if (c == 'r')  c = '\r';
            }

            out.appendUTF8Char (c);
        }
    }

    //==============================================================================
    // The value's decimal text as the Windows implementation gives it (a signed 32-bit number).
    bool readDword (const String& data, String& result)
    {
        if (! data.startsWithIgnoreCase ("dword:"))
            return false;

        auto p = data.getCharPointer() + 6;
        uint32 value = 0;
        int digits = 0;

        // At most eight hex digits are taken, so the value fits 32 bits; a ninth digit fails the
        // read rather than being dropped.
        for (; CharacterFunctions::getHexDigitValue (*p) >= 0; ++p)
        {
            if (++digits > 8)
                return false;

            value = (value << 4) | (uint32) CharacterFunctions::getHexDigitValue (*p);
        }

        if (digits == 0 || ! onlyCommentFollows (p))
            return false;

        // The cast gives the signed reading: dword:ffffffff yields -1 and dword:0000002a yields
        // 42.
        result = String ((int) value);
        return true;
    }

    // "hex(1):" data is a text value too (the stand-in writes texts with line breaks that way):
    // UTF-16LE bytes up to a NUL character.
    bool readHexText (const String& data, String& result)
    {
        if (! data.startsWithIgnoreCase ("hex(1):"))
            return false;

        // Skips the seven characters of the hex(1): prefix, and any comment after the bytes is cut
        // off first.
        auto bytesText = data.substring (7);
        const auto comment = bytesText.indexOfChar (';');

        if (comment >= 0)
            bytesText = bytesText.substring (0, comment);

        MemoryOutputStream bytes;

        for (auto& token : StringArray::fromTokens (bytesText, ",", {}))
        {
            const auto digits = token.trim();

            // Each comma-separated token must be one or two hex digits, and an empty token fails
            // the value. For example, 41,00,00,00 gives UTF-16LE "A" followed by a NUL.
            if (digits.isEmpty() || digits.length() > 2 || ! digits.containsOnly ("0123456789abcdefABCDEF"))
                return false;

            bytes.writeByte ((char) digits.getHexValue32());
        }

        bool terminated = false;
        return Utf16::read (static_cast<const uint8*> (bytes.getData()), bytes.getDataSize(), result, terminated);
    }

    bool readValue (const String& data, String& result)
    {
        // Quoted text may be followed only by blanks or a comment. Anything else falls to the
        // dword and hex(1) forms, and any other type reads as no value.
        if (data.startsWithChar ('"'))
        {
            auto p = data.getCharPointer();
            return readQuoted (p, result) && onlyCommentFollows (p);
        }

        return readDword (data, result) || readHexText (data, result);
    }

    //==============================================================================
    String quoted (const String& text)
    {
        // Backslashes are doubled before quotes are escaped; the other order would also double the
        // backslash that each escaped quote gains.
        return "\"" + text.replace ("\\", "\\\\").replace ("\"", "\\\"") + "\"";
    }

    // A text value on one line, or as "hex(1):" bytes when it holds a line break, which the
    // quoted form cannot carry in a way both regedits read.
    // "@" for the key's default value, else the quoted name.
    String valueName (const String& name)
    {
        return name.isEmpty() ? String ("@") : quoted (name);
    }

    StringArray valueLines (const String& name, const String& value)
    {
        const auto prefix = valueName (name) + "=";

        // A value without a line break stays on one quoted line.
        if (! value.containsAnyOf ("\r\n"))
            return StringArray (prefix + quoted (value));

        MemoryOutputStream utf16;
        Utf16::write (utf16, value);
        // A trailing NUL character ends the text.
        utf16.writeShort (0);

        StringArray lines;
        auto line = prefix + "hex(1):";
        const auto* bytes = static_cast<const uint8*> (utf16.getData());

        for (size_t i = 0; i < utf16.getDataSize(); ++i)
        {
            const auto piece = String::toHexString (bytes[i]).paddedLeft ('0', 2)
                             + (i + 1 < utf16.getDataSize() ? "," : "");

            // A line is broken with a closing backslash before it would pass 77 characters, but
            // never straight after the hex(1): prefix. Continuation lines start with two blanks,
            // which parseEntry trims.
            if (line.length() + piece.length() > 77 && ! line.endsWithChar (':'))
            {
                lines.add (line + "\\");
                line = "  ";
            }

            line << piece;
        }

        lines.add (line);
        return lines;
    }
}

//==============================================================================
bool RegistryDocument::Entry::isBlank() const
{
    // An entry is blank only if every one of its lines is empty or blanks.
    for (auto& line : lines)
        if (line.trim().isNotEmpty())
            return false;

    return true;
}

RegistryDocument::Entry RegistryDocument::Entry::blankLine()
{
    Entry entry;
    entry.lines.add ({});
    return entry;
}

RegistryDocument::ValuePath RegistryDocument::splitValuePath (const String& path)
{
    ValuePath result;
    // A backslash at index zero or none at all leaves valid false. For example,
    // HKCU\Software\Maker\Level gives the key HKEY_CURRENT_USER\Software\Maker and the name Level;
    // a trailing backslash gives an empty name, which is the key's default value.
    const auto firstSlash = path.indexOfChar ('\\');

    if (firstSlash <= 0)
        return result;

    const auto hive = fullHiveName (path.substring (0, firstSlash));

    if (hive.isEmpty())
        return result;

    const auto rest = path.substring (firstSlash + 1);
    const auto lastSlash = rest.lastIndexOfChar ('\\');

    result.name = rest.substring (lastSlash + 1);
    result.key = lastSlash < 0 ? hive : hive + "\\" + rest.substring (0, lastSlash);
    result.valid = true;
    return result;
}

RegistryDocument::Entry RegistryDocument::parseEntry (const StringArray& lines, int& index)
{
    Entry entry;
    const auto& line = lines[index];
    // Every line is kept as an entry, comments and blank lines included; only @ or a quoted name
    // followed by = makes it a value.
    entry.lines.add (line);

    auto p = skipBlanks (line.getCharPointer());

    if (*p == '@')
        ++p;
    else if (! readQuoted (p, entry.name))
        return entry;

    p = skipBlanks (p);

    if (*p != '=')
        return entry;

    entry.isValue = true;
    // data holds everything after the =, including any comment, and readValue deals with that.
    entry.data = String (skipBlanks (p + 1));

    // Binary data continues on the next line after a closing backslash.
    if (entry.data.startsWithIgnoreCase ("hex"))
    {
        StringArray pieces;
        auto piece = entry.data.trimEnd();

        // index moves onto each continuation line, so the caller's loop resumes after the last
        // one; a final backslash on the text's last line stays in the data.
        while (piece.endsWithChar ('\\') && index + 1 < lines.size())
        {
            pieces.add (piece.dropLastCharacters (1));
            entry.lines.add (lines[++index]);
            piece = lines[index].trim();
        }

        pieces.add (piece);
        entry.data = pieces.joinIntoString ({});
    }

    return entry;
}

RegistryDocument RegistryDocument::parse (const String& text)
{
    RegistryDocument doc;
    auto lines = StringArray::fromLines (text);

    if (lines.isEmpty())
        return doc;

    // Text ending in a line break yields an empty last line, and dropping it keeps each rewrite
    // from adding another blank line.
    if (lines[lines.size() - 1].isEmpty())
        lines.remove (lines.size() - 1);

    const auto header = lines[0].trim();

    // An unrecognised header gives a document with no blocks.
    if (header != headerLine && header != oldHeaderLine)
        return doc;

    for (int i = 1; i < lines.size(); ++i)
    {
        const auto trimmed = lines[i].trimStart();

        if (trimmed.startsWithChar ('['))
        {
            Block block;
            block.headerLine = lines[i];

            const auto close = trimmed.lastIndexOfChar (']');
            const auto name = close > 0 ? trimmed.substring (1, close) : String();

            // A deletion header such as [-HKCU\Software] and an unknown hive both leave the key
            // empty.
            if (! name.startsWithChar ('-'))
                block.key = normaliseKeyName (name);

            doc.blocks.push_back (std::move (block));
        }
        else
        {
            doc.blocks.back().entries.push_back (parseEntry (lines, i));
        }
    }

    return doc;
}

// The last definition of a value wins, as it does when regedit imports the file.
bool RegistryDocument::removeKey (const String& key)
{
    const auto before = blocks.size();

    // The first block is never removed. Blocks of the key and of every key beneath it go, matched
    // on the key plus a backslash, so a key ending in Soft does not take one ending in Software.
    blocks.erase (std::remove_if (blocks.begin() + 1, blocks.end(), [&key] (const Block& block)
                  {
                      return block.key.equalsIgnoreCase (key) || block.key.startsWithIgnoreCase (key + "\\");
                  }),
                  blocks.end());

    return blocks.size() != before;
}

bool RegistryDocument::removeValue (const ValuePath& path)
{
    bool changed = false;

    for (auto& block : blocks)
    {
        // Every block of the key is searched and every definition of the value removed, so no
        // earlier one can show through.
        if (block.key.isEmpty() || ! block.key.equalsIgnoreCase (path.key))
            continue;

        const auto count = block.entries.size();
        block.entries.erase (std::remove_if (block.entries.begin(), block.entries.end(), [&path] (const Entry& entry)
                             {
                                 return entry.isValue && entry.name.equalsIgnoreCase (path.name);
                             }),
                             block.entries.end());
        changed = changed || block.entries.size() != count;
    }

    return changed;
}

bool RegistryDocument::holdsAnything (const String& key) const
{
    for (auto& block : blocks)
    {
        // A block of any subkey counts even when it holds no values.
        if (block.key.startsWithIgnoreCase (key + "\\"))
            return true;

        if (block.key.equalsIgnoreCase (key))
            for (auto& entry : block.entries)
                if (entry.isValue)
                    return true;
    }

    return false;
}

const RegistryDocument::Entry* RegistryDocument::findValue (const ValuePath& path) const
{
    const Entry* found = nullptr;

    // The scan goes on past a match, so the last definition is the one returned.
    for (auto& block : blocks)
        if (block.key.isNotEmpty() && block.key.equalsIgnoreCase (path.key))
            for (auto& entry : block.entries)
                if (entry.isValue && entry.name.equalsIgnoreCase (path.name))
                    found = &entry;

    return found;
}

RegistryDocument::Entry* RegistryDocument::findValue (const ValuePath& path)
{
    return const_cast<Entry*> (static_cast<const RegistryDocument&> (*this).findValue (path));
}

RegistryDocument::Block* RegistryDocument::findLastBlock (const String& key)
{
    Block* found = nullptr;

    // The last block is returned, since its values are the last ones read.
    for (auto& block : blocks)
        if (block.key.isNotEmpty() && block.key.equalsIgnoreCase (key))
            found = &block;

    return found;
}

bool RegistryDocument::getValue (const ValuePath& path, String& result) const
{
    auto* entry = findValue (path);
    return entry != nullptr && readValue (entry->data, result);
}

void RegistryDocument::setValue (const ValuePath& path, const String& value)
{
    setEntry (path, valueLines (path.name, value));
}

void RegistryDocument::setDwordValue (const ValuePath& path, uint32 value)
{
    // Written as eight lowercase hex digits, so 255 becomes dword:000000ff.
    setEntry (path, StringArray (valueName (path.name) + "=dword:" + String::toHexString (value).paddedLeft ('0', 8)));
}

void RegistryDocument::setEntry (const ValuePath& path, const StringArray& lines)
{
    Entry entry;
    entry.lines = lines;
    entry.name = path.name;
    entry.isValue = true;

    // The entry found is the last definition, the one getValue reads back.
    if (auto* existing = findValue (path))
    {
        *existing = entry;
    }
    else if (auto* block = findLastBlock (path.key))
    {
        // After the key's last line, ahead of the blank lines that separate it from the next key.
        auto insertAt = block->entries.end();

        while (insertAt != block->entries.begin() && std::prev (insertAt)->isBlank())
            --insertAt;

        block->entries.insert (insertAt, entry);
    }
    else
    {
        // A new key goes last, a blank line before and after it, as regedit exports keys.
        auto& last = blocks.back();

        // A blank separator is added only when the last block does not already end with one.
        if (last.entries.empty() || ! last.entries.back().isBlank())
            last.entries.push_back (Entry::blankLine());

        Block added;
        added.headerLine = "[" + path.key + "]";
        added.key = path.key;
        added.entries.push_back (entry);
        added.entries.push_back (Entry::blankLine());
        blocks.push_back (std::move (added));
    }
}

StringArray RegistryDocument::getLines() const
{
    // The newer header is written whatever the text began with, so a REGEDIT4 file comes back with
    // it. A block without a header line adds only its entries.
    StringArray lines (headerLine);

    for (auto& block : blocks)
    {
        if (block.headerLine.isNotEmpty())
            lines.add (block.headerLine);

        for (auto& entry : block.entries)
            lines.addArray (entry.lines);
    }

    return lines;
}
