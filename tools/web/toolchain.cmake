# The web build: Debian's emscripten, with the libraries tools/web/deps.sh built for WebAssembly
# under build/web-deps/prefix, and the stand-ins for what its C++ library lacks (tools/web/include)
# in front of every C++ source.
set(NH_EMSCRIPTEN_ROOT "/usr/share/emscripten" CACHE PATH "emscripten's folder")
include("${NH_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

get_filename_component(NH_WEB_SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
set(NH_WEB_PREFIX "${NH_WEB_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "the libraries built for WebAssembly")
list(APPEND CMAKE_FIND_ROOT_PATH "${NH_WEB_PREFIX}")
set(ENV{PKG_CONFIG_LIBDIR} "${NH_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

set(CMAKE_CXX_FLAGS_INIT
    "-fexceptions -isystem ${CMAKE_CURRENT_LIST_DIR}/include -include ${CMAKE_CURRENT_LIST_DIR}/include/nh_web_compat.h -Wno-deprecated-experimental-coroutine")
set(CMAKE_C_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")
