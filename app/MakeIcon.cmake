# Writes the game's icon with the game's own sprite code: `hexhorde icon FILE SIZE`.
# Called as: cmake -DEXE=... -DOUT=... -DSIZE=... -DSTAMP=... -P MakeIcon.cmake
execute_process(COMMAND ${EXE} icon ${OUT} ${SIZE} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 AND EXISTS ${OUT})
  file(TOUCH ${STAMP})
else()
  message(FATAL_ERROR "hexhorde icon ${OUT} ${SIZE} failed (${rc}): ${out}${err}")
endif()
