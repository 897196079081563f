# The page's game: nighthaul.js, nighthaul.wasm and nighthaul.data (the packed assets and the
# UI's font), beside the page (index.html), its manifest, icons and service worker (sw.js) in
# NH_WEB_OUT.
set(NH_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "where the page and its files go")
set(NH_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH "the UI's font")

add_executable(nighthaul src/app/main_web.cpp)
# EM_ASM's arguments are $0, $1...
target_compile_options(nighthaul PRIVATE ${NH_WARNINGS} -Wno-dollar-in-identifier-extension)
target_link_libraries(nighthaul PRIVATE nh_app)
set_target_properties(nighthaul PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${NH_WEB_OUT}" SUFFIX ".js")
target_link_options(nighthaul PRIVATE
  -fexceptions
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  # SDL's sound resumes the page's audio context through these; without them the page stops.
  # (From a file: their names start with a dollar sign, which the link command would mangle.)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/tools/web/library-funcs.json"
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']"
  # main, and what the page's tests ask of the game (main_web.cpp).
  "-sEXPORTED_FUNCTIONS=['_main','_nh_web_console','_nh_web_rect','_nh_web_layout','_nh_web_touch']"
  "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/tools/web/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${NH_WEB_FONT}@/assets/fonts/DejaVuSans.ttf")
set_property(TARGET nighthaul APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/tools/web/pre.js")
# The assets are packed at link time: a changed scene or clip links again.
file(GLOB_RECURSE NH_WEB_ASSETS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set_property(TARGET nighthaul APPEND PROPERTY LINK_DEPENDS ${NH_WEB_ASSETS})
# The app icons, drawn by a script of ours.
add_custom_command(OUTPUT "${NH_WEB_OUT}/icon-192.png" "${NH_WEB_OUT}/icon-512.png"
  COMMAND python3 "${CMAKE_SOURCE_DIR}/tools/web/make_icons.py" "${NH_WEB_OUT}" 192 512
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/web/make_icons.py" VERBATIM)
add_custom_target(nh_web_icons DEPENDS "${NH_WEB_OUT}/icon-192.png" "${NH_WEB_OUT}/icon-512.png")
add_dependencies(nighthaul nh_web_icons)
# The page, the manifest and the service worker with the build's version.
add_custom_command(TARGET nighthaul POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DSRC=${CMAKE_SOURCE_DIR}/tools/web -DOUT=${NH_WEB_OUT}
          -P "${CMAKE_SOURCE_DIR}/tools/web/finish.cmake"
  VERBATIM)
set_property(TARGET nighthaul APPEND PROPERTY LINK_DEPENDS
  "${CMAKE_SOURCE_DIR}/tools/web/index.html" "${CMAKE_SOURCE_DIR}/tools/web/sw.js.in"
  "${CMAKE_SOURCE_DIR}/tools/web/manifest.webmanifest")
