# game_data_listing(FILE INPUT...): writes the list of the packing's inputs to
# FILE, one a line, and touches FILE only when the list changed: a build that
# depends on FILE reruns when an input comes or goes, not on every configure.
function(game_data_listing file)
  set(listing "")
  foreach(input IN LISTS ARGN)
    string(APPEND listing "${input}\n")
  endforeach()
  set(old "")
  if(EXISTS ${file})
    file(READ ${file} old)
  endif()
  if(NOT EXISTS ${file} OR NOT old STREQUAL listing)
    file(WRITE ${file} "${listing}")
  endif()
endfunction()
