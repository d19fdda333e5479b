# cmake -DLHA=... -DARCHIVE=... -DSTAGING=... -DFILES="a;b" [-DDEMO_TOOL=...]
#       [-DMISSING="names"] -P make_archive.cmake
# Packs the given files (flat, by their file names) into one LHA archive of
# the distribution. DEMO_TOOL, when given, is orbilo-demo: its demo.dt,
# demo.nx0 and demo.nx1 go in; its empty address file does not (the planner
# makes that itself). An archive whose programs are not built in this tree
# gets a short note instead, so the distribution stays installable and says
# what it lacks.
file(REMOVE_RECURSE "${STAGING}")
file(MAKE_DIRECTORY "${STAGING}")
set(names)

if(DEMO_TOOL)
  set(work "${STAGING}.demo")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  execute_process(COMMAND "${DEMO_TOOL}" "${work}" RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "orbilo-demo failed (${made})")
  endif()
  foreach(demo demo.dt demo.nx0 demo.nx1)
    if(NOT EXISTS "${work}/${demo}")
      message(FATAL_ERROR "orbilo-demo wrote no ${demo}")
    endif()
    file(COPY "${work}/${demo}" DESTINATION "${STAGING}")
    list(APPEND names ${demo})
  endforeach()
endif()

foreach(file IN LISTS FILES)
  get_filename_component(name "${file}" NAME)
  file(COPY "${file}" DESTINATION "${STAGING}")
  list(APPEND names ${name})
endforeach()

if(NOT names)
  file(WRITE "${STAGING}/fehlt.txt"
       "Dieses Archiv ist in diesem Build leer: ${MISSING} wurde nicht gebaut.\n")
  list(APPEND names fehlt.txt)
endif()

file(REMOVE "${ARCHIVE}")
execute_process(COMMAND "${LHA}" c2q "${ARCHIVE}" ${names}
                WORKING_DIRECTORY "${STAGING}" RESULT_VARIABLE packed OUTPUT_QUIET)
if(NOT packed EQUAL 0 OR NOT EXISTS "${ARCHIVE}")
  message(FATAL_ERROR "lha could not pack ${ARCHIVE} (${packed})")
endif()
