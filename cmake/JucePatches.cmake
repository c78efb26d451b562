# JUCE comes from Debian. Where one of its modules has a fault that reaches our users, the
# build compiles a build-local copy of that module with a small patch kept in cmake/patches.
#
# juce_vst3_state_trailer.patch: the VST3 wrapper trusted the size field of the private-data
# trailer it appends to every saved state, so a damaged project crashed the host before the
# plug-in's own reader saw a byte.
#
# juce_javascript_limits.patch: the script interpreter behind the developer console overflowed
# the stack on deep recursion or nesting and grew arrays without bound; it now ends such a
# script with an error. Only .cpp files may be patched: other files include the original headers.
#
# juce_linux_message_thread_wait.patch: until a host attaches its run loop (on Linux, when it
# opens the window) the wrapper's own message thread polled for messages every millisecond,
# so an idle instance woke its host's machine about a thousand times a second.
#
# juce_linux_message_thread_wake.patch: that wait still woke ten times a second to see a stop
# request; a stop now wakes it through a descriptor of its own.
#
# juce_timer_thread_sleep.patch: JUCE's timer thread woke ten times a second even with no timer
# running; it now sleeps until a timer starts, so a plug-in whose window is closed wakes nothing.
#
# juce_desktop_mouse_poll.patch: every text editor registers a global mouse listener, and while
# one exists the desktop polled the pointer ten times a second, even with no window on screen
# (our editor's body, kept for the next opening, holds text editors): the poll now stops while
# no window shows.
#
# juce_vst3_single_program.patch: the VST3 wrapper exported a program list for a single
# program, so hosts listed our one nameless program (and conformance tests failed on it).

# tavik_patch_juce_module(<module> <patch file>...): the patches are applied in order.
function(tavik_patch_juce_module module)
    set(patched_root ${CMAKE_BINARY_DIR}/juce_patched)
    set(stamp ${patched_root}/${module}.stamp)
    set(patch_hash "")
    foreach(patch_file IN LISTS ARGN)
        set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patch_file})
        file(SHA256 ${patch_file} one_hash)
        string(APPEND patch_hash " ${one_hash}")
    endforeach()

    set(applied "")
    if(EXISTS ${stamp})
        file(READ ${stamp} applied)
    endif()
    if(NOT applied STREQUAL "${JUCE_MODULES_DIR} ${patch_hash}")
        find_program(TAVIK_PATCH_PROGRAM patch REQUIRED)
        file(REMOVE_RECURSE ${patched_root}/${module})
        file(COPY ${JUCE_MODULES_DIR}/${module} DESTINATION ${patched_root})
        foreach(patch_file IN LISTS ARGN)
            execute_process(COMMAND ${TAVIK_PATCH_PROGRAM} -p1 --forward --batch --quiet -i ${patch_file}
                            WORKING_DIRECTORY ${patched_root}
                            RESULT_VARIABLE result)
            if(NOT result EQUAL 0)
                file(REMOVE_RECURSE ${patched_root}/${module})
                message(FATAL_ERROR "Could not apply ${patch_file} to ${JUCE_MODULES_DIR}/${module}")
            endif()
        endforeach()
        file(WRITE ${stamp} "${JUCE_MODULES_DIR} ${patch_hash}")
    endif()

    # The module's target and its wrapper targets take their sources from the patched copy.
    foreach(target IN ITEMS ${module} ${module}_VST3)
        if(TARGET ${target})
            get_target_property(sources ${target} INTERFACE_SOURCES)
            if(sources)
                list(TRANSFORM sources REPLACE "^${JUCE_MODULES_DIR}/${module}/" "${patched_root}/${module}/")
                set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES ${sources})
            endif()
        endif()
    endforeach()
endfunction()

tavik_patch_juce_module(juce_audio_plugin_client
                        ${CMAKE_SOURCE_DIR}/cmake/patches/juce_vst3_state_trailer.patch
                        ${CMAKE_SOURCE_DIR}/cmake/patches/juce_linux_message_thread_wait.patch
                        ${CMAKE_SOURCE_DIR}/cmake/patches/juce_linux_message_thread_wake.patch
                        ${CMAKE_SOURCE_DIR}/cmake/patches/juce_vst3_single_program.patch)
tavik_patch_juce_module(juce_core ${CMAKE_SOURCE_DIR}/cmake/patches/juce_javascript_limits.patch)
tavik_patch_juce_module(juce_events ${CMAKE_SOURCE_DIR}/cmake/patches/juce_timer_thread_sleep.patch)
tavik_patch_juce_module(juce_gui_basics ${CMAKE_SOURCE_DIR}/cmake/patches/juce_desktop_mouse_poll.patch)
