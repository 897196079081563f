# The headless engine links no window, sound or physics library: runs the probe built from the
# engine and nh_headless alone, then lists its shared libraries.
# Run by ctest: cmake -DPROBE=... -P HeadlessLinks.cmake
execute_process(COMMAND "${PROBE}" RESULT_VARIABLE ran)
if(NOT ran EQUAL 0)
  message(FATAL_ERROR "the headless probe failed (${ran})")
endif()
execute_process(COMMAND ldd "${PROBE}" OUTPUT_VARIABLE libs RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${PROBE}")
endif()
foreach(forbidden SDL2 Bullet LinearMath epoxy libGL libX11 libEGL mixer)
  string(FIND "${libs}" "${forbidden}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the headless engine links ${forbidden}:\n${libs}")
  endif()
endforeach()
