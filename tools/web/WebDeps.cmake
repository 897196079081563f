# The libraries of the web build, under the names the native build finds them by. SQLite,
# Bullet, SDL2 and SDL2_mixer are the WebAssembly builds of tools/web/deps.sh; JSON and TOML are
# header-only (their headers copied there from the host's packages), and stb's parts are compiled
# here.
set(P "${NH_WEB_PREFIX}")
foreach(stamp sqlite bullet sdl2 sdl2-mixer)
  if(NOT EXISTS "${CMAKE_SOURCE_DIR}/build/web-deps/${stamp}.stamp")
    message(FATAL_ERROR "the web libraries are not built: run tools/web/deps.sh (make web does)")
  endif()
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${P}/include")

add_library(tomlplusplus::tomlplusplus INTERFACE IMPORTED)
target_include_directories(tomlplusplus::tomlplusplus INTERFACE "${P}/include")
target_compile_definitions(tomlplusplus::tomlplusplus INTERFACE TOML_HEADER_ONLY=1)

add_library(Threads::Threads INTERFACE IMPORTED)  # one thread: the page's

add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION "${P}/lib/libsqlite3.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${P}/include")

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET INTERFACE "${P}/include/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE "${P}/lib/libBulletDynamics.a"
                      "${P}/lib/libBulletCollision.a" "${P}/lib/libLinearMath.a")

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION "${P}/lib/libSDL2.a"
                      INTERFACE_INCLUDE_DIRECTORIES "${P}/include;${P}/include/SDL2")
add_library(SDL2_mixer::SDL2_mixer STATIC IMPORTED)
set_target_properties(SDL2_mixer::SDL2_mixer PROPERTIES IMPORTED_LOCATION "${P}/lib/libSDL2_mixer.a"
                      INTERFACE_LINK_LIBRARIES SDL2::SDL2)
# The window's libraries: SDL2, GL being the browser's, with mapped buffers made of our memory
# (gl_map_buffer.cpp).
add_library(nh_web_gl STATIC "${CMAKE_SOURCE_DIR}/tools/web/gl_map_buffer.cpp")
add_library(PkgConfig::NH_WINDOW_DEPS INTERFACE IMPORTED)
target_link_libraries(PkgConfig::NH_WINDOW_DEPS INTERFACE SDL2::SDL2 nh_web_gl)

# tinygltf's one header, from the host's package, in a folder of its own (not all of /usr/include).
configure_file("/usr/include/tiny_gltf.h" "${CMAKE_BINARY_DIR}/tinygltf/tiny_gltf.h" COPYONLY)
set(NH_TINYGLTF_INCLUDE "${CMAKE_BINARY_DIR}/tinygltf")

add_library(stb STATIC "${CMAKE_SOURCE_DIR}/tools/web/stb.cpp")
target_include_directories(stb PUBLIC "${P}/include")
set(NH_STB_LIBRARY stb)
