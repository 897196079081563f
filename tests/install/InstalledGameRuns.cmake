# Installs the built game into a fresh folder outside the source and build trees, then plays the
# demo script with the installed binary alone and compares its output with examples/demo.out.
# Run by ctest: cmake -DBUILD_DIR=... -DSOURCE_DIR=... -P InstalledGameRuns.cmake
string(RANDOM LENGTH 8 suffix)
set(tmp "$ENV{TMPDIR}")
if(NOT tmp)
  set(tmp "/tmp")
endif()
set(prefix "${tmp}/nh-install-${suffix}")
file(REMOVE_RECURSE "${prefix}")

execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  file(REMOVE_RECURSE "${prefix}")
  message(FATAL_ERROR "cmake --install failed (${installed})")
endif()
foreach(part bin/nighthaul share/nighthaul/assets/scenes/build.json)
  if(NOT EXISTS "${prefix}/${part}")
    file(REMOVE_RECURSE "${prefix}")
    message(FATAL_ERROR "the install has no ${part}")
  endif()
endforeach()

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env --unset=NIGHTHAUL_ASSETS
          "${prefix}/bin/nighthaul" --headless --script "${SOURCE_DIR}/examples/demo.txt"
          --prefs "${prefix}/prefs.db" --memory-mb 6144
  WORKING_DIRECTORY "${prefix}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(READ "${SOURCE_DIR}/examples/demo.out" want)
file(REMOVE_RECURSE "${prefix}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed game exited with ${status}:\n${err}\n${out}")
endif()
if(NOT out STREQUAL want)
  message(FATAL_ERROR "the installed game's demo output differs from examples/demo.out:\n${out}")
endif()
