include(${CMAKE_CURRENT_LIST_DIR}/JucePatches.cmake)

# The plug-in: JUCE's shared-code target "TavikSynth" is a static library holding all of
# our code and the JUCE modules; the VST3 bundle and the tests both link it.
juce_add_plugin(TavikSynth
    PRODUCT_NAME "Tavik Synth"
    COMPANY_NAME "Korvane"
    BUNDLE_ID "com.korvane.TavikSynth"
    VERSION 1.0.4
    PLUGIN_MANUFACTURER_CODE Korv
    PLUGIN_CODE Sy73
    FORMATS VST3
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Instrument Synth
    COPY_PLUGIN_AFTER_BUILD FALSE)

juce_generate_juce_header(TavikSynth)

file(GLOB_RECURSE TAVIK_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/shell/*.cpp
    ${CMAKE_SOURCE_DIR}/synth/*.cpp
    ${CMAKE_SOURCE_DIR}/ui/*.cpp
    ${CMAKE_SOURCE_DIR}/net/*.cpp)
list(SORT TAVIK_SOURCES)
target_sources(TavikSynth PRIVATE ${TAVIK_SOURCES})

target_include_directories(TavikSynth PUBLIC ${CMAKE_SOURCE_DIR})

# JUCE's headers take most of the time of compiling any file of ours: each flavour parses them
# once, into a precompiled header that every file of ours and every test starts from. (JUCE's
# own module files, which include its headers their own way, go without it.)
set(TAVIK_JUCE_HEADERS
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_formats/juce_audio_formats.h>
    <juce_dsp/juce_dsp.h>
    <juce_gui_extra/juce_gui_extra.h>
    <juce_opengl/juce_opengl.h>)
target_precompile_headers(TavikSynth PRIVATE ${TAVIK_JUCE_HEADERS})
# Even precompiled, JUCE's headers cost every file a few seconds: our files are compiled in
# batches of sixteen. (Files with flags of their own, JUCE's among them, are compiled alone.)
set_target_properties(TavikSynth PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)

target_compile_definitions(TavikSynth
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        "JucePlugin_PreferredChannelConfigurations={0,2}")

target_link_libraries(TavikSynth
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_dsp
        juce::juce_gui_extra
        juce::juce_opengl
        PkgConfig::CODECS
    PUBLIC
        juce::juce_recommended_config_flags)

# Own sources may warn loudly; JUCE's own files, built into the same library, stay quiet
# (GCC 12 warns inside JUCE). The flags stay with this library.
target_compile_options(TavikSynth PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-subobject-linkage)

get_target_property(TAVIK_VST3_ARTEFACT TavikSynth_VST3 JUCE_PLUGIN_ARTEFACT_FILE)

# JUCE's own module files. The sanitizer flavours build them without debug information (the
# sanitizers still check them, and their reports still name JUCE's functions), and the
# ThreadSanitizer flavour lightly optimised: both compile markedly faster.
file(GLOB TAVIK_JUCE_MODULE_SOURCES ${JUCE_MODULES_DIR}/*/*.cpp ${CMAKE_BINARY_DIR}/juce_patched/*/*/*.cpp)
set_property(SOURCE ${TAVIK_JUCE_MODULE_SOURCES} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
set_property(SOURCE ${TAVIK_JUCE_MODULE_SOURCES} APPEND PROPERTY COMPILE_OPTIONS -w)
if(TAVIK_SANITIZER STREQUAL "address")
    set_property(SOURCE ${TAVIK_JUCE_MODULE_SOURCES} APPEND PROPERTY COMPILE_OPTIONS -g0)
elseif(TAVIK_SANITIZER STREQUAL "thread")
    set_property(SOURCE ${TAVIK_JUCE_MODULE_SOURCES} APPEND PROPERTY COMPILE_OPTIONS -O1 -g0)
endif()

# Links a test, benchmark or tool executable against the shared code. JUCE modules are
# interface libraries that add their sources to whoever links them, so consumers take
# only the shared-code library plus its include paths and definitions: JUCE is compiled once.
function(tavik_link_shared_code target)
    target_link_libraries(${target} PRIVATE TavikSynth)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:TavikSynth,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:TavikSynth,COMPILE_DEFINITIONS>)
endfunction()

# The source revision, shown in the about box; only its one source file sees it.
execute_process(COMMAND git rev-parse HEAD WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE TAVIK_BUILD_REVISION OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(TAVIK_BUILD_REVISION MATCHES "^[0-9a-f]+$")
    set_property(SOURCE ${CMAKE_SOURCE_DIR}/shell/editor/BuildRevision.cpp APPEND PROPERTY
        COMPILE_DEFINITIONS TAVIK_BUILD_REVISION="${TAVIK_BUILD_REVISION}")
endif()

# The one file of AVX code (two voices' paths at once); it runs only where the processor has AVX.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i[3-6]86")
    set_property(SOURCE ${CMAKE_SOURCE_DIR}/synth/engine/PathPairWide.cpp APPEND PROPERTY COMPILE_OPTIONS "-mavx")
    # The precompiled header was made for the baseline processor.
    set_property(SOURCE ${CMAKE_SOURCE_DIR}/synth/engine/PathPairWide.cpp PROPERTY SKIP_PRECOMPILE_HEADERS ON)
endif()
