# After the page's game is linked: the page, its manifest and its service worker beside it in
# OUT. The worker carries the build's version, a hash of the files it keeps, so a changed build
# is a changed worker (sw.js.in). Run as cmake -DSRC=tools/web -DOUT=build/web -P finish.cmake.
configure_file("${SRC}/index.html" "${OUT}/index.html" COPYONLY)
configure_file("${SRC}/manifest.webmanifest" "${OUT}/manifest.webmanifest" COPYONLY)
set(hashes "")
foreach(f index.html nighthaul.js nighthaul.wasm nighthaul.data manifest.webmanifest icon-192.png
          icon-512.png)
  file(SHA256 "${OUT}/${f}" h)
  string(APPEND hashes "${h}")
endforeach()
string(SHA256 NH_WEB_VERSION "${hashes}")
string(SUBSTRING "${NH_WEB_VERSION}" 0 16 NH_WEB_VERSION)
configure_file("${SRC}/sw.js.in" "${OUT}/sw.js" @ONLY)
