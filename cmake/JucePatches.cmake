# JUCE comes from Debian. Where one of its modules has a fault that reaches our users, the
# build compiles a build-local copy of that module with a small patch kept in cmake/patches.
#
# juce_vst3_state_trailer.patch: the VST3 wrapper trusted the size field of the private-data
# trailer it appends to every saved state, so a damaged project crashed the host before the
# plug-in's own reader saw a byte.
#
# juce_linux_message_thread_idle.patch: until a host attaches its run loop (on Linux, when it
# opens the window) the wrapper's own message thread polled for messages every millisecond,
# so an idle instance woke its host's machine about a thousand times a second. It now waits on
# the event loop's descriptors, and a stop request wakes it through a descriptor of its own.
#
# juce_vst3_single_program.patch: the VST3 wrapper exported a program list for a single
# program, so hosts listed our one nameless program (and conformance tests failed on it).
#
# juce_javascript_limits.patch: the script interpreter behind the developer console overflowed
# the stack on deep recursion or nesting and grew arrays without bound; it now ends such a
# script with an error. Its native methods (String, Array, Math...) read past a string or an
# array where an index, start or count argument pointed, and some looped in quadratic time
# beyond the script's time limit: they now read such arguments as JavaScript does, and loop
# in linear time within the limit.
#
# juce_timer_thread_sleep.patch: JUCE's timer thread woke ten times a second even with no timer
# running; it now sleeps until a timer starts, so a plug-in whose window is closed wakes nothing.
#
# juce_desktop_mouse_poll.patch: every text editor registers a global mouse listener, and while
# one exists the desktop polled the pointer ten times a second, even with no window on screen
# (our editor's body, kept for the next opening, holds text editors): the poll now stops while
# no window shows.
#
# juce_focus_gain_keeps_new_focus.patch: when the window got the focus back (the late focus-in
# of a click, under a window manager that focuses on click) JUCE handed the keyboard focus to
# the component remembered from the last loss, even when the click had just given it to a text
# field: every key typed into that field went to the button clicked before.
#
# juce_no_display_fallback.patch: with DISPLAY unset (a headless host, an export) JUCE's X11
# layer opened display ":0.0" as soon as the plug-in's message thread started, tying the host to
# whatever X server ran there (its end ended the host). No display is opened unless one is named;
# a window asked for then stays off screen, and JUCE says it cannot open one.
#
# juce_x11_error_trap.patch: the window asked the X server about windows of other clients (the
# host's, the window manager's frame: whether the focus is inside it, whether a moved window is
# its parent), read their properties, and took the focus for its own while the host could hide
# it. Any of those windows can go between two requests, and in a plug-in the error handler is the
# host's, one for the whole process: Ardour (GTK) ended on such an error when the window was
# closed. Those requests now run under a trap that keeps this display's errors from the host.
#
# juce_linux_buffered_input.patch and juce_x11_buffered_events.patch: a request that waits for
# the X server's reply (XSync, a geometry query) makes Xlib read the events before the reply into
# its own queue. Made in a timer or a repaint, it left them there, and the host's loop, which
# waits on the connection's descriptor, did not hand them over until more input came: a closed
# tooltip's image stayed on the window while the pointer was still, and a drag of the resize
# corner could end without its release. The event loop now handles such input after each of its
# callbacks (the X11 layer tells it how to see it; the two patches go together).
#
# Patched files: our code and the other modules include a module's headers from the original
# folder, so a patch may change a module's .cpp files, and only those of its headers that the
# module's header does not reach (juce_LinuxMessageThread.h, included by the VST3 wrapper alone).
#
# The patches were made and checked for one version of JUCE, and each applies exactly (no fuzz)
# or the configure stops: a patch whose context moved could land in the wrong place. A patch
# with no hunk (GNU patch applies an empty file without a word) stops it too, and so does a
# file in cmake/patches that no tavik_patch_juce_module(...) call below names: either would
# leave a module built from JUCE's original.
set(TAVIK_JUCE_PATCHED_VERSION 7.0.5)
set(TAVIK_JUCE_PATCHES_DIR ${CMAKE_CURRENT_LIST_DIR}/patches)

# A patch can apply exactly to another JUCE and still be wrong there (the code around it may
# have changed what it relies on): a new JUCE is checked patch by patch before this changes.
if(NOT JUCE_VERSION VERSION_EQUAL TAVIK_JUCE_PATCHED_VERSION)
    message(FATAL_ERROR "JUCE ${JUCE_VERSION} was found (${JUCE_MODULES_DIR}), but the patches in "
        "cmake/patches were made and checked for JUCE ${TAVIK_JUCE_PATCHED_VERSION}. Check each "
        "patch against this JUCE, then change TAVIK_JUCE_PATCHED_VERSION in cmake/JucePatches.cmake.")
endif()

# One hash of every file of a module folder, so that an upgrade of JUCE in place (same folder,
# same version or not) makes a new patched copy.
function(_tavik_hash_folder folder out_var)
    file(GLOB_RECURSE files LIST_DIRECTORIES FALSE RELATIVE ${folder} ${folder}/*)
    list(SORT files)
    set(listing "")
    foreach(file IN LISTS files)
        file(SHA256 ${folder}/${file} hash)
        string(APPEND listing "${file} ${hash}\n")
    endforeach()
    string(SHA256 folder_hash "${listing}")
    set(${out_var} ${folder_hash} PARENT_SCOPE)
endfunction()

# The files of a module folder that its own header reaches through quoted includes (paths
# relative to the folder): our code and the other modules read these from the original folder.
function(_tavik_public_files folder header out_var)
    set(pending ${header})
    set(reached "")
    while(pending)
        list(POP_FRONT pending file)
        if(file IN_LIST reached OR NOT EXISTS ${folder}/${file})
            continue()
        endif()
        list(APPEND reached ${file})
        get_filename_component(file_folder ${file} DIRECTORY)
        file(STRINGS ${folder}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
            if(file_folder)
                set(included ${file_folder}/${included})
            endif()
            cmake_path(NORMAL_PATH included)
            list(APPEND pending ${included})
        endforeach()
    endwhile()
    set(${out_var} ${reached} PARENT_SCOPE)
endfunction()

# tavik_patch_juce_module(<module> <patch file>...): the patches are applied in order.
function(tavik_patch_juce_module module)
    set(original ${JUCE_MODULES_DIR}/${module})
    set(patched_root ${CMAKE_BINARY_DIR}/juce_patched)
    set(stamp ${patched_root}/${module}.stamp)
    if(NOT IS_DIRECTORY ${original})
        message(FATAL_ERROR "JUCE module ${module}: ${original} does not exist, so its patches cannot be applied.")
    endif()

    _tavik_hash_folder(${original} original_hash)
    set(wanted "JUCE ${JUCE_VERSION}\n${original} ${original_hash}\n")
    foreach(patch_file IN LISTS ARGN)
        set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch_file})
        get_filename_component(patch_name ${patch_file} NAME)
        file(STRINGS ${patch_file} hunks REGEX "^@@ ")
        if(NOT hunks)
            message(FATAL_ERROR "JUCE module ${module}: ${patch_name} holds no hunk (no \"@@\" line), so "
                "it would change nothing and the module would be built from JUCE's original. Restore "
                "the patch, or remove it and its name from cmake/JucePatches.cmake.")
        endif()
        file(REAL_PATH ${patch_file} claimed)
        set_property(GLOBAL APPEND PROPERTY TAVIK_CLAIMED_JUCE_PATCHES ${claimed})
        file(SHA256 ${patch_file} patch_hash)
        # By name: the copy's folder is then the same in every checkout, and the compiler
        # cache serves a new clone.
        string(APPEND wanted "${patch_name} ${patch_hash}\n")
    endforeach()

    set(applied "")
    if(EXISTS ${stamp})
        file(READ ${stamp} applied)
    endif()
    # Each set of originals and patches gets a folder of its own: a copy made after JUCE was
    # upgraded in place has new paths, so the build compiles it afresh even though its files keep
    # the package's (older) dates. They must keep them: a module's sources include its headers
    # both through the include path (the original) and relative to themselves (the copy), and
    # GCC's #pragma once takes two files of the same content and date for one.
    string(SHA256 wanted_hash "${wanted}")
    string(SUBSTRING ${wanted_hash} 0 12 wanted_hash)
    set(copy_root ${patched_root}/${wanted_hash})
    set(copy ${copy_root}/${module})
    if(NOT applied STREQUAL wanted OR NOT IS_DIRECTORY ${copy})
        find_program(TAVIK_PATCH_PROGRAM patch REQUIRED)
        file(REMOVE ${stamp})
        file(GLOB old_copies LIST_DIRECTORIES TRUE ${patched_root}/*/${module})
        file(REMOVE_RECURSE ${old_copies} ${copy} ${patched_root}/${module})
        foreach(old_copy IN LISTS old_copies)
            get_filename_component(old_root ${old_copy} DIRECTORY)
            file(GLOB left_in_old_root ${old_root}/*)
            if(NOT left_in_old_root)
                file(REMOVE_RECURSE ${old_root})
            endif()
        endforeach()
        file(COPY ${original} DESTINATION ${copy_root})
        _tavik_public_files(${original} ${module}.h public_files)
        foreach(patch_file IN LISTS ARGN)
            get_filename_component(patch_name ${patch_file} NAME)
            file(STRINGS ${patch_file} changed_files REGEX "^\\+\\+\\+ ")
            foreach(line IN LISTS changed_files)
                string(REGEX REPLACE "^\\+\\+\\+ [^/]*/${module}/([^\t\r]*).*" "\\1" changed "${line}")
                if(changed IN_LIST public_files)
                    message(FATAL_ERROR "JUCE module ${module}: ${patch_name} changes ${changed}, which the "
                        "module's header includes: every other file would still read the original.")
                endif()
            endforeach()
            execute_process(COMMAND ${TAVIK_PATCH_PROGRAM} -p1 --fuzz=0 --forward --batch
                                    --no-backup-if-mismatch --reject-file=- -i ${patch_file}
                            WORKING_DIRECTORY ${copy_root}
                            RESULT_VARIABLE result
                            OUTPUT_VARIABLE output
                            ERROR_VARIABLE output)
            if(NOT result EQUAL 0)
                file(REMOVE_RECURSE ${copy})
                message(FATAL_ERROR "JUCE module ${module}: ${patch_name} does not apply exactly to "
                    "${original} (JUCE ${JUCE_VERSION}). The module would be built unpatched or patched "
                    "in the wrong place: remake the patch against this JUCE.\n${output}")
            endif()
        endforeach()
        file(WRITE ${stamp} "${wanted}")
    endif()

    # Every target of JUCE's package that builds the module's sources (the module's own target,
    # the plug-in wrappers' targets...) takes them from the patched copy instead.
    get_property(targets DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
    set(replaced 0)
    foreach(target IN LISTS targets)
        get_target_property(sources ${target} INTERFACE_SOURCES)
        if(NOT sources)
            continue()
        endif()
        set(new_sources "")
        set(replaced_here 0)
        foreach(source IN LISTS sources)
            string(FIND "${source}" "${original}/" at)
            if(at EQUAL 0)
                string(REPLACE "${original}/" "${copy}/" source "${source}")
                math(EXPR replaced_here "${replaced_here} + 1")
            endif()
            list(APPEND new_sources "${source}")
        endforeach()
        if(replaced_here GREATER 0)
            set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "${new_sources}")
            math(EXPR replaced "${replaced} + ${replaced_here}")
        endif()
    endforeach()
    if(replaced EQUAL 0)
        message(FATAL_ERROR "JUCE module ${module}: no target of JUCE's package builds a source from "
            "${original}, so its patched copy would never be compiled (have JUCE's target or file "
            "names changed?).")
    endif()
    set_property(GLOBAL APPEND PROPERTY TAVIK_PATCHED_JUCE_MODULES ${module})
endfunction()

# At the end of the configure: no target, in any folder, still builds an original source of a
# patched module (one added after the patching, or one the replacement above did not see).
function(_tavik_check_no_unpatched_juce_sources)
    get_property(modules GLOBAL PROPERTY TAVIK_PATCHED_JUCE_MODULES)
    set(folders ${CMAKE_SOURCE_DIR})
    while(folders)
        list(POP_FRONT folders folder)
        get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        list(APPEND folders ${subfolders})
        get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(sources ${target} SOURCES)
            get_target_property(interface_sources ${target} INTERFACE_SOURCES)
            foreach(source IN LISTS sources interface_sources)
                foreach(module IN LISTS modules)
                    string(FIND "${source}" "${JUCE_MODULES_DIR}/${module}/" at)
                    if(at EQUAL 0)
                        message(FATAL_ERROR "JUCE module ${module}: target ${target} builds the "
                            "unpatched original ${source}; it must take the patched copy from "
                            "${CMAKE_BINARY_DIR}/juce_patched/<hash>/${module}.")
                    endif()
                endforeach()
            endforeach()
        endforeach()
    endwhile()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tavik_check_no_unpatched_juce_sources)

# At the end of the configure: every patch in cmake/patches is named by a call (a new file
# there also makes the build configure again).
function(_tavik_check_every_patch_claimed)
    file(GLOB patch_files CONFIGURE_DEPENDS ${TAVIK_JUCE_PATCHES_DIR}/*.patch)
    get_property(claimed GLOBAL PROPERTY TAVIK_CLAIMED_JUCE_PATCHES)
    set(unclaimed "")
    foreach(patch_file IN LISTS patch_files)
        file(REAL_PATH ${patch_file} real)
        if(NOT real IN_LIST claimed)
            get_filename_component(patch_name ${patch_file} NAME)
            list(APPEND unclaimed ${patch_name})
        endif()
    endforeach()
    if(unclaimed)
        list(JOIN unclaimed ", " unclaimed)
        message(FATAL_ERROR "cmake/patches holds ${unclaimed}, which no tavik_patch_juce_module(...) call "
            "in cmake/JucePatches.cmake names: its module would be built without it. Name it in the "
            "call for its module, or remove it.")
    endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _tavik_check_every_patch_claimed)

tavik_patch_juce_module(juce_audio_plugin_client
                        ${TAVIK_JUCE_PATCHES_DIR}/juce_vst3_state_trailer.patch
                        ${TAVIK_JUCE_PATCHES_DIR}/juce_linux_message_thread_idle.patch
                        ${TAVIK_JUCE_PATCHES_DIR}/juce_vst3_single_program.patch)
# The console's interpreter: limits on what a script may build, native methods that check
# their arguments, and values freed one after another (a deep chain freed in place overflowed
# the stack).
tavik_patch_juce_module(juce_core ${TAVIK_JUCE_PATCHES_DIR}/juce_javascript_limits.patch)
tavik_patch_juce_module(juce_events
                        ${TAVIK_JUCE_PATCHES_DIR}/juce_timer_thread_sleep.patch
                        ${TAVIK_JUCE_PATCHES_DIR}/juce_linux_buffered_input.patch)
tavik_patch_juce_module(juce_gui_basics
                        ${TAVIK_JUCE_PATCHES_DIR}/juce_desktop_mouse_poll.patch
                        ${TAVIK_JUCE_PATCHES_DIR}/juce_focus_gain_keeps_new_focus.patch
                        ${TAVIK_JUCE_PATCHES_DIR}/juce_no_display_fallback.patch
                        ${TAVIK_JUCE_PATCHES_DIR}/juce_x11_error_trap.patch
                        ${TAVIK_JUCE_PATCHES_DIR}/juce_x11_buffered_events.patch)
