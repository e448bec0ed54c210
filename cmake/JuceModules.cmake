# JUCE's modules, compiled once. Every JUCE_* setting of the project stands here.
#
# The substitute host and the plug-in both use JUCE (the host owns the message
# thread, the plug-in's components live in host palettes), so the process must
# hold exactly one copy: the modules are compiled into position-independent
# static archives, each wrapped into one shared library that every binary links.
# The modules that show nothing (core, data structures, events) make
# tarvo_juce_core (tarvo::juce_core), which a model links; the graphics and the
# components make tarvo_juce (tarvo::juce) over it.
set(JUCE_MODULES_DIR "/usr/share/juce/modules" CACHE PATH "JUCE module sources")
set(_tarvo_juce_core_modules juce_core juce_data_structures juce_events)
set(_tarvo_juce_gui_modules juce_graphics juce_gui_basics juce_gui_extra)

# What every translation unit that sees a JUCE header is compiled with, the modules' own included:
# one set for all, so inline code reads the same everywhere.
add_library(tarvo_juce_settings INTERFACE)
foreach(m IN LISTS _tarvo_juce_core_modules _tarvo_juce_gui_modules)
  target_compile_definitions(tarvo_juce_settings INTERFACE JUCE_MODULE_AVAILABLE_${m}=1)
endforeach()
target_include_directories(tarvo_juce_settings SYSTEM INTERFACE ${JUCE_MODULES_DIR})
target_compile_definitions(tarvo_juce_settings INTERFACE
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  LINUX=1
  JUCE_STANDALONE_APPLICATION=0
  # https downloads go through libcurl (OpenSSL build), which verifies certificates and host names.
  JUCE_USE_CURL=1
  JUCE_WEB_BROWSER=0
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_USE_XSHM=1
  JUCE_USE_XRANDR=1
  JUCE_USE_XINERAMA=1
  JUCE_USE_XCURSOR=1
  JUCE_STRICT_REFCOUNTEDPOINTER=1
  # A failed assertion is written to JUCE's log in every build; among them the leak detector's
  # at exit (host/ui/LeakDetector.h), which the test programs' log turns into a failure.
  JUCE_LOG_ASSERTIONS=1
  $<IF:$<CONFIG:Debug>,DEBUG=1;_DEBUG=1,NDEBUG=1;_NDEBUG=1>)
pkg_check_modules(JUCE_SYS REQUIRED IMPORTED_TARGET freetype2 libpng libjpeg zlib libcurl)
target_link_libraries(tarvo_juce_settings INTERFACE PkgConfig::JUCE_SYS Threads::Threads ${CMAKE_DL_LIBS} rt)

# tarvo_juce_modules(<archive> <shared library> <module>... [OVER <shared library>])
function(tarvo_juce_modules archive library)
  cmake_parse_arguments(ARG "" "OVER" "" ${ARGN})
  add_library(${archive} STATIC)
  foreach(m IN LISTS ARG_UNPARSED_ARGUMENTS)
    target_sources(${archive} PRIVATE ${JUCE_MODULES_DIR}/${m}/${m}.cpp)
  endforeach()
  target_link_libraries(${archive} PUBLIC tarvo_juce_settings)
  target_compile_options(${archive} PRIVATE -w)
  # Exported from the shared library, so default visibility.
  set_target_properties(${archive} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET default
    VISIBILITY_INLINES_HIDDEN OFF)

  add_library(${library} SHARED ${PROJECT_SOURCE_DIR}/cmake/juce_anchor.cpp)
  target_link_libraries(${library} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${archive}>")
  target_link_libraries(${library} PUBLIC tarvo_juce_settings ${ARG_OVER})
  set_target_properties(${library} PROPERTIES CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
endfunction()

tarvo_juce_modules(juce_core_modules tarvo_juce_core ${_tarvo_juce_core_modules})
tarvo_juce_modules(juce_gui_modules tarvo_juce ${_tarvo_juce_gui_modules} OVER tarvo_juce_core)
# The GUI modules' code calls into the core modules' library, which holds their one copy.
target_link_libraries(juce_gui_modules PRIVATE tarvo_juce_core)
add_library(tarvo::juce_core ALIAS tarvo_juce_core)
add_library(tarvo::juce ALIAS tarvo_juce)
