# Every third-party dependency, found once and exposed as a target.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt 9 CONFIG REQUIRED)
find_package(utf8cpp CONFIG REQUIRED)
find_package(XercesC 3.2 REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(LibArchive 3.6 REQUIRED)
find_package(Iconv REQUIRED)
if(TARVO_BUILD_TESTS OR TARVO_BUILD_BENCH)
  find_package(GTest CONFIG REQUIRED)
endif()
pkg_check_modules(GMAGICKPP REQUIRED IMPORTED_TARGET GraphicsMagick++)
pkg_check_modules(GSOAPSSLPP REQUIRED IMPORTED_TARGET gsoapssl++)
pkg_check_modules(OPENJP2 REQUIRED IMPORTED_TARGET libopenjp2)

# MuPDF ships static archives only and a stale mupdf.pc: a hand-made target.
find_library(MUPDF_LIBRARY NAMES libmupdf.a REQUIRED)
find_library(MUPDF_THIRD_LIBRARY NAMES libmupdf-third.a REQUIRED)
find_path(MUPDF_INCLUDE_DIR mupdf/fitz.h REQUIRED)
pkg_check_modules(MUPDF_DEPS REQUIRED IMPORTED_TARGET
  freetype2 harfbuzz libopenjp2 jbig2dec mujs gumbo libjpeg zlib)
add_library(dep_mupdf INTERFACE)
target_include_directories(dep_mupdf SYSTEM INTERFACE ${MUPDF_INCLUDE_DIR})
target_link_libraries(dep_mupdf INTERFACE ${MUPDF_LIBRARY} ${MUPDF_THIRD_LIBRARY} PkgConfig::MUPDF_DEPS m)
add_library(dep::mupdf ALIAS dep_mupdf)

# Ghostscript is loaded at run time; only its headers are needed here.
find_path(GHOSTSCRIPT_INCLUDE_DIR ghostscript/iapi.h REQUIRED)
# The system's interpreter library, linked into the plug-in's Resources folder.
find_file(GHOSTSCRIPT_RUNTIME libgs.so.10 PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE} /usr/lib REQUIRED)

# gSOAP: the shared runtime (the static one is not position-independent).
find_program(SOAPCPP2_EXECUTABLE soapcpp2 REQUIRED)
find_path(GSOAP_IMPORT_DIR stlvector.h PATHS /usr/share/gsoap/import NO_DEFAULT_PATH REQUIRED)
add_library(dep_gsoap INTERFACE)
target_link_libraries(dep_gsoap INTERFACE PkgConfig::GSOAPSSLPP)
add_library(dep::gsoap ALIAS dep_gsoap)

find_program(MSGFMT_EXECUTABLE msgfmt)
find_program(OPENSSL_EXECUTABLE openssl)

# jemalloc is the allocator of tarvo-host (and of the plug-in it loads), of the test programs and
# of the benchmarks: it counts for each thread what it allocated and freed, which is how what one
# exchange holds is measured (common/ThreadHeldMemory.h). Named on the program's link line ahead
# of the C library, even where nothing calls it by name (the count is looked up at run time). Not
# in a sanitizer's build, whose allocator is the sanitizer's; nor in the tools, the stand-in server
# among them, which measure no answer.
set(TARVO_JEMALLOC_LINK_OPTIONS)
if(NOT TARVO_SANITIZE AND NOT TARVO_SANITIZE_THREAD)
  find_library(JEMALLOC_LIBRARY NAMES libjemalloc.so.2 jemalloc REQUIRED)
  set(TARVO_JEMALLOC_LINK_OPTIONS "SHELL:-Wl,--push-state,--no-as-needed ${JEMALLOC_LIBRARY} -Wl,--pop-state")
endif()
