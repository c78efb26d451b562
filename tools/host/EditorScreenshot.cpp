#include "tools/host/EditorScreenshot.h"

#include "tools/common/MessageLoop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <iostream>
#include <set>

namespace
{
// A bare X server reports errors a desktop would hide (window-manager properties that do
// not exist): print the first few instead of aborting.
int logXError (Display* display, XErrorEvent* event)
{
    static int count = 0;
    if (++count <= 3)
    {
        char text[256] = {};
        XGetErrorText (display, event->error_code, text, (int) sizeof (text));
        std::cerr << "X error (ignored): " << text << " (request " << (int) event->request_code << ")\n";
    }
    return 0;
}

class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::AudioProcessorEditor* editor)
        : juce::DocumentWindow ("Tavik Synth", juce::Colours::black, 0, true)
    {
        setUsingNativeTitleBar (false);
        setTitleBarHeight (0);
        setContentOwned (editor, true);
        setTopLeftPosition (0, 0);
        setVisible (true);
    }
};

int shiftOf (unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    const auto value = (pixel & mask) >> shiftOf (mask);
    const auto max = mask >> shiftOf (mask);
    return (juce::uint8) (value * 255 / max);
}

} // namespace

namespace EditorScreenshot
{
juce::Image grabScreen (juce::Rectangle<int> area, juce::String& error)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        error = "no X display";
        return {};
    }

    XSync (display, False);
    const auto root = DefaultRootWindow (display);
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, root, &attributes);
    area = area.getIntersection ({ 0, 0, attributes.width, attributes.height });

    juce::Image image;
    if (! area.isEmpty())
    {
        if (auto* x = XGetImage (display, root, area.getX(), area.getY(), (unsigned) area.getWidth(), (unsigned) area.getHeight(), AllPlanes, ZPixmap))
        {
            image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            for (int py = 0; py < area.getHeight(); ++py)
            {
                for (int px = 0; px < area.getWidth(); ++px)
                {
                    const auto p = XGetPixel (x, px, py);
                    pixels.setPixelColour (px, py, juce::Colour (channel (p, x->red_mask), channel (p, x->green_mask),
                                                                 channel (p, x->blue_mask)));
                }
            }
            XDestroyImage (x);
        }
        else
        {
            error = "XGetImage failed";
        }
    }
    else
    {
        error = "the window lies outside the screen";
    }

    XCloseDisplay (display);
    return image;
}

bool waitUntilDrawn (juce::Component& content, int timeoutMs)
{
    // Until the plug-in has built its body the window shows one colour (the loading text sits
    // in its middle); the tool bar along its top edge has many.
    const auto toolBarShows = [&content]
    {
        juce::String ignored;
        const auto strip = grabScreen (content.getScreenBounds().withHeight (juce::jmin (38, content.getHeight())), ignored);
        std::set<juce::uint32> colours;
        for (int y = 0; y < strip.getHeight(); y += 2)
            for (int x = 0; x < strip.getWidth() && colours.size() < 8; x += 2)
                colours.insert (strip.getPixelAt (x, y).getARGB());
        return colours.size() >= 8;
    };
    return MessageLoop::pumpUntil (toolBarShows, timeoutMs);
}

void logXErrors()
{
    XSetErrorHandler (logXError);
}

std::unique_ptr<juce::DocumentWindow> openHostWindow (juce::AudioPluginInstance& instance, juce::String& error)
{
    // Without a display JUCE makes no window, and embedding the plug-in's view in none crashes.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        error = "cannot open a window: no X display (DISPLAY is not set, or no X server answers there)";
        return nullptr;
    }
    logXErrors();
    // The host's view of the plug-in: for a VST3 plug-in this asks its controller for an
    // editor view, as a DAW does.
    if (auto* editor = instance.createEditorIfNeeded())
        return std::make_unique<HostWindow> (editor);
    error = "the plug-in gave no editor view";
    return nullptr;
}

Result capture (juce::AudioPluginInstance& instance, const juce::File& png, int settleMs)
{
    Result result;

    {
        auto window = openHostWindow (instance, result.error);
        if (window == nullptr)
            return result;
        result.opened = true;
        result.drawn = waitUntilDrawn (*window->getContentComponent(), drawnWithinMs);
        MessageLoop::pump (settleMs);
        auto* content = window->getContentComponent();
        result.size = content->getLocalBounds();

        const auto image = grabScreen (content->getScreenBounds(), result.error);
        if (image.isValid())
        {
            png.getParentDirectory().createDirectory();
            png.deleteFile();
            juce::FileOutputStream out (png);
            juce::PNGImageFormat format;
            result.saved = out.openedOk() && format.writeImageToStream (image, out);
            if (! result.saved)
                result.error = "cannot write " + png.getFullPathName();
        }
    } // closing the window deletes the view
    MessageLoop::pump (100);

    // A DAW closes and reopens the window often: the plug-in must give a view again.
    if (auto again = openHostWindow (instance, result.error))
    {
        result.reopened = true;
        MessageLoop::pump (settleMs / 2);
    }
    MessageLoop::pump (100);
    return result;
}
} // namespace EditorScreenshot
