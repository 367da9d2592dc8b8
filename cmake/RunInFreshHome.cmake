# Empties the test's HOME, makes its XDG folders and runs the test executable in it.
file(REMOVE_RECURSE ${HOME})
file(MAKE_DIRECTORY ${HOME}/.config ${HOME}/.cache ${HOME}/.local/share ${HOME}/run)
file(CHMOD ${HOME}/run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(COMMAND ${EXE} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} exited with ${rc}")
endif()
