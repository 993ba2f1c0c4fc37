#pragma once

#include <juce_core/juce_core.h>

// A display of its own for one test, of the given size (an Xvfb server): while it lives, the
// programs the test starts, and xdotool, use it. The test process itself keeps the display it
// opened at start.
class VirtualDisplay
{
public:
    VirtualDisplay (int width, int height);
    ~VirtualDisplay();

    bool isRunning() const { return number >= 0; }

private:
    juce::ChildProcess server;
    int number = -1;
    juce::String savedDisplay;

    JUCE_DECLARE_NON_COPYABLE (VirtualDisplay)
};
