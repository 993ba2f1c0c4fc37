/*
 * Makes up one plug-in folder row from a browse button, a folder field and a format box, each held
 * by a `std::unique_ptr`. `addTo` puts the three controls into a parent and connects the parent's
 * listeners. `layOut` places them from right to left and returns the folder field's area, which
 * the screen uses to place its "+".
 */
#include "ui/PluginFolderRow.h"
#include "targets/PluginFormat.h"
#include "ui/ScreenLayout.h"

PluginFolderRow::PluginFolderRow (const juce::String& hint, int formatId, const juce::Image& folderIcon)
    : browseButton (std::make_unique<juce::ImageButton>()),
      folderEditor (std::make_unique<juce::TextEditor>()),
      formatBox (std::make_unique<juce::ComboBox>())
{
    folderEditor->setTextToShowWhenEmpty (hint, ScreenLayout::greyText);

    // Each item's ID is its format value, so `getSelectedId` gives the format directly.
    for (auto format : { vst32, vst64, vst3_32, vst3_64 })
        formatBox->addItem (getFormatLabel (format), format);

    // The row's first folder comes with its format (StartingChoices); only a switch made
    // afterwards brings a VST3 format's fixed folder.
    formatBox->setSelectedId (formatId, juce::dontSendNotification);

    setFolderIcon (*browseButton, folderIcon);
}

void PluginFolderRow::setFolderIcon (juce::ImageButton& button, const juce::Image& folderIcon)
{
    const juce::Colour noOverlay (0x00000000);
    // The icon is not resized to fit and shows at 0.7 opacity when idle, with no colour overlay. A
    // zero alpha threshold lets clicks land anywhere in the button.
    button.setImages (false, false, true,
                      folderIcon, 0.7f, noOverlay,
                      {}, 1.0f, noOverlay,
                      {}, 1.0f, noOverlay,
                      0.0f);
}

void PluginFolderRow::addTo (juce::Component& screen, juce::Button::Listener& buttons, juce::ComboBox::Listener& formats)
{
    screen.addAndMakeVisible (browseButton.get());
    screen.addAndMakeVisible (folderEditor.get());
    screen.addAndMakeVisible (formatBox.get());
    formatBox->addListener (&formats);
    browseButton->addListener (&buttons);
}

void PluginFolderRow::setNumber (int number)
{
    // The number appears in all three controls' accessible titles, so screen readers can tell the
    // rows apart.
    browseButton->setTitle ("Browse for plugin folder " + juce::String (number));
    folderEditor->setTitle ("Plugin folder " + juce::String (number));
    formatBox->setTitle ("Plugin format " + juce::String (number));
}

juce::Rectangle<int> PluginFolderRow::layOut (juce::Rectangle<int> area)
{
    using namespace ScreenLayout;
    area.removeFromLeft (labelWidth);
    browseButton->setBounds (area.removeFromRight (browseButtonWidth));
    area.removeFromRight (browseButtonGap);
    // The format box sits between the folder field and the browse button, with its own gap.
    formatBox->setBounds (area.removeFromRight (formatBoxWidth));
    area.removeFromRight (formatBoxGap);
    folderEditor->setBounds (area);
    return area;
}
