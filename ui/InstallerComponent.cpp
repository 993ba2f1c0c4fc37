/*
 * Builds and runs the installer's one screen. The constructor adds the controls, loads the stored
 * properties and shows the starting choices. Each plug-in row is created through
 * addPluginFolderRow inside `rows`, a component scrolled by `rowsView`. `resized` lays the screen
 * out from top to bottom, and `scrollRowsToShow` keeps the focused control or a new row in view.
 * Clicks and keys lead to folder browsing, the abort question, a new row or `startInstallation`.
 * That method passes `getInstallOptions`, `properties`, `errorText` and the log to
 * InstallSession::install, runs the job on `installThread`, and sets `exitCode` only on a finished
 * outcome.
 */
#include "ui/InstallerComponent.h"
#include "install/InstallSession.h"
#include "install/StartingChoices.h"
#include "product/Product.h"
#include "targets/DefaultFolders.h"
#include "targets/PluginFormat.h"
#include "ui/ScreenLayout.h"

namespace
{
    // `showChoices` gives the first row this hint and every later row the optional one, depending
    // on whether `pluginRows` is still empty.
    const juce::String firstRowHint { "plugin directory" };
    const juce::String extraRowHint { "extra plugin directory (optional)" };
}

InstallerComponent::InstallerComponent()
    : quitApplication ([] { juce::JUCEApplicationBase::getInstance()->systemRequestedQuit(); })
{
    for (auto* c : std::initializer_list<juce::Component*> { &licenceView, &cancelButton, &installButton, &rowsView,
                                                             &standaloneFolderEditor, &standaloneBrowseButton,
                                                             &standaloneLabel, &pluginLabel, &shortcutToggle, &shortcutLabel })
        addAndMakeVisible (c);

    // The viewport is told not to delete `rows`, since `rows` is a member that this component
    // owns.
    rowsView.setViewedComponent (&rows, false);
    // Only a vertical bar: `resized` sizes `rows` to the view's width, so the rows never need to
    // scroll sideways.
    rowsView.setScrollBarsShown (true, false);
    rowsView.setWantsKeyboardFocus (false);
    // The "+" is a child of `rows`, so it scrolls with the rows and its bounds are in `rows`
    // coordinates.
    rows.addAndMakeVisible (addRowButton);

    for (auto* b : std::initializer_list<juce::Button*> { &cancelButton, &installButton, &addRowButton,
                                                          &standaloneBrowseButton, &shortcutToggle })
        b->addListener (this);

    standaloneFolderEditor.setTextToShowWhenEmpty ("programs directory", ScreenLayout::greyText);

    // Esc reaches the screen from the text fields too, for the abort question.
    standaloneFolderEditor.setEscapeAndReturnKeysConsumed (false);
    licenceView.setEscapeAndReturnKeysConsumed (false);

    licenceView.setReadOnly (true);
    licenceView.setMultiLine (true, true);
    licenceView.setScrollbarsShown (true);
    licenceView.setText (ScreenArtwork::licenceText(), false);
    licenceView.applyFontToAllText (juce::Font (ScreenLayout::licenceFontHeight, juce::Font::plain));

    // The properties must be loaded before StartingChoices::read looks at them.
    properties.loadProperties();
    // This creates the rows the choices need. The plug-in label below attaches to the first row,
    // so the starting choices must yield at least one row.
    showChoices (StartingChoices::read (properties));

    installButton.setButtonText ("Accept and install");
    cancelButton.setButtonText ("Cancel");
    addRowButton.setButtonText ("+");

    // This uses the same static helper as the rows, so the stand-alone browse button matches the
    // plug-in browse buttons.
    PluginFolderRow::setFolderIcon (standaloneBrowseButton, artwork.getFolderIcon());

    standaloneLabel.setText ("Standalone", juce::dontSendNotification);
    shortcutLabel.setText ("Create desktop shortcut", juce::dontSendNotification);
    pluginLabel.setText ("Plugin", juce::dontSendNotification);

    // The label sits to the left of the first row's folder field only; later rows have no label.
    pluginLabel.attachToComponent (pluginRows.getFirst()->folderEditor.get(), true);
    standaloneLabel.attachToComponent (&standaloneFolderEditor, true);
    shortcutLabel.attachToComponent (&shortcutToggle, true);

    standaloneFolderEditor.setTitle ("Standalone folder");
    standaloneBrowseButton.setTitle ("Browse for standalone folder");
    shortcutToggle.setTitle ("Create desktop shortcut");
    licenceView.setTitle ("License agreement");
    addRowButton.setTitle ("Add plugin folder");
    cancelButton.setTitle ("Cancel");
    installButton.setTitle ("Accept and install");

    // Tab walks the controls from top to bottom (JUCE orders siblings by position).
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    // The listener is removed in the destructor, so the Desktop never calls a destroyed screen.
    juce::Desktop::getInstance().addFocusChangeListener (this);
}

InstallerComponent::~InstallerComponent()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
}

PluginFolderRow& InstallerComponent::addPluginFolderRow (const juce::String& hint, int formatId)
{
    // `pluginRows` owns the row. `addTo` puts its controls into the scrolled `rows` and makes this
    // screen the listener for the row's browse button and format box.
    auto* row = pluginRows.add (new PluginFolderRow (hint, formatId, artwork.getFolderIcon()));
    row->addTo (rows, *this, *this);
    // Esc passes through the new field to `keyPressed`, as it does for the other text fields.
    row->folderEditor->setEscapeAndReturnKeysConsumed (false);
    // Rows are numbered from 1, in the order they were added, for their accessible titles.
    row->setNumber (pluginRows.size());
    // Laying out again at once gives the new row its bounds and grows `rows` to hold it.
    resized();
    return *row;
}

juce::String InstallerComponent::versionLine()
{
    // Produces "<name> v<version> build <build>", which `paint` hands to the artwork.
    return juce::String (Product::name) + " v" + Product::versionString() + " build " + juce::String (Product::build);
}

void InstallerComponent::paint (juce::Graphics& g)
{
    artwork.paint (g, getLocalBounds(), versionLine());
}

void InstallerComponent::resized()
{
    using namespace ScreenLayout;
    const auto width = getWidth();
    auto area = getLocalBounds().reduced (width / sideMarginDivisor, verticalMargin);
    area.removeFromTop (rowsTop);

    // The rows keep their places across the screen's width; their view ends beside the browse
    // buttons, where its scroll bar shows when they scroll.
    const auto shownRows = area.removeFromTop (shownRowsHeight (getHeight(), pluginRows.size()));
    // This is the rows' own area, starting at y 0, with a gap after every row. For example, 3 rows
    // need 3 × (rowHeight + rowGap) in height, even when the view shows fewer.
    auto rowArea = shownRows.withY (0).withHeight (pluginRows.size() * (rowHeight + rowGap));
    rows.setSize (shownRows.getRight() + browseButtonGap, rowArea.getHeight());
    // The view starts at x 0, so `rows` coordinates line up with the screen's. Its extra width is
    // the scroll bar, which sits just past the browse buttons.
    rowsView.setBounds (0, shownRows.getY(), rows.getWidth() + rowsView.getScrollBarThickness(), shownRows.getHeight());

    for (int i = 0; i < pluginRows.size(); ++i)
    {
        const auto folderArea = pluginRows[i]->layOut (rowArea.removeFromTop (rowHeight));

        // The "+" is placed beside the last row's folder field only when there are two rows or
        // more. With one row, this pass leaves its bounds unchanged.
        if (i > 0 && i == pluginRows.size() - 1)
            addRowButton.setBounds (folderArea.getX() - addRowButtonOffset, folderArea.getY(), addRowButtonWidth,
                                    folderArea.getHeight());

        rowArea.removeFromTop (rowGap);
    }

    area.removeFromTop (standaloneRowGap);
    auto standaloneRow = area.removeFromTop (rowHeight);
    standaloneRow.removeFromLeft (labelWidth);
    // The stand-alone row mirrors a plug-in row without the format box: label space on the left,
    // the browse button on the right, and the field between them.
    standaloneBrowseButton.setBounds (standaloneRow.removeFromRight (browseButtonWidth));
    standaloneRow.removeFromRight (browseButtonGap);
    standaloneFolderEditor.setBounds (standaloneRow);

    area.removeFromTop (shortcutGap);
    // The toggle is centred across the content area; its label hangs to its left.
    shortcutToggle.setBounds (area.getX() + area.getWidth() / 2 - shortcutToggleSize / 2, area.getY(),
                              shortcutToggleSize, shortcutToggleSize);
    area.removeFromTop (shortcutRowHeight);

    auto bottom = area.removeFromBottom (buttonAreaHeight).reduced (buttonAreaInset, 0);
    bottom.removeFromBottom (buttonBottomMargin);
    // Both button widths depend on the screen width, and the buttons are laid out from the left of
    // the inset bottom strip.
    cancelButton.setBounds (bottom.removeFromLeft (cancelButtonWidth (width)));
    bottom.removeFromLeft (buttonGap);
    installButton.setBounds (bottom.removeFromLeft (installButtonWidth (width)));

    // The licence takes whatever height is left between the shortcut row and the buttons. It is
    // widened by the inset on each side and shortened by the inset at top and bottom.
    licenceView.setBounds (area.expanded (licenceInset, 0).reduced (0, licenceInset));
}

void InstallerComponent::buttonClicked (juce::Button* button)
{
    // Each row's browse button is checked separately. None of them is one of the fixed buttons
    // below, so at most one branch acts.
    for (auto* row : pluginRows)
        if (button == row->browseButton.get())
            browseForFolder ("Open plugin directory", *row->folderEditor);

    if (button == &standaloneBrowseButton)
    {
        browseForFolder ("Open directory for standalone application", standaloneFolderEditor);
    }
    else if (button == &cancelButton)
    {
        askToAbort();
    }
    else if (button == &installButton)
    {
        startInstallation();
    }
    else if (button == &addRowButton)
    {
        addRowPressed();
    }
}

void InstallerComponent::addRowPressed()
{
    // An added row starts with the VST 32-bit format and the optional hint.
    addPluginFolderRow (extraRowHint, vst32);

    // The window grows while all of it, title bar and buttons included, stays in the work area
    // of its display; past that the licence gives up room, then the rows scroll.
    if (auto* window = getParentComponent())
    {
        // The window keeps its position and grows by a fixed amount in height. Its width and
        // height are taken from this screen's size.
        const auto grown = window->getBounds().withSize (getWidth(), getHeight() + ScreenLayout::addedRowWindowGrowth);

        // The display's user area leaves out areas such as taskbars. If the grown window would not
        // fit, it keeps its size, and `resized` shares the space out instead.
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (window->getScreenBounds()))
            if (display->userArea.contains (grown))
                window->setBounds (grown);
    }

    // The new row, with the "+" beside it, comes into view.
    scrollRowsToShow (addRowButton.getBounds());
}

bool InstallerComponent::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::spaceKey)
    {
        // Space clicks only an enabled button inside this screen. Anything else falls through so
        // other key handling can run.
        if (auto* button = dynamic_cast<juce::Button*> (getCurrentlyFocusedComponent());
            button != nullptr && isParentOf (button) && button->isEnabled())
        {
            button->triggerClick();
            return true;
        }
    }

    // Esc reaches this point from the text fields because they were told not to consume it.
    if (key == juce::KeyPress::escapeKey)
    {
        askToAbort();
        return true;
    }

    return false;
}

void InstallerComponent::globalFocusChanged (juce::Component* focused)
{
    // The focused control's bounds are relative to its parent, so they are converted into `rows`
    // coordinates before scrolling.
    if (focused != nullptr && rows.isParentOf (focused))
        scrollRowsToShow (rows.getLocalArea (focused->getParentComponent(), focused->getBounds()));
}

void InstallerComponent::scrollRowsToShow (juce::Rectangle<int> areaInRows)
{
    // The view scrolls as little as possible. For example, with the view at 0 and 100 high, an
    // area from 120 to 150 moves the view to 50. An area already fully in view leaves it where it
    // is.
    const auto top = rowsView.getViewPositionY();
    const auto height = rowsView.getViewHeight();

    if (areaInRows.getY() < top)
        rowsView.setViewPosition (0, areaInRows.getY());
    else if (areaInRows.getBottom() > top + height)
        rowsView.setViewPosition (0, areaInRows.getBottom() - height);
}

void InstallerComponent::askToAbort()
{
    // The question blocks until it is answered; only "Abort" ends the installer.
    if (abortQuestion (this))
        quitApplication();
}

void InstallerComponent::comboBoxChanged (juce::ComboBox* box)
{
    for (auto* row : pluginRows)
    {
        // Only the row that owns the changed box is updated, and the loop stops there.
        if (row->formatBox.get() != box)
            continue;

        const auto vst3Folder = DefaultFolders::vst3Folder (box->getSelectedId());

        // When DefaultFolders gives no folder for the chosen format, the folder already typed is
        // kept.
        if (vst3Folder.isNotEmpty())
            row->folderEditor->setText (vst3Folder);

        return;
    }
}

void InstallerComponent::browseForFolder (const juce::String& title, juce::TextEditor& editor)
{
    // The chooser opens at the folder currently typed in the field.
    juce::FileChooser chooser (title, juce::File (editor.getText()), {}, useNativeFolderChooser);

    if (chooser.browseForDirectory())
    {
        const auto path = chooser.getResult().getFullPathName();

        // An empty result leaves the field alone. Setting a path sends a change notification to
        // the editor's listeners.
        if (path.isNotEmpty())
            editor.setText (path, true);
    }
}

bool InstallerComponent::abortQuestion (juce::Component* associatedComponent)
{
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon,
                                               "Abort installation",
                                               "Do you really want to stop installation?",
                                               "Abort", "Cancel", associatedComponent, nullptr);
}

void InstallerComponent::showChoices (const InstallOptions& choices)
{
    // Rows are only ever added here, never removed, so extra rows stay on screen.
    while (pluginRows.size() < choices.pluginRows.size())
        addPluginFolderRow (pluginRows.isEmpty() ? firstRowHint : extraRowHint, vst32);

    for (int i = 0; i < pluginRows.size(); ++i)
    {
        // Rows beyond the choices are shown with a default row, so their folder is cleared.
        const auto shown = i < choices.pluginRows.size() ? choices.pluginRows.getReference (i) : InstallOptions::PluginRow();
        auto& row = *pluginRows[i];

        // The format is set without notification, so `comboBoxChanged` does not replace the shown
        // folder with a VST3 default. Rows beyond the choices keep their current format.
        if (i < choices.pluginRows.size())
            row.formatBox->setSelectedId (shown.format, juce::dontSendNotification);

        row.folderEditor->setText (shown.folder, false);
    }

    standaloneFolderEditor.setText (choices.standaloneFolder, false);
    shortcutToggle.setToggleState (choices.createDesktopShortcut, juce::dontSendNotification);
}

InstallOptions InstallerComponent::getInstallOptions() const
{
    InstallOptions options;

    // There is one entry per row, in row order, including rows whose folder is empty.
    for (auto* row : pluginRows)
        options.pluginRows.add ({ row->folderEditor->getText(), row->formatBox->getSelectedId() });

    options.standaloneFolder = standaloneFolderEditor.getText();
    options.createDesktopShortcut = shortcutToggle.getToggleState();
    return options;
}

void InstallerComponent::startInstallation()
{
    // The job runs through `installThread`. It writes into `properties` and `errorText`, which the
    // header declares before the thread so they outlive it.
    const auto outcome = InstallSession::install (getInstallOptions(), properties, errorText,
                                                  [this] (const InstallSession::Job& job) { return installThread.install (job); },
                                                  *log);

    switch (outcome.kind)
    {
        case InstallSession::Outcome::Kind::folderNotCreated:
            // A folder could not be created: a warning is shown without blocking, and the screen
            // stays open for another try.
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, outcome.title, outcome.message, "OK");
            break;

        case InstallSession::Outcome::Kind::finished:
            // The exit code is set before the blocking completion box, so it is already in place
            // when the installer quits.
            exitCode = outcome.exitCode;
            juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::NoIcon, outcome.title, outcome.message, "Ok", this);
            quitApplication();
            break;

        // Nothing is shown after a cancel; the screen stays as it was.
        case InstallSession::Outcome::Kind::cancelled:
            break;
    }
}
