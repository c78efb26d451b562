# JUCE's patches apply exactly or the configure stops, naming the module. Configures a tiny
# project that includes cmake/JucePatches.cmake, with copies of its patches and of the patched
# modules (the "installed JUCE"), changed one way per case. Nothing is compiled.
#   cmake -DTAVIK_SOURCE_DIR=... -DJUCE_MODULES_DIR=... -DJUCE_VERSION=... -DGENERATOR=... -DWORK_DIR=... -P JucePatchesTest.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(project_dir ${WORK_DIR}/project)
set(juce_dir ${WORK_DIR}/juce)
file(COPY ${TAVIK_SOURCE_DIR}/cmake/JucePatches.cmake ${TAVIK_SOURCE_DIR}/cmake/patches DESTINATION ${project_dir}/cmake)
set(modules juce_audio_plugin_client juce_core juce_events juce_gui_basics)
foreach(module IN LISTS modules)
    file(COPY ${JUCE_MODULES_DIR}/${module} DESTINATION ${juce_dir})
endforeach()

# JUCE's package as far as the patching sees it: interface targets listing the modules'
# sources (the plug-in client's in its wrapper's target).
file(WRITE ${project_dir}/CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.22)
project(JucePatchesCheck LANGUAGES NONE)
foreach(module juce_core juce_events juce_gui_basics)
    add_library(${module} INTERFACE)
    target_sources(${module} INTERFACE ${JUCE_MODULES_DIR}/${module}/${module}.cpp)
endforeach()
if(EVENTS_ELSEWHERE) # JUCE's file names changed
    set_property(TARGET juce_events PROPERTY INTERFACE_SOURCES ${JUCE_MODULES_DIR}/juce_core/juce_core.cpp)
endif()
add_library(juce_audio_plugin_client_VST3 INTERFACE)
target_sources(juce_audio_plugin_client_VST3 INTERFACE
    ${JUCE_MODULES_DIR}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp)
include(cmake/JucePatches.cmake)
if(LATE_TARGET) # a target added after the patching, with the original sources
    add_library(late INTERFACE)
    target_sources(late INTERFACE ${JUCE_MODULES_DIR}/juce_gui_basics/juce_gui_basics.cpp)
endif()
get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
message(STATUS "VST3 wrapper from ${sources}")
]=])

# configure(<case> <extra -D...>...): sets `result` and `output` (its white space made single spaces).
function(configure case_name)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${project_dir} -B ${WORK_DIR}/build -G ${GENERATOR}
                            -DJUCE_MODULES_DIR=${juce_dir} -DJUCE_VERSION=${JUCE_VERSION} ${ARGN}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(result ${result} PARENT_SCOPE)
    # CMake wraps its messages' lines.
    string(REGEX REPLACE "[ \t\r\n]+" " " output "${out}${err}")
    set(output "${output}" PARENT_SCOPE)
endfunction()

# check(<case> <should succeed> <regular expression the output matches>)
function(check case_name should_succeed pattern)
    if(should_succeed AND NOT result EQUAL 0)
        message(SEND_ERROR "${case_name}: the configure failed:\n${output}")
    elseif(NOT should_succeed AND result EQUAL 0)
        message(SEND_ERROR "${case_name}: the configure went on:\n${output}")
    endif()
    if(NOT output MATCHES "${pattern}")
        message(SEND_ERROR "${case_name}: the output does not say \"${pattern}\":\n${output}")
    endif()
endfunction()

set(patched ${WORK_DIR}/build/juce_patched)

# The folder of a module's patched copy (named by what it was made from).
function(copy_of module out_var)
    file(GLOB copies LIST_DIRECTORIES TRUE ${patched}/*/${module})
    list(LENGTH copies count)
    if(NOT count EQUAL 1)
        message(SEND_ERROR "${module}: ${count} patched copies instead of one: ${copies}")
    endif()
    set(${out_var} "${copies}" PARENT_SCOPE)
endfunction()

configure("every patch applies")
copy_of(juce_audio_plugin_client client_copy)
check("every patch applies" YES "VST3 wrapper from ${client_copy}/juce_audio_plugin_client_VST3.cpp")
copy_of(juce_events first_copy)
set(marker ${first_copy}/kept)
file(TOUCH ${marker})

configure("nothing changed")
check("nothing changed" YES "")
if(NOT EXISTS ${marker})
    message(SEND_ERROR "nothing changed: the patched copies were made again")
endif()

# The new package's files carry its build date, older than the objects built before.
file(APPEND ${juce_dir}/juce_events/juce_events.h "// upgraded\n")
execute_process(COMMAND touch -d 2001-01-01 ${juce_dir}/juce_events/juce_events.h)
configure("JUCE upgraded in place")
check("JUCE upgraded in place" YES "")
copy_of(juce_events new_copy)
file(READ ${new_copy}/juce_events.h copied)
if(EXISTS ${marker} OR NOT copied MATCHES "// upgraded")
    message(SEND_ERROR "JUCE upgraded in place: the old patched copy was kept")
endif()
# The copy keeps the package's dates (see JucePatches.cmake), so only a new path makes the
# build compile it again.
if(new_copy STREQUAL first_copy)
    message(SEND_ERROR "JUCE upgraded in place: the new copy has the old one's path, so the build would not see it changed")
endif()

configure("another version" -DJUCE_VERSION=7.0.6)
check("another version" NO "JUCE 7.0.6 was found.*made and checked for JUCE ${JUCE_VERSION}")

configure("a later target" -DLATE_TARGET=ON)
check("a later target" NO "JUCE module juce_gui_basics: target late builds the unpatched original")

configure("no target" -DEVENTS_ELSEWHERE=ON)
check("no target" NO "JUCE module juce_events: no target")

# A patch without a hunk "applies" (GNU patch takes empty input for a patch with nothing to do).
set(patch_file ${project_dir}/cmake/patches/juce_timer_thread_sleep.patch)
foreach(content "" "--- a/juce_events/timers/juce_Timer.cpp\n+++ b/juce_events/timers/juce_Timer.cpp\n")
    file(WRITE ${patch_file} "${content}")
    configure("no hunk" -DEVENTS_ELSEWHERE=OFF -DLATE_TARGET=OFF)
    check("no hunk" NO "JUCE module juce_events: juce_timer_thread_sleep.patch holds no hunk")
endforeach()
file(COPY ${TAVIK_SOURCE_DIR}/cmake/patches/juce_timer_thread_sleep.patch DESTINATION ${project_dir}/cmake/patches)

# A patch in the folder that no call names.
file(COPY ${TAVIK_SOURCE_DIR}/cmake/patches/juce_timer_thread_sleep.patch DESTINATION ${WORK_DIR}/extra)
file(RENAME ${WORK_DIR}/extra/juce_timer_thread_sleep.patch ${project_dir}/cmake/patches/juce_timer_idle.patch)
configure("a patch no call names" -DEVENTS_ELSEWHERE=OFF -DLATE_TARGET=OFF)
check("a patch no call names" NO "cmake/patches holds juce_timer_idle.patch, which no tavik_patch_juce_module")
file(REMOVE ${project_dir}/cmake/patches/juce_timer_idle.patch)

# A patch that changes a header the module's header includes (one that would apply).
set(patch_file ${project_dir}/cmake/patches/juce_timer_thread_sleep.patch)
set(header juce_events/timers/juce_Timer.h)
file(COPY ${juce_dir}/${header} DESTINATION ${WORK_DIR}/changed)
file(APPEND ${WORK_DIR}/changed/juce_Timer.h "// changed\n")
execute_process(COMMAND diff -u --label a/${header} --label b/${header} ${juce_dir}/${header} ${WORK_DIR}/changed/juce_Timer.h
                OUTPUT_FILE ${WORK_DIR}/header.patch)
execute_process(COMMAND cat ${patch_file} ${WORK_DIR}/header.patch OUTPUT_FILE ${WORK_DIR}/with_header.patch)
file(RENAME ${WORK_DIR}/with_header.patch ${patch_file})
configure("a public header patched")
check("a public header patched" NO "JUCE module juce_events: juce_timer_thread_sleep.patch changes timers/juce_Timer.h, which the module's header includes")
file(COPY ${TAVIK_SOURCE_DIR}/cmake/patches/juce_timer_thread_sleep.patch DESTINATION ${project_dir}/cmake/patches)

# One line of a hunk's outer context changed: patch's default fuzz would apply it, silently.
set(patch_file ${project_dir}/cmake/patches/juce_timer_thread_sleep.patch)
execute_process(COMMAND sed -i "/^@@/,\${/^ /{s/^ / changed/;:a;n;ba}}" ${patch_file})
execute_process(COMMAND patch -p1 --dry-run --batch -i ${patch_file} WORKING_DIRECTORY ${juce_dir}
                RESULT_VARIABLE result OUTPUT_VARIABLE output)
check("fuzz" YES "with fuzz 1")
configure("context changed")
check("context changed" NO "JUCE module juce_events: juce_timer_thread_sleep.patch does not apply exactly")
