# The one embedded resource table (JUCE BinaryData, namespace BinaryData).
#
# Hand-made resources live in resources/ (SVG images, XML lists). Generated resources
# (wave tables, factory presets) are registered by their generator's CMakeLists with
#   tavik_add_generated_resources(<generator target> <file> ...)
# in the order the table must list them. The table lists the hand-made files first,
# then the generated groups in the order their generators were added, then the artwork
# (hand-drawn SVGs, then pictures rendered from them by tavik_add_generated_artwork).
# The table numbers its entries by position, so new artwork at the end leaves the entries
# before it, and their compiled objects, unchanged.

# The table is plain data, the same in every flavour. A sanitizer flavour takes the table
# another build made (TAVIK_RESOURCES_FROM: that build's folder; tools/build.sh gives it the
# release build) instead of generating and compiling it again.
set(TAVIK_RESOURCES_FROM "" CACHE PATH "Build folder whose resource table this build links (empty: make it here)")

function(tavik_add_generated_resources generator_target)
    set_property(GLOBAL APPEND PROPERTY TAVIK_RESOURCE_FILES ${ARGN})
    set_property(GLOBAL APPEND PROPERTY TAVIK_RESOURCE_GENERATORS ${generator_target})
    set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTIES GENERATED TRUE)
endfunction()

function(tavik_add_generated_artwork generator_target)
    set_property(GLOBAL APPEND PROPERTY TAVIK_ARTWORK_FILES ${ARGN})
    set_property(GLOBAL APPEND PROPERTY TAVIK_RESOURCE_GENERATORS ${generator_target})
    set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTIES GENERATED TRUE)
endfunction()

# Called once from the top-level list, after every tool folder has registered its files.
function(tavik_add_resource_table)
    if(TAVIK_RESOURCES_FROM)
        add_library(TavikResources STATIC IMPORTED GLOBAL)
        set_target_properties(TavikResources PROPERTIES
            IMPORTED_LOCATION ${TAVIK_RESOURCES_FROM}/libTavikResources.a
            INTERFACE_INCLUDE_DIRECTORIES ${TAVIK_RESOURCES_FROM}/juce_binarydata_TavikResources/JuceLibraryCode
            INTERFACE_COMPILE_DEFINITIONS JUCE_TARGET_HAS_BINARY_DATA=1)
        tavik_link_resource_table()
        return()
    endif()

    file(GLOB static_resources CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/resources/*.xml
        ${CMAKE_SOURCE_DIR}/resources/*.ttf
        ${CMAKE_SOURCE_DIR}/resources/*.otf)
    list(SORT static_resources)
    file(GLOB artwork CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.svg)
    list(SORT artwork)
    get_property(generated_artwork GLOBAL PROPERTY TAVIK_ARTWORK_FILES)
    get_property(generated_resources GLOBAL PROPERTY TAVIK_RESOURCE_FILES)
    get_property(generators GLOBAL PROPERTY TAVIK_RESOURCE_GENERATORS)
    set(generated ${generated_resources} ${generated_artwork})
    set(all_resources ${static_resources} ${generated_resources} ${artwork} ${generated_artwork})
    if(NOT all_resources)
        return()
    endif()
    # juce_add_binary_data wants every file to exist when configuring: give generated files
    # an empty stand-in until their generator writes them.
    foreach(file IN LISTS generated)
        if(NOT EXISTS "${file}")
            get_filename_component(folder "${file}" DIRECTORY)
            file(MAKE_DIRECTORY "${folder}")
            file(TOUCH "${file}")
        endif()
    endforeach()
    juce_add_binary_data(TavikResources
        NAMESPACE BinaryData
        HEADER_NAME BinaryData.h
        SOURCES ${all_resources})
    if(generators)
        list(REMOVE_DUPLICATES generators)
        add_dependencies(TavikResources ${generators})
        # juceaide's rule depends only on its file list: make it rerun when a generated file changes.
        add_custom_command(OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_TavikResources/JuceLibraryCode/BinaryData1.cpp"
            APPEND DEPENDS ${generated})
    endif()
    tavik_link_resource_table()
endfunction()

function(tavik_link_resource_table)
    target_link_libraries(TavikSynth PRIVATE TavikResources)
    foreach(consumer tavik_tests tavik_bench)
        if(TARGET ${consumer})
            target_link_libraries(${consumer} PRIVATE TavikResources)
        endif()
    endforeach()
endfunction()
