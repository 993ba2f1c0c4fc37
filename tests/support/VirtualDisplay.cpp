#include "tests/support/VirtualDisplay.h"
#include "tests/support/Processes.h"

#include <csignal>
#include <cstdlib>

namespace
{
    juce::File lockFile (int n)  { return juce::File ("/tmp/.X" + juce::String (n) + "-lock"); }
    juce::File socketFile (int n) { return juce::File ("/tmp/.X11-unix/X" + juce::String (n)); }
}

VirtualDisplay::VirtualDisplay (int width, int height)
{
    const auto saved = std::getenv ("DISPLAY");
    savedDisplay = saved != nullptr ? saved : "";

    // Numbers well above those of xvfb-run and the Wine tests; a server that finds its number
    // taken after all ends at once, and the next number is tried.
    for (int n = 150; n < 200 && number < 0; ++n)
    {
        if (lockFile (n).exists() || socketFile (n).exists())
            continue;

        if (! server.start (juce::StringArray { "Xvfb", ":" + juce::String (n), "-screen", "0",
                                                juce::String (width) + "x" + juce::String (height) + "x24",
                                                "-nolisten", "tcp" }, 0))
            return;

        for (int attempt = 0; attempt < 50 && server.isRunning(); ++attempt)
        {
            if (runProcess ({ "xdpyinfo", "-display", ":" + juce::String (n) }, 5000).exitCode == 0)
            {
                number = n;
                break;
            }

            juce::Thread::sleep (100);
        }

        if (number < 0 && server.isRunning())
            server.kill();
    }

    if (number >= 0)
        ::setenv ("DISPLAY", (":" + juce::String (number)).toRawUTF8(), 1);
}

VirtualDisplay::~VirtualDisplay()
{
    if (savedDisplay.isNotEmpty())
        ::setenv ("DISPLAY", savedDisplay.toRawUTF8(), 1);
    else
        ::unsetenv ("DISPLAY");

    if (number < 0)
        return;

    // Ended politely, so that the server removes its lock file and socket; the lock file holds
    // its process id.
    if (const auto pid = lockFile (number).loadFileAsString().trim().getIntValue(); pid > 0)
        ::kill (pid, SIGTERM);

    if (! server.waitForProcessToFinish (5000))
        server.kill();
}
