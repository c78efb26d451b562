#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The one look and feel of the interface: a dark palette, one typeface for every text
// (Latin and Chinese), and flat drawing of the framework's controls.
class TsLookAndFeel : public juce::LookAndFeel_V4
{
public:
    // The argument is not read: owners set fontSize after construction.
    explicit TsLookAndFeel (float unusedFontSize = 0.0f);
    ~TsLookAndFeel() override;

    // The palette. Components read these directly or through the colour ids set in the constructor.
    static inline const juce::Colour color_background { 0xff1d1f34u };
    static inline const juce::Colour color_background_darker1 { 0xff222538u };
    static inline const juce::Colour color_background_darker2 { 0xff1d1f34u };
    static inline const juce::Colour color_background_darker3 { 0xff1a1d30u };
    static inline const juce::Colour color_background_brighter1 { 0xff26293cu };
    static inline const juce::Colour color_background_brighter2 { 0xff303145u };
    static inline const juce::Colour color_background_brighter3 { 0xff313447u };
    static inline const juce::Colour color_background_brighter4 { 0xff3f414du };
    static inline const juce::Colour color_accent1 { 0xff54d9ffu };
    static inline const juce::Colour color_accent_svg_varlo { 0xffbc87ffu };
    static inline const juce::Colour color_white { 0xffd1d2d7u };
    static inline const juce::Colour color_bright_white { 0xf1f1f2ffu }; // slightly translucent
    static inline const juce::Colour color_grey { 0xff5a5c6au };
    static inline const juce::Colour color_accent2 { 0xfffabb42u };
    static inline const juce::Colour color_accent2_2 { 0xff54d9ffu };

    // The text height the editors set on the instances they install.
    static constexpr float defaultFontSize = 12.0f;

    // Text height of button and label text; 0 until the owner sets it.
    float fontSize = 0.0f;
    juce::Typeface::Ptr regularTypeface;
    juce::Typeface::Ptr boldTypeface;
    // Controller menus: a 20-pixel font and items inset by 5 pixels.
    bool largePopupMenu = false;

    // Every font, whatever its name or style, is drawn with the regular face.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    // Buttons, text editors, combo boxes and labels.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    // Sliders' neighbours drawn by the framework's menus.
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    void drawComboBoxTextWhenNothingSelected (juce::Graphics&, juce::ComboBox&, juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image& cachedImage) override;

    // A rounded panel with one slanted edge: along the bottom (slantOnSide 0) or along the
    // left or right side. The last flag is not read.
    static void drawFancyTab (juce::Graphics&, const juce::Colour&, juce::Rectangle<int> area, int slant,
                              int slantOnSide, bool slantOnLeft, bool unused = false);
    // Fills a rectangle whose four corners have their own radii, in g's current colour.
    static void fillRoundedRectangle (juce::Graphics&, juce::Rectangle<int> area, float topLeft, float topRight,
                                      float bottomRight, float bottomLeft);
};
