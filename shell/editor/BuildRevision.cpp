/*
 * Takes the revision text from a build macro, or zeros without one.
 */
#include "shell/editor/BuildRevision.h"

#ifndef TAVIK_BUILD_REVISION
 #define TAVIK_BUILD_REVISION "0000000000000000000000000000000000000000"
#endif

const char* const buildRevision = TAVIK_BUILD_REVISION;
