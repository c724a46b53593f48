# Cross builds whose toolchain names an emulator (CMAKE_CROSSCOMPILING_EMULATOR) run the target's
# programs here through scripts in <build>/emulated: `run PROGRAM ARGS...` runs any of them (the
# packaged copy included), and vg_program_command writes one per program. Tests and scripts start
# those like any program of this machine, and so can a program that itself runs emulated, since a
# user-mode emulator does not follow exec into another target program.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set(vg_emulator_words)
  foreach(word ${CMAKE_CROSSCOMPILING_EMULATOR})
    string(APPEND vg_emulator_words "'${word}' ")
  endforeach()
  set(vg_script_permissions OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/emulated/run CONTENT "#!/bin/sh\nexec ${vg_emulator_words}\"$@\"\n"
       FILE_PERMISSIONS ${vg_script_permissions})
endif()

# vg_program_command(<target> <var>): sets <var> to what starts the target's program on this
# machine: the program itself, or under an emulator <build>/emulated/<target>.
function(vg_program_command target var)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${var} $<TARGET_FILE:${target}> PARENT_SCOPE)
    return()
  endif()
  set(script ${CMAKE_BINARY_DIR}/emulated/${target})
  file(GENERATE OUTPUT ${script} CONTENT "#!/bin/sh\nexec ${vg_emulator_words}'$<TARGET_FILE:${target}>' \"$@\"\n"
       FILE_PERMISSIONS ${vg_script_permissions})
  set(${var} ${script} PARENT_SCOPE)
endfunction()
