#include "tools/host/NoDisplayCheck.h"

#include "tools/common/OfflineRender.h"
#include "tools/host/EditorScreenshot.h"
#include "tools/common/MessageLoop.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
using MessageLoop::pump;

juce::String lastError()
{
    return juce::String (std::strerror (errno));
}

// As root a network namespace alone; otherwise inside a user namespace, where the kernel allows it.
bool takeOwnNetworkNamespace()
{
    return unshare (CLONE_NEWNET) == 0 || unshare (CLONE_NEWUSER | CLONE_NEWNET) == 0;
}
} // namespace

namespace NoDisplayCheck
{
DisplayZeroTrap::~DisplayZeroTrap()
{
    closing = true;
    if (acceptor.joinable())
        acceptor.join();
    if (listening >= 0)
        close (listening);
}

bool DisplayZeroTrap::open (juce::String& error)
{
    const bool ownNamespace = takeOwnNetworkNamespace();
    unsetenv ("DISPLAY");

    listening = socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listening < 0)
    {
        error = "no socket: " + lastError();
        return false;
    }
    // Xlib reaches a local display through this abstract name first, then through the file.
    static constexpr char name[] = "/tmp/.X11-unix/X0";
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy (address.sun_path + 1, name, sizeof (name) - 1);
    const auto length = (socklen_t) (offsetof (sockaddr_un, sun_path) + 1 + sizeof (name) - 1);
    if (bind (listening, reinterpret_cast<const sockaddr*> (&address), length) != 0 || listen (listening, 8) != 0)
    {
        error = "cannot listen where display :0 is reached (" + lastError() + ")"
                + (ownNamespace ? juce::String() : juce::String (": an X server runs at :0 and no network namespace of its own could be made"));
        return false;
    }
    acceptor = std::thread ([this] { acceptUntilClosed(); });
    return true;
}

void DisplayZeroTrap::acceptUntilClosed()
{
    while (! closing)
    {
        pollfd waiting { listening, POLLIN, 0 };
        if (poll (&waiting, 1, 50) <= 0)
            continue;
        const int client = accept4 (listening, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0)
        {
            ++accepted;
            close (client); // no X server here: the client's connection ends at once
        }
    }
}

int run (DisplayZeroTrap& trap, const std::function<std::unique_ptr<HostSession>()>& load)
{
    bool failed = false;
    const auto expect = [&failed] (bool ok, const juce::String& what) {
        if (! ok)
        {
            std::cerr << "CHECK FAILED: " << what << "\n";
            failed = true;
        }
    };

    auto session = load();
    if (session == nullptr)
        return 1;
    pump (1000); // the plug-in's message thread starts with the first instance
    expect (offline::allFinite (session->render (offline::builtInPhrase(), 1.0)), "the render is finite");
    session->restoreState (session->saveState());

    // The plug-in builds its editor for a host that asks for one, with nowhere to show it.
    {
        std::unique_ptr<juce::AudioProcessorEditor> unshown (session->getInstance().createEditorIfNeeded());
        expect (unshown != nullptr, "the plug-in gives an editor view");
        pump (300);
    }

    juce::String error;
    auto window = EditorScreenshot::openHostWindow (session->getInstance(), error);
    expect (window == nullptr, "no host window opens without a display");
    std::cout << "window:     " << (window == nullptr ? error : juce::String ("opened")) << "\n";
    window.reset();

    // JUCE's own windowing, asked for a window, says it cannot make one.
    {
        juce::Component bare;
        bare.setSize (100, 100);
        bare.addToDesktop (0);
        bare.removeFromDesktop();
    }

    expect (offline::allFinite (session->render (offline::builtInPhrase(), 0.5)), "the host goes on rendering");
    session.reset();
    pump (300);

    std::cout << "display :0: " << trap.connections() << " connection(s)\n";
    expect (trap.connections() == 0, "with no DISPLAY nothing connects to an X server");
    std::cout << (failed ? "no display: FAILED\n" : "no display: OK\n");
    return failed ? 1 : 0;
}
} // namespace NoDisplayCheck
