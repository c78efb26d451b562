#pragma once

// The 40-character identifier of the source revision the plug-in was built from (all
// zeros when the build had no repository at hand).
extern const char* const buildRevision;
