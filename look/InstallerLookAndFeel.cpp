/*
 * Gives the installer's controls a dark look. A handful of fixed colours and the truncating
 * greyLevel and withOpacity helpers feed both the colour table that the constructor fills and the
 * draw overrides, most of which paint directly rather than reading that table. The constructor
 * also installs the instance as the framework's default look and feel. Alert boxes are made as
 * KeyboardAlertWindow, whose key handling works with the shortcuts createAlertWindow gives each
 * button to decide what Return, Space, Esc and letter keys press. Title-bar buttons are built by
 * createDocumentWindowButton and placed by positionDocumentWindowButtons.
 */
#include "look/InstallerLookAndFeel.h"
#include "look/DocumentWindowButton.h"
#include "product/Product.h"

using namespace juce;

namespace
{
    // Clamps, then truncates: 0.1 gives 25 (from 25.5996), 0.3 gives 76 and 0.65 gives 166.
    // Anything at or below 0 gives 0 and anything at or above 1 gives 255, so the 255.996 factor
    // can never push past 255.
    juce::uint8 toByte (float level) noexcept
    {
        if (level <= 0.0f)
            return 0;

        if (level >= 1.0f)
            return 255;

        return (juce::uint8) (level * 255.996f);
    }

    const Colour buttonFill       { 0xff191919 };
    const Colour buttonHoverFill  { 0xff200a15 };
    const Colour lightGrey        { 0xffd3d3d3 };
    const Colour darkGrey         { 0xff555555 };
    const Colour grey             { 0xff808080 };
    const Colour orange           { 0xffffa500 };

    void strokeRoundedRectangle (Graphics& g, float x, float y, float w, float h)
    {
        Path outline;
        outline.addRoundedRectangle (x, y, w, h, 1.0f);
        // The half-pixel shift moves a 1-pixel stroke drawn along whole coordinates onto pixel
        // centres, so each edge covers one pixel row instead of blurring over two; an edge at x =
        // 2 lands on 1.5 and fills pixel column 1.
        g.strokePath (outline, PathStrokeType (1.0f), AffineTransform::translation (-0.5f, -0.5f));
    }

    // A box that keys answer as a dialog's: Return and Space press the focused button, and only
    // that one. JUCE's own box ignores Space, and makes Return a shortcut of its first button
    // as well, which fires as the key comes up whatever has the focus: with "Cancel" focused,
    // one Return would press both, and the first to arrive would win.
    class KeyboardAlertWindow : public AlertWindow
    {
    public:
        using AlertWindow::AlertWindow;

        bool keyPressed (const KeyPress& key) override
        {
            if (key == KeyPress::spaceKey || key == KeyPress::returnKey)
            {
                // isParentOf keeps this box from clicking a focused button that belongs to another
                // window.
                if (auto* button = dynamic_cast<Button*> (getCurrentlyFocusedComponent());
                    button != nullptr && isParentOf (button))
                {
                    button->triggerClick();
                    return true;
                }
            }

            // Any other key, and Return or Space with no focused button of this box, goes to
            // AlertWindow, which handles the shortcut keys each button was given.
            return AlertWindow::keyPressed (key);
        }
    };
}

const Colour InstallerLookAndFeel::lightTextGrey { 0xffb3b3b3 };
const Colour InstallerLookAndFeel::darkPanelGrey { 0xff212121 };
const Colour InstallerLookAndFeel::outlineBlue   { 0xff8296b4 };

Colour InstallerLookAndFeel::greyLevel (float level) noexcept
{
    const auto byte = toByte (level);
    return Colour (byte, byte, byte);
}

Colour InstallerLookAndFeel::withOpacity (Colour colour, float opacity) noexcept
{
    return colour.withAlpha (toByte (opacity));
}

InstallerLookAndFeel::InstallerLookAndFeel()
{
    setColour (DocumentWindow::textColourId, greyLevel (0.65f));
    setColour (FileChooserDialogBox::titleTextColourId, greyLevel (0.7f));
    setColour (ComboBox::backgroundColourId, darkPanelGrey);
    setColour (ComboBox::textColourId, lightTextGrey);
    setColour (ComboBox::arrowColourId, lightTextGrey);
    setColour (ComboBox::buttonColourId, darkPanelGrey);
    setColour (ComboBox::outlineColourId, Colours::black);
    setColour (Label::textColourId, lightTextGrey);
    setColour (PopupMenu::backgroundColourId, Colours::black);
    setColour (PopupMenu::textColourId, lightTextGrey);
    setColour (PopupMenu::headerTextColourId, darkGrey);
    setColour (PopupMenu::highlightedBackgroundColourId, darkPanelGrey);
    setColour (AlertWindow::backgroundColourId, darkPanelGrey);
    setColour (AlertWindow::textColourId, lightTextGrey);
    setColour (AlertWindow::outlineColourId, greyLevel (0.3f));
    setColour (TextEditor::focusedOutlineColourId, orange);
    setColour (TextEditor::textColourId, lightTextGrey);
    setColour (TextEditor::highlightColourId, grey);
    setColour (TextEditor::outlineColourId, outlineBlue);
    setColour (TextEditor::backgroundColourId, darkPanelGrey);
    setColour (ResizableWindow::backgroundColourId, darkPanelGrey);
    setColour (ListBox::textColourId, lightTextGrey);
    // A fully transparent list background lets whatever lies behind the list show through.
    setColour (ListBox::backgroundColourId, Colour (0x00000000));
    setColour (TextButton::buttonColourId, grey);
    setColour (CaretComponent::caretColourId, lightTextGrey);

    // JUCE 7's file browser no longer takes its path box and file name field from the combo
    // box and text editor colours but from its own identifiers, which default to black on
    // white; give them the same dark colours as every other box.
    setColour (FileBrowserComponent::currentPathBoxBackgroundColourId, darkPanelGrey);
    setColour (FileBrowserComponent::currentPathBoxTextColourId, lightTextGrey);
    setColour (FileBrowserComponent::currentPathBoxArrowColourId, lightTextGrey);
    setColour (FileBrowserComponent::filenameBoxBackgroundColourId, darkPanelGrey);
    setColour (FileBrowserComponent::filenameBoxTextColourId, lightTextGrey);

    LookAndFeel::setDefaultLookAndFeel (this);
}

InstallerLookAndFeel::~InstallerLookAndFeel() = default;

//==============================================================================
void InstallerLookAndFeel::drawScrollbarButton (Graphics& g, ScrollBar&, int width, int height,
                                                int buttonDirection, bool, bool, bool isButtonDown)
{
    const auto w = (float) width;
    const auto h = (float) height;
    Path arrow;

    // Judging by each triangle's apex, direction 0 points up, 1 right, 2 down and 3 left; any
    // other value draws nothing. After scaleToFit a 16 × 20 button gets its arrow in the 10 × 6
    // box at (3, 7), the 7 coming from the integer 20 / 2 − 3.
    switch (buttonDirection)
    {
        case 0:  arrow.addTriangle (0.5f * w, 0.2f * h, 0.1f * w, 0.7f * h, 0.9f * w, 0.7f * h); break;
        case 1:  arrow.addTriangle (0.6f * w, 0.5f * h, 0.2f * w, 0.2f * h, 0.2f * w, 0.8f * h); break;
        case 2:  arrow.addTriangle (0.5f * w, 0.8f * h, 0.1f * w, 0.3f * h, 0.9f * w, 0.3f * h); break;
        case 3:  arrow.addTriangle (0.3f * w, 0.5f * h, 0.7f * w, 0.2f * h, 0.7f * w, 0.8f * h); break;
        default: return;
    }

    // Every arrow is stretched to the same flat band across the middle of the button.
    arrow.scaleToFit (3.0f, (float) (height / 2 - 3), w - 6.0f, 6.0f, false);

    const auto fill = greyLevel (0.3f);
    // A held button's arrow takes a slightly contrasting shade of the same grey; every arrow then
    // gets a thin dark edge.
    g.setColour (isButtonDown ? fill.contrasting (0.2f) : fill);
    g.fillPath (arrow);

    g.setColour (Colour (0x80000000));
    g.strokePath (arrow, PathStrokeType (0.5f));
}

void InstallerLookAndFeel::drawScrollbar (Graphics& g, ScrollBar&, int x, int y, int width, int height,
                                          bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                          bool, bool)
{
    // The whole component is blacked out first and the track area is then filled in a very dark
    // grey, so any part outside the track stays black.
    g.fillAll (Colours::black);

    g.setColour (greyLevel (0.06f));
    g.fillRect (Rectangle<int> (x, y, width, height).toFloat());

    // A zero or negative thumb size leaves just the track.
    if (thumbSize <= 0)
        return;

    // The half-pixel offsets and the extra pixel of length put the thumb's 1-pixel black outline
    // on pixel centres; for a vertical bar with x 0, width 12, thumb start 20 and size 40, the
    // rectangle is at (0.5, 19.5) and measures 12 × 41.
    const auto thumb = isScrollbarVertical
                         ? Rectangle<float> ((float) x + 0.5f, (float) thumbStartPosition - 0.5f,
                                             (float) width, (float) thumbSize + 1.0f)
                         : Rectangle<float> ((float) thumbStartPosition - 0.5f, (float) y + 0.5f,
                                             (float) thumbSize + 1.0f, (float) height);

    g.setColour (greyLevel (0.15f));
    g.fillRect (thumb);

    Path outline;
    outline.addRectangle (thumb);
    g.setColour (Colours::black);
    g.strokePath (outline, PathStrokeType (1.0f));
}

//==============================================================================
void InstallerLookAndFeel::drawButtonBackground (Graphics& g, Button& button, const Colour&,
                                                 bool isMouseOverButton, bool)
{
    // A pressed button looks like a hovered one, and the button's own colour is not used.
    const auto w = button.getWidth();
    const auto h = button.getHeight();

    g.setColour (isMouseOverButton ? buttonHoverFill : greyLevel (0.1f));
    // The fill starts one pixel in, leaving room for the outer black frame; an 80 × 30 button gets
    // a 79 × 29 fill from (1, 1).
    g.fillRect (1, 1, w - 1, h - 1);

    g.setColour (button.hasKeyboardFocus (true) ? lightGrey : darkGrey);
    // The inner frame turns light grey while the button or one of its children has keyboard focus,
    // which marks the focused button.
    strokeRoundedRectangle (g, 2.0f, 2.0f, (float) (w - 3), (float) (h - 3));

    g.setColour (Colours::black);
    // Drawn last, the outer frame lies on the button's outermost pixels: for width 80 its sides
    // land on columns 0 and 79, and the inner frame's sides on 1 and 78.
    strokeRoundedRectangle (g, 1.0f, 1.0f, (float) (w - 1), (float) (h - 1));
}

void InstallerLookAndFeel::drawButtonText (Graphics& g, TextButton& button, bool, bool)
{
    // The font has height 16 and the text stays on one line, squeezed to 70 % width at most before
    // it is cut; a disabled button's text is a dimmer grey.
    g.setFont (Font (16.0f));
    g.setColour (button.isEnabled() ? lightGrey : grey);
    g.drawFittedText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(),
                      Justification::centred, 1, 0.7f);
}

void InstallerLookAndFeel::drawTickBox (Graphics& g, Component&, float x, float y, float w, float,
                                        bool ticked, bool, bool, bool)
{
    // The side is the width rounded down to an even number, minus 5, so it is always odd: w of 20
    // or 21 both give 15.
    const int side = 2 * (int) (w / 2.0f) - 5;
    // The −0.5 and +2.5 shift puts the 1-pixel outline on pixel centres and moves the box down by
    // two pixels.
    const auto box = Rectangle<int> ((int) (x - 1.0f), (int) y, side, side).toFloat().translated (-0.5f, 2.5f);

    g.setColour (greyLevel (0.64f));
    g.drawRoundedRectangle (box, 2.0f, 1.0f);

    // Ticked is a solid square inside the outline rather than a tick mark.
    if (ticked)
        g.fillRect (box.getSmallestIntegerContainer().reduced (2));
}

//==============================================================================
void InstallerLookAndFeel::drawTextEditorOutline (Graphics& g, int width, int height, TextEditor& textEditor)
{
    // Disabled editors get no outline, bevel or focus mark at all.
    if (! textEditor.isEnabled())
        return;

    // Read-only editors never count as focused here, so they keep the normal outline colour and
    // the full-strength shadow even while they have focus.
    const bool focused = textEditor.hasKeyboardFocus (true) && ! textEditor.isReadOnly();
    auto shadow = textEditor.findColour (TextEditor::shadowColourId);

    // With focus the bevel's shadow is lightened to three quarters of its alpha.
    if (focused)
        shadow = shadow.withMultipliedAlpha (0.75f);

    g.setColour (textEditor.findColour (focused ? TextEditor::focusedOutlineColourId
                                                : TextEditor::outlineColourId));
    g.drawRect (0, 0, width, height);

    // Giving the bevel height + 2 places its bottom edge two pixels below the editor's height,
    // past the bottom of the drawn outline.
    drawBevel (g, 0, 0, width, height + 2, 3, shadow, shadow, false);

    // A focused read-only text (the licence) keeps its plain outline, with the focus colour
    // just inside it, where the keys that scroll it now go.
    if (textEditor.isReadOnly() && textEditor.hasKeyboardFocus (true))
    {
        g.setColour (textEditor.findColour (TextEditor::focusedOutlineColourId));
        g.drawRect (1, 1, width - 2, height - 2);
    }
}

//==============================================================================
void InstallerLookAndFeel::drawFileBrowserRow (Graphics& g, int width, int height,
                                               const File&, const String& filename, Image*,
                                               const String& fileSizeDescription,
                                               const String& fileTimeDescription,
                                               bool isDirectory, bool isItemSelected, int itemIndex,
                                               DirectoryContentsDisplayComponent&)
{
    // Folders are orange-brown, files neutral grey; alternate rows differ slightly in
    // brightness and each row has a faint band across its middle.
    const bool odd = (itemIndex % 2) != 0;
    // Zero saturation makes files pure grey; directories share hue 0.1 at half saturation.
    const float saturation = isDirectory ? 0.5f : 0.0f;
    float brightness, middleChange;

    // Selection takes precedence over the alternating shade; an unselected even folder has edges
    // at brightness 0.2 and a middle at 0.19, while an odd file has 0.12 and 0.13.
    if (isItemSelected)
    {
        brightness = 0.3f;
        middleChange = -0.03f;
    }
    else if (odd)
    {
        brightness = isDirectory ? 0.25f : 0.12f;
        middleChange = 0.01f;
    }
    else
    {
        brightness = isDirectory ? 0.2f : 0.08f;
        middleChange = -0.01f;
    }

    const Colour edge (0.1f, saturation, brightness, 1.0f);
    ColourGradient gradient (edge, 0.0f, 0.0f, edge, 0.0f, (float) height, false);
    gradient.addColour (0.5, Colour (0.1f, saturation, brightness + middleChange, 1.0f));
    g.setGradientFill (gradient);
    g.fillAll();

    g.setColour (greyLevel (0.65f));
    // The name font is 70 % of the row height, for example 14 in a 20-pixel row.
    g.setFont (g.getCurrentFont().withHeight ((float) height * 0.7f));

    // Size and date columns appear only for files in rows wider than 450. At width 600 the name
    // gets 15 to 420, the size 420 to 472 and the date 480 to 592, each right-hand column ending 8
    // pixels short of the next.
    if (width > 450 && ! isDirectory)
    {
        const int sizeX = roundToInt ((float) width * 0.7f);
        const int dateX = roundToInt ((float) width * 0.8f);

        g.drawFittedText (filename, 15, 0, sizeX - 15, height, Justification::centredLeft, 1, 0.7f);

        g.setFont (Font (10.0f));
        g.setColour (grey);
        g.drawFittedText (fileSizeDescription, sizeX, 0, dateX - sizeX - 8, height,
                          Justification::centredRight, 1, 0.7f);
        g.drawFittedText (fileTimeDescription, dateX, 0, width - dateX - 8, height,
                          Justification::centredRight, 1, 0.7f);
    }
    else
    {
        g.drawFittedText (filename, 15, 0, width - 15, height, Justification::centredLeft, 1, 0.7f);
    }
}

Button* InstallerLookAndFeel::createFileBrowserGoUpButton()
{
    auto* goUpButton = new DrawableButton ("up", DrawableButton::ImageOnButtonBackground);

    Path arrow;
    // The arrow is laid out in a 100-unit square, pointing up from the bottom centre, and the
    // button scales it to its own size.
    arrow.addArrow ({ 50.0f, 100.0f, 50.0f, 0.0f }, 40.0f, 100.0f, 50.0f);

    DrawablePath arrowImage;
    arrowImage.setPath (arrow);
    arrowImage.setFill (greyLevel (0.64f));

    goUpButton->setImages (&arrowImage);
    return goUpButton;
}

//==============================================================================
void InstallerLookAndFeel::drawAlertBox (Graphics& g, AlertWindow& alert,
                                         const Rectangle<int>& textArea, TextLayout& textLayout)
{
    g.fillAll (greyLevel (0.04f));

    // The icon is at most 50 pixels and no bigger than the box's height plus 10.
    int iconSize = jmin (alert.getHeight() + 10, 50);

    // Boxes with extra components or three buttons also keep the icon within the text area's
    // height plus 50.
    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = jmin (iconSize, textArea.getHeight() + 50);

    float iconSpace = 0.0f;
    const auto iconType = alert.getAlertType();

    if (iconType != MessageBoxIconType::NoIcon)
    {
        // The icon sits 30 pixels in from the top-left corner.
        const Rectangle<float> iconArea (30.0f, 30.0f, (float) iconSize, (float) iconSize);
        Path icon;
        Colour iconColour;
        juce_wchar symbol;

        if (iconType == MessageBoxIconType::WarningIcon)
        {
            iconColour = Colour (0x55ff5555);
            symbol = '!';
            icon.addTriangle (iconArea.getCentreX(), iconArea.getY(),
                              iconArea.getRight(), iconArea.getBottom(),
                              iconArea.getX(), iconArea.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
        }
        else
        {
            // Every icon type other than warning and info draws a '?' in a circle.
            const bool info = iconType == MessageBoxIconType::InfoIcon;
            iconColour = Colour (info ? 0x605555ffu : 0x40b69900u);
            symbol = info ? 'i' : '?';
            icon.addEllipse (iconArea);
        }

        GlyphArrangement glyphs;
        glyphs.addFittedText (Font ((float) iconSize * 0.9f, Font::bold), String::charToString (symbol),
                              iconArea.getX(), iconArea.getY(), iconArea.getWidth(), iconArea.getHeight(),
                              Justification::centred, 1, 0.7f);
        // The symbol's glyph outline is added to the same path as the triangle or circle, so one
        // fill draws both.
        glyphs.createPath (icon);

        // Even-odd filling cuts the symbol out of its shape.
        icon.setUsingNonZeroWinding (false);
        g.setColour (iconColour);
        g.fillPath (icon);

        // The text is pushed 90 pixels right, clearing an icon that starts at 30 and is at most 50
        // wide; without an icon the text uses the whole text area.
        iconSpace = 90.0f;
    }

    g.setColour (alert.findColour (AlertWindow::textColourId));
    auto textBounds = textArea.toFloat();
    textBounds.removeFromLeft (iconSpace);
    textLayout.draw (g, textBounds);

    g.setColour (alert.findColour (AlertWindow::outlineColourId));
    g.drawRect (0, 0, alert.getWidth(), alert.getHeight());
}

AlertWindow* InstallerLookAndFeel::createAlertWindow (const String& title, const String& message,
                                                     const String& button1, const String& button2,
                                                     const String& button3, MessageBoxIconType iconType,
                                                     int numButtons, Component* associatedComponent)
{
    auto* box = new KeyboardAlertWindow (title, message, iconType, associatedComponent);

    // A single button answers Return and Esc alike; otherwise each button its first letter,
    // and the last one Esc.
    if (numButtons == 1)
    {
        // A lone button returns 0, like the Esc button of the larger boxes, and both Esc and
        // Return press it.
        box->addButton (button1, 0, KeyPress (KeyPress::escapeKey), KeyPress (KeyPress::returnKey));
        return box;
    }

    // The letter shortcut is the first character of the button text in lower case, with no
    // modifiers.
    const auto letter = [] (const String& text) { return KeyPress ((int) CharacterFunctions::toLowerCase (text[0]), 0, 0); };
    const auto firstLetter = letter (button1);
    // When the second button starts with the same letter as the first, it gets no letter: with
    // "Save" and "Skip", only the first answers S.
    const auto secondLetter = letter (button2) == firstLetter ? KeyPress() : letter (button2);

    // The first button returns 1, the Esc button always returns 0, and a middle button returns 2.
    // No button here has Return as a shortcut, so Return reaches KeyboardAlertWindow and presses
    // the focused button.
    if (numButtons == 2)
    {
        box->addButton (button1, 1, firstLetter);
        box->addButton (button2, 0, KeyPress (KeyPress::escapeKey), secondLetter);
    }
    else
    {
        box->addButton (button1, 1, firstLetter);
        box->addButton (button2, 2, secondLetter);
        // The third button gets no letter, only Esc.
        box->addButton (button3, 0, KeyPress (KeyPress::escapeKey));
    }

    return box;
}

//==============================================================================
void InstallerLookAndFeel::drawMenuBarBackground (Graphics& g, int, int, bool, MenuBarComponent&)
{
    g.fillAll (greyLevel (0.04f));
}

int InstallerLookAndFeel::getDefaultMenuBarHeight()
{
    return 25;
}

Font InstallerLookAndFeel::getMenuBarFont (MenuBarComponent&, int, const String&)
{
    return Font (15.0f);
}

//==============================================================================
void InstallerLookAndFeel::drawComboBox (Graphics& g, int width, int height, bool, int, int, int, int,
                                         ComboBox& box)
{
    g.fillAll (box.findColour (ComboBox::backgroundColourId));

    Path chevron;
    chevron.startNewSubPath (0.0f, 1.0f);
    chevron.lineTo (1.0f, 0.0f);
    chevron.lineTo (0.0f, -1.0f);
    // The chevron is one unit wide, two tall and points right. It is fitted, with its proportions
    // kept, into the 6 × 6 box 10 pixels from the right and bottom edges, so it ends up 3 wide and
    // 6 tall, centred in that box.
    chevron.scaleToFit ((float) width - 10.0f, (float) height - 10.0f, 6.0f, 6.0f, true);

    g.setColour (greyLevel (0.64f));
    // The stroke shift puts the 1-pixel lines on pixel centres.
    g.strokePath (chevron, PathStrokeType (1.0f), AffineTransform::translation (0.5f, 0.5f));

    // A focused box borrows the text editors' focus outline colour; otherwise its frame is a
    // darker shade of the blue editor outline.
    g.setColour (box.hasKeyboardFocus (true) ? box.findColour (TextEditor::focusedOutlineColourId)
                                             : outlineBlue.darker (0.3f));
    g.drawRect (0, 0, width, height);
}

//==============================================================================
void InstallerLookAndFeel::drawImageButton (Graphics& g, Image* image, int imageX, int imageY, int imageW, int imageH,
                                            const Colour& overlayColour, float imageOpacity, ImageButton& button)
{
    LookAndFeel_V3::drawImageButton (g, image, imageX, imageY, imageW, imageH, overlayColour, imageOpacity, button);

    // An image has no outline of its own to light up: a focused one gets the editors' focus frame.
    if (button.hasKeyboardFocus (true))
    {
        g.setColour (button.findColour (TextEditor::focusedOutlineColourId));
        g.drawRect (button.getLocalBounds());
    }
}

//==============================================================================
void InstallerLookAndFeel::drawLabel (Graphics& g, Label& label)
{
    // A label hands its own colours to the editor it opens, so this makes in-place edited
    // text grey.
    const auto grey64 = greyLevel (0.64f);
    label.setColour (TextEditor::textColourId, grey64);

    g.fillAll (label.findColour (Label::backgroundColourId));

    if (! label.isBeingEdited())
    {
        // A disabled label draws its text and outline at half alpha.
        const float alpha = label.isEnabled() ? 1.0f : 0.5f;
        const Font font (getLabelFont (label));

        g.setColour (label.findColour (Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);

        const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());
        // The text may wrap to as many lines as whole font heights fit in the area, and at least
        // one: a 40-pixel area with a 15-pixel font allows 2.
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                          jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());

        g.setColour (label.findColour (Label::outlineColourId).withMultipliedAlpha (alpha));
        g.drawRect (label.getLocalBounds());
    }
    else if (label.isEnabled())
    {
        // While the label is being edited it draws only a grey frame over its background, and its
        // text colour is set to the same grey.
        label.setColour (Label::textColourId, grey64);
        g.setColour (grey64);
        g.drawRect (label.getLocalBounds());
    }
}

//==============================================================================
void InstallerLookAndFeel::fillResizableWindowBackground (Graphics& g, int, int, const BorderSize<int>&,
                                                          ResizableWindow&)
{
    g.fillAll (greyLevel (0.08f));
}

//==============================================================================
Button* InstallerLookAndFeel::createDocumentWindowButton (int buttonType)
{
    // Each shape is built from line segments of the given thickness inside a unit square.
    Path shape;

    if (buttonType == DocumentWindow::closeButton)
    {
        shape.addLineSegment ({ 0.0f, 0.0f, 1.0f, 1.0f }, 0.35f);
        shape.addLineSegment ({ 1.0f, 0.0f, 0.0f, 1.0f }, 0.35f);
        // Close and minimise pass the same shape for both shape arguments; only maximise passes a
        // second one.
        return new DocumentWindowButton ("Close", Colour (0xff7d3524), shape, shape);
    }

    if (buttonType == DocumentWindow::minimiseButton)
    {
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, 0.25f);
        return new DocumentWindowButton ("Minimise", Colour (0xff2a2a2a), shape, shape);
    }

    if (buttonType == DocumentWindow::maximiseButton)
    {
        shape.addLineSegment ({ 0.5f, 0.0f, 0.5f, 1.0f }, 0.25f);
        shape.addLineSegment ({ 0.0f, 0.5f, 1.0f, 0.5f }, 0.25f);

        // Two overlapping square frames, the back one open at its lower-right corner.
        Path fullScreenShape;
        fullScreenShape.startNewSubPath (45.0f, 100.0f);
        fullScreenShape.lineTo (0.0f, 100.0f);
        fullScreenShape.lineTo (0.0f, 0.0f);
        fullScreenShape.lineTo (100.0f, 0.0f);
        fullScreenShape.lineTo (100.0f, 45.0f);
        fullScreenShape.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
        // Stroking at 30 units wide turns the open outlines into filled bars, written back into
        // the same path.
        PathStrokeType (30.0f).createStrokedPath (fullScreenShape, fullScreenShape);

        return new DocumentWindowButton (juce::String (Product::name) + " Window Size", Colour (0xff7f5506), shape, fullScreenShape);
    }

    // Any other button type gets no button.
    return nullptr;
}

void InstallerLookAndFeel::positionDocumentWindowButtons (DocumentWindow&,
                                                          int titleBarX, int titleBarY, int titleBarW, int titleBarH,
                                                          Button* minimiseButton, Button* maximiseButton,
                                                          Button* closeButton, bool positionTitleBarButtonsOnLeft)
{
    constexpr int closeWidth = 35;
    constexpr int otherWidth = 24;

    // On the right, the close button takes the last 35 pixels and the others step leftwards by 24:
    // with a title bar at x 0 and 400 wide, close spans 365 to 400, maximise starts at 341 and
    // minimise at 317. On the left, close starts at 0, minimise at 35 and maximise at 59.
    int x = positionTitleBarButtonsOnLeft ? titleBarX : titleBarX + titleBarW - closeWidth;

    // A missing close button leaves x unchanged, so the next button starts where close would have
    // been.
    if (closeButton != nullptr)
    {
        closeButton->setBounds (x, titleBarY, closeWidth, titleBarH);
        x += positionTitleBarButtonsOnLeft ? closeWidth : -otherWidth;
    }

    // Maximise sits next to the close button on the right; on the left minimise comes first.
    auto* first  = positionTitleBarButtonsOnLeft ? minimiseButton : maximiseButton;
    auto* second = positionTitleBarButtonsOnLeft ? maximiseButton : minimiseButton;

    if (first != nullptr)
    {
        first->setBounds (x, titleBarY, otherWidth, titleBarH);
        x += positionTitleBarButtonsOnLeft ? otherWidth : -otherWidth;
    }

    if (second != nullptr)
        second->setBounds (x, titleBarY, otherWidth, titleBarH);
}
