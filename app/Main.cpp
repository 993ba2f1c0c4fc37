/*
 * JUCE's macro creates AppClass and runs it as the application.
 */
#include "app/AppClass.h"

START_JUCE_APPLICATION (AppClass)
