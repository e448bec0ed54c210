# JUCE's modules, compiled once. Every JUCE_* setting of the project stands here.
#
# The substitute host and the plug-in both use JUCE (the host owns the message
# thread, the plug-in's components live in host palettes), so the process must
# hold exactly one copy: the modules are compiled into a position-independent
# static archive and wrapped into one shared library, tarvo_juce, that every
# binary links.
set(JUCE_MODULES_DIR "/usr/share/juce/modules" CACHE PATH "JUCE module sources")
set(_tarvo_juce_modules juce_core juce_data_structures juce_events juce_graphics juce_gui_basics juce_gui_extra)

add_library(juce_modules STATIC)
foreach(m IN LISTS _tarvo_juce_modules)
  target_sources(juce_modules PRIVATE ${JUCE_MODULES_DIR}/${m}/${m}.cpp)
  target_compile_definitions(juce_modules PUBLIC JUCE_MODULE_AVAILABLE_${m}=1)
endforeach()
target_include_directories(juce_modules SYSTEM PUBLIC ${JUCE_MODULES_DIR})
target_compile_definitions(juce_modules PUBLIC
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
  $<IF:$<CONFIG:Debug>,DEBUG=1;_DEBUG=1,NDEBUG=1;_NDEBUG=1>)
target_compile_options(juce_modules PRIVATE -w)
pkg_check_modules(JUCE_SYS REQUIRED IMPORTED_TARGET freetype2 libpng libjpeg zlib libcurl)
target_link_libraries(juce_modules PUBLIC PkgConfig::JUCE_SYS Threads::Threads ${CMAKE_DL_LIBS} rt)
# Exported from tarvo_juce, so default visibility.
set_target_properties(juce_modules PROPERTIES
  POSITION_INDEPENDENT_CODE ON
  CXX_VISIBILITY_PRESET default
  VISIBILITY_INLINES_HIDDEN OFF)

add_library(tarvo_juce SHARED ${CMAKE_CURRENT_LIST_DIR}/juce_anchor.cpp)
target_link_libraries(tarvo_juce PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,juce_modules>")
target_link_libraries(tarvo_juce PUBLIC PkgConfig::JUCE_SYS Threads::Threads ${CMAKE_DL_LIBS} rt)
target_include_directories(tarvo_juce SYSTEM PUBLIC ${JUCE_MODULES_DIR})
target_compile_definitions(tarvo_juce INTERFACE $<TARGET_PROPERTY:juce_modules,INTERFACE_COMPILE_DEFINITIONS>)
set_target_properties(tarvo_juce PROPERTIES CXX_VISIBILITY_PRESET default VISIBILITY_INLINES_HIDDEN OFF)
add_library(tarvo::juce ALIAS tarvo_juce)
