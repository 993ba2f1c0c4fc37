#include "platform/WholeFile.h"

namespace
{
    // Everything the stream holds, in chunks; the number of bytes written or -1.
    juce::int64 writeStream (juce::InputStream& in, juce::OutputStream& out)
    {
        constexpr int chunkSize = 65536;
        juce::HeapBlock<char> chunk (chunkSize);
        juce::int64 written = 0;

        for (int n; (n = in.read (chunk, chunkSize)) > 0; written += n)
            if (! out.write (chunk, (size_t) n))
                return -1;

        return written;
    }

    // Writes a temporary file beside target with writeInto, which returns the number of bytes
    // the file must hold (or -1 when it failed), and moves it over target once it is complete.
    template <typename Writer>
    bool replaceThroughTemporary (const juce::File& target, WholeFile::Sync sync, int temporaryFileFlags,
                                  Writer&& writeInto)
    {
        // Replacing would take away an empty folder that carries the file's name.
        if (target.isDirectory())
            return false;

        juce::TemporaryFile temp (target, temporaryFileFlags);
        juce::int64 expected = -1;

        {
            // Unbuffered, so that each write reports its own failure.
            juce::FileOutputStream out (temp.getFile(), 0);

            if (! out.openedOk())
                return false;

            expected = writeInto (out);

            if (expected < 0)
                return false;

            if (sync == WholeFile::Sync::toDisk)
                out.flush();

            if (out.getStatus().failed())
                return false;
        }

        // A full disk can cut the last write short without setting the stream's status.
        return temp.getFile().getSize() == expected && temp.overwriteTargetFileWithTemporary();
    }

    // The writer of a temporary file that takes everything the stream holds from its position
    // to its end.
    auto wholeStream (juce::InputStream& source)
    {
        return [&source] (juce::OutputStream& out) -> juce::int64
        {
            const auto total = source.getTotalLength();
            const auto remaining = total >= 0 ? total - source.getPosition() : -1;
            const auto written = writeStream (source, out);

            // A read that failed part-way ends the stream early.
            if (written < 0 || (remaining >= 0 ? written != remaining : ! source.isExhausted()))
                return -1;

            return written;
        };
    }
}

bool WholeFile::replaceWith (const juce::File& target, const juce::MemoryBlock& data,
                             Sync sync, int temporaryFileFlags)
{
    return replaceThroughTemporary (target, sync, temporaryFileFlags, [&data] (juce::OutputStream& out) -> juce::int64
    {
        return out.write (data.getData(), data.getSize()) ? (juce::int64) data.getSize() : -1;
    });
}

bool WholeFile::replaceWith (const juce::File& target, juce::InputStream& source,
                             Sync sync, int temporaryFileFlags)
{
    return replaceThroughTemporary (target, sync, temporaryFileFlags, wholeStream (source));
}

bool WholeFile::readSmall (const juce::File& file, juce::int64 sizeLimit, juce::MemoryBlock& data)
{
    if (! file.existsAsFile() || file.getSize() > sizeLimit)
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    in.readIntoMemoryBlock (data, (ssize_t) (sizeLimit + 1));
    return in.getStatus().wasOk() && (juce::int64) data.getSize() <= sizeLimit;
}
