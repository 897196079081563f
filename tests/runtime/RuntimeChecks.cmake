# Checks of the optimised game binary itself (the memcheck preset, run by `make test`):
# valgrind's memcheck over every example script and a short drive of each mode, the examples'
# output repeated under changing heap fill patterns and memory layouts, and level starts of
# every driving mode. The sanitizer build cannot stand in: its allocator hides reads of
# uninitialised memory.
find_program(NH_VALGRIND valgrind REQUIRED)
set(NH_CHECK ${CMAKE_SOURCE_DIR}/tests/runtime/check.sh)
set(NH_CONSOLE_ASSETS "NIGHTHAUL_ASSETS=${CMAKE_SOURCE_DIR}/tests/data/console")
enable_testing()

file(GLOB NH_EXAMPLE_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/examples/*.txt)
foreach(script ${NH_EXAMPLE_SCRIPTS})
  get_filename_component(name ${script} NAME_WE)
  set(env "")
  if(name STREQUAL "test-scene" OR name STREQUAL "physics")
    set(env ${NH_CONSOLE_ASSETS})
  endif()
  add_test(NAME Memcheck.Example.${name}
           COMMAND ${NH_CHECK} memcheck $<TARGET_FILE:nighthaul> ${script})
  set_tests_properties(Memcheck.Example.${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600)
  string(REGEX REPLACE "\\.txt$" ".out" expected ${script})
  if(EXISTS ${expected})
    add_test(NAME Repeat.Example.${name}
             COMMAND ${NH_CHECK} repeat $<TARGET_FILE:nighthaul> ${script} ${expected} 6)
    set_tests_properties(Repeat.Example.${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
  endif()
endforeach()

foreach(mode offroad city school parking)
  add_test(NAME Memcheck.Drive.${mode}
           COMMAND ${NH_CHECK} memcheck $<TARGET_FILE:nighthaul>
                   ${CMAKE_SOURCE_DIR}/tests/data/memcheck/${mode}.txt)
  set_tests_properties(Memcheck.Drive.${mode} PROPERTIES TIMEOUT 600)
  # 200 starts a mode, in four runs of 50 so ctest spreads them over the cores.
  foreach(first 0 50 100 150)
    add_test(NAME Starts.${mode}.${first}
             COMMAND ${NH_CHECK} starts $<TARGET_FILE:nighthaul> ${mode} ${first} 50)
    set_tests_properties(Starts.${mode}.${first} PROPERTIES TIMEOUT 600)
  endforeach()
endforeach()

# The city and parking drives drawn too (an offscreen window of Mesa's software renderer under a
# private X server): the renderer's state and the window's input sources under memcheck. The
# mission scene's other modes draw with the same code, so two scenes are enough for the cost
# (about two minutes of valgrind each).
foreach(mode city parking)
  add_test(NAME Memcheck.DrawnDrive.${mode}
           COMMAND ${CMAKE_SOURCE_DIR}/tools/with-xvfb.sh ${NH_CHECK} memcheck
                   $<TARGET_FILE:nighthaul> ${CMAKE_SOURCE_DIR}/tests/data/memcheck/${mode}.txt
                   --render)
  set_tests_properties(Memcheck.DrawnDrive.${mode} PROPERTIES TIMEOUT 900)
endforeach()
