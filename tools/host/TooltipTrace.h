#pragma once

#include "tools/host/HostSession.h"

// Checks that a tooltip of the plug-in's window leaves nothing on screen once it is gone, with
// the pointer still: the pointer rests on a control until its tooltip shows, then moves to an
// empty part of the window and stays there. The plug-in must repaint what the tooltip covered
// without any further input. Real pointer input (XTest) in a desktop window: needs an X display.
namespace TooltipTrace
{
// Prints what it saw; 0 when the check held.
int check (HostSession& session);
} // namespace TooltipTrace
